// What the road mapping dialog holds and applies: the lanes across the road, how the length is
// scaled, the width type and two invert boxes (stored, not passed on: the road mapping has no
// use for them). Applying maps the face selection as a road segment (MapRoadSegment) with
// variable width (mode 7) or fixed width (mode 6), the lanes as the width and the chosen length
// scale.
#pragma once

#include <cstdint>
#include <string>

struct SelectionSet;

// Ranges of the fields.
inline constexpr int kRoadMinLanes = 1;
inline constexpr int kRoadMaxLanes = 100;
// The lanes' up-down control stops sooner than the field.
inline constexpr int kRoadLaneSpinMax = 80;
inline constexpr double kRoadMinScaleLength = 0.01;
inline constexpr double kRoadMaxScaleLength = 1000.0;

// scaleChoice and widthType.
inline constexpr int kRoadScaleToLanes = 0;
inline constexpr int kRoadScaleToLength = 1;
inline constexpr int kRoadVariableWidth = 0;
inline constexpr int kRoadFixedWidth = 1;

// The framework's texts for a value out of range.
inline constexpr const char* kRoadLanesRangeText = "Please enter an integer between 1 and 100.";
inline constexpr const char* kRoadScaleRangeText = "Please enter a number between 0.01 and 1000.";
// A selection the road mapping cannot lay out.
inline constexpr const char* kRoadNotMappedText =
    "The selected faces cannot be mapped as a road.\nSelect the road's triangles in pairs, one "
    "quad after the other along the road, at least two quads.";

struct RoadMappingValues
{
    int lanes = 1;
    double scaleLength = 1.0;
    int scaleChoice = kRoadScaleToLanes;
    int widthType = kRoadVariableWidth;
    int invertLength = 0;
    int invertWidth = 0;
};

enum class RoadMappingResult {
    Mapped,
    LanesOutOfRange,
    ScaleOutOfRange,
    NotMapped, // the selection does not fit the road mapping; nothing changed
};

// The mode MapRoadSegment is given: 7 for variable width, 6 for fixed width.
uint32_t RoadMappingMode(const RoadMappingValues& values);
// The length scale: the lanes, or scaleLength when scaling to a length.
float RoadMappingScale(const RoadMappingValues& values);
// Which field is out of range (in the order the dialog checks them), or Mapped when both hold.
RoadMappingResult CheckRoadMappingValues(const RoadMappingValues& values);
// Maps the face set when the values hold; nothing happens otherwise. The caller redraws.
RoadMappingResult ApplyRoadMapping(SelectionSet* faces, const RoadMappingValues& values);
// The text that tells the user about a result other than Mapped ("" for Mapped).
std::string RoadMappingResultText(RoadMappingResult result);
