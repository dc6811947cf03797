// The road mapping dialog's values and what applying them does (see the header).
#include "app/tools/RoadMappingValues.h"

#include "app/glue/RoadMapping.h"
#include "app/glue/SelectionSet.h"

namespace {

// The road mapping's modes as this dialog names them: "variable width" gives u from 0 to the
// lanes at every rung whatever the road's width there; "fixed width" keeps the texture's width
// and spreads u with the rung.
constexpr uint32_t kVariableWidthMode = 7;
constexpr uint32_t kFixedWidthMode = 6;

} // namespace

uint32_t RoadMappingMode(const RoadMappingValues& values)
{
    return values.widthType == kRoadFixedWidth ? kFixedWidthMode : kVariableWidthMode;
}

float RoadMappingScale(const RoadMappingValues& values)
{
    return values.scaleChoice == kRoadScaleToLanes ? float(values.lanes)
                                                   : float(values.scaleLength);
}

RoadMappingResult CheckRoadMappingValues(const RoadMappingValues& values)
{
    if (values.lanes < kRoadMinLanes || values.lanes > kRoadMaxLanes)
        return RoadMappingResult::LanesOutOfRange;
    // Written so that a value that is not a number fails too.
    if (!(values.scaleLength >= kRoadMinScaleLength && values.scaleLength <= kRoadMaxScaleLength))
        return RoadMappingResult::ScaleOutOfRange;
    return RoadMappingResult::Mapped;
}

RoadMappingResult ApplyRoadMapping(SelectionSet* faces, const RoadMappingValues& values)
{
    const RoadMappingResult checked = CheckRoadMappingValues(values);
    if (checked != RoadMappingResult::Mapped)
        return checked;
    if (faces == nullptr || (faces->kind & kSelectKindMask) != kSelectFaces)
        return RoadMappingResult::NotMapped;
    const int mapped = MapRoadSegment(faces, RoadMappingMode(values), 0, 0, float(values.lanes),
                                      RoadMappingScale(values));
    return mapped != 0 ? RoadMappingResult::Mapped : RoadMappingResult::NotMapped;
}

std::string RoadMappingResultText(RoadMappingResult result)
{
    switch (result) {
    case RoadMappingResult::LanesOutOfRange:
        return kRoadLanesRangeText;
    case RoadMappingResult::ScaleOutOfRange:
        return kRoadScaleRangeText;
    case RoadMappingResult::NotMapped:
        return kRoadNotMappedText;
    default:
        return std::string();
    }
}
