// The 3D view's input as its logic reads it: mouse button flags (the platform's, as the window
// messages carry them) and virtual keys. The view maps its window system's events onto these, so
// the drags and camera moves never see a window event.
#pragma once

#include <cstdint>

// Mouse button flags.
inline constexpr uint32_t kMouseLeft = 0x1;
inline constexpr uint32_t kMouseRight = 0x2;
inline constexpr uint32_t kMouseShift = 0x4;
inline constexpr uint32_t kMouseControl = 0x8;

// Virtual keys (the keypad digits are the keypad keys with Num Lock on).
inline constexpr int kVkPageUp = 0x21;
inline constexpr int kVkPageDown = 0x22;
inline constexpr int kVkEnd = 0x23;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkUp = 0x26;
inline constexpr int kVkRight = 0x27;
inline constexpr int kVkDown = 0x28;
inline constexpr int kVkA = 0x41;
inline constexpr int kVkZ = 0x5A;
inline constexpr int kVkNumpad0 = 0x60; // keypad n is kVkNumpad0 + n
inline constexpr int kVkMultiply = 0x6A;
inline constexpr int kVkDivide = 0x6F;
