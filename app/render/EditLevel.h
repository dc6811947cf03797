// Which selection the edit level points at. The level is a bit of the state flags word (object,
// face, vertex or edge level); the editor's own buttons set one at a time, but the word is stored
// between runs and any of them may be set along with another. Each command that works on "the
// selection of the level" tests the bits in an order of its own, and those orders differ, so a
// command names its order here and the one mapping below reads the word.
#pragma once

#include "app/render/RenderConstants.h"

#include <cstdint>
#include <span>

// The first kind of order (kSelectionObjects, kSelectionFaces, kSelectionVertices or
// kSelectionEdges) whose level bit the state flags word holds; otherwise when it holds none.
uint32_t SelectionKindOfLevel(uint32_t stateFlags, std::span<const uint32_t> order,
                              uint32_t otherwise = 0);

// [SECTION] The commands' orders

// A pick at a point when the button is let go; with no level bit it picks faces.
inline constexpr uint32_t kPickAtLevels[] = {kSelectionObjects, kSelectionFaces,
                                             kSelectionVertices, kSelectionEdges};
inline constexpr uint32_t kPickAtNoLevel = kSelectionFaces;
// A pick over a dragged rectangle: edges are never picked so, nor anything at another level.
inline constexpr uint32_t kPickRectangleLevels[] = {kSelectionFaces, kSelectionVertices,
                                                    kSelectionObjects};
// Switching the selection's highlight.
inline constexpr uint32_t kHighlightLevels[] = {kSelectionFaces, kSelectionObjects,
                                                kSelectionVertices, kSelectionEdges};
// Deselect everything.
inline constexpr uint32_t kDeselectLevels[] = {kSelectionObjects, kSelectionFaces,
                                               kSelectionEdges, kSelectionVertices};
