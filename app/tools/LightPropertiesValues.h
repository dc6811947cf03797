// LightPropertiesValues: what the light and camera property pages show of an engine light or
// camera and how they write it back, without their windows: the kind buttons against the type
// byte, the ranges of the number boxes, the control ids and the sheets' titles.
#pragma once

#include "tessera.h"

#include <cstdint>
#include <string>

// [SECTION] The light page (template 194 "Light")

inline constexpr int kLightDirectButton = 1070;
inline constexpr int kLightPointButton = 1071;
inline constexpr int kLightSpotButton = 1072;
inline constexpr int kLightIdentifierBox = 1080;
inline constexpr int kLightConstantBox = 1077;
inline constexpr int kLightLinearBox = 1078;
inline constexpr int kLightQuadraticBox = 1079;
inline constexpr int kLightInnerConeBox = 1073;
inline constexpr int kLightOuterConeBox = 1074;
inline constexpr int kLightViewSpaceCheck = 1081;
inline constexpr int kLightColourButton = 1028;

// Both bounds are strict: an attenuation of 0 and a cone of 90 degrees are refused.
inline constexpr float kAttenuationMin = 0.0f;
inline constexpr float kAttenuationMax = 10000.0f;
inline constexpr float kConeMin = 0.0f;
inline constexpr float kConeMax = 90.0f;

// The kind button the type byte checks, from its kind (the byte without the view-space bit):
// 1070 for direct, 1071 for point, 1072 for spot; 0 for any other kind (the bits of value 8 or 16),
// which checks none.
int LightKindButton(uint8_t type);
// The type byte after the page is read: a checked kind button sets the whole byte to its kind
// (direct 1, point 0, spot 2), no checked button (0) keeps it; then the view-space bit (4) follows
// the check box.
uint8_t LightTypeFromControls(uint8_t type, int checkedButton, bool viewSpace);

// "Light Properties - '<identifier>'", or "Light Properties - '(no light identifier)'" without a
// light or without an identifier.
std::string LightPropertiesTitle(const char* identifier);

// [SECTION] The camera page (template 192 "Camera")

inline constexpr int kCameraIdentifierBox = 1099;
inline constexpr int kCameraParallelButton = 1094;
inline constexpr int kCameraPerspectiveButton = 1095;
inline constexpr int kCameraFieldOfViewBox = 1096;
inline constexpr int kCameraHitherBox = 1097;
inline constexpr int kCameraYonBox = 1035;
inline constexpr int kCameraAspectBox = 1098;
inline constexpr int kCameraWidthBox = 1037;
inline constexpr int kCameraHeightBox = 1038;

inline constexpr float kFieldOfViewMax = 90.0f;
inline constexpr float kCameraDepthMax = 10000.0f;
inline constexpr float kCameraSizeMax = 100.0f;
// The type the Parallel button stands for; Perspective writes TS_CAMERA_PERSPECTIVE.
inline constexpr uint8_t kCameraParallelType = TS_CAMERA_PARALLEL_PLAIN;

// 1094 (Parallel) for type 3, 1095 (Perspective) for any other.
int CameraKindButton(uint8_t type);
// Parallel writes 3, Perspective 1, no checked button (0) keeps type.
uint8_t CameraTypeFromControls(uint8_t type, int checkedButton);

// "Camera Properties - '<identifier>'", or "Camera Properties - '(no camera identifier)'".
std::string CameraPropertiesTitle(const char* identifier);
