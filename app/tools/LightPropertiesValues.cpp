// LightPropertiesValues: the light and camera pages' kind rules and titles.
#include "app/tools/LightPropertiesValues.h"

namespace {

// Puts the identifier in single quotes after the prefix, with missing standing in for a null
// identifier; for example, prefix "Light Properties - " and identifier "sun" give "Light
// Properties - 'sun'".
std::string Title(const char* prefix, const char* identifier, const char* missing)
{
    return std::string(prefix) + "'" + (identifier != nullptr ? identifier : missing) + "'";
}

} // namespace

int LightKindButton(uint8_t type)
{
    // Masks off the view-space bit first, so a view-space light still checks its kind button.
    switch (type & TS_LIGHT_KIND_MASK) {
    case TS_LIGHT_DIRECT:
        return kLightDirectButton;
    case TS_LIGHT_POINT:
        return kLightPointButton;
    case TS_LIGHT_SPOT:
        return kLightSpotButton;
    default:
        return 0;
    }
}

uint8_t LightTypeFromControls(uint8_t type, int checkedButton, bool viewSpace)
{
    switch (checkedButton) {
    case kLightDirectButton:
        type = TS_LIGHT_DIRECT;
        break;
    case kLightPointButton:
        type = TS_LIGHT_POINT;
        break;
    case kLightSpotButton:
        type = TS_LIGHT_SPOT;
        break;
    default:
        break;
    }
    // The view-space bit is set or cleared last because picking a kind overwrote the whole byte
    // and dropped it.
    return viewSpace ? uint8_t(type | TS_LIGHT_VIEW) : uint8_t(type & ~TS_LIGHT_VIEW);
}

std::string LightPropertiesTitle(const char* identifier)
{
    return Title("Light Properties - ", identifier, "(no light identifier)");
}

int CameraKindButton(uint8_t type)
{
    // An exact comparison with no mask, so any byte other than the parallel type checks
    // Perspective.
    return type == kCameraParallelType ? kCameraParallelButton : kCameraPerspectiveButton;
}

uint8_t CameraTypeFromControls(uint8_t type, int checkedButton)
{
    if (checkedButton == kCameraParallelButton)
        return kCameraParallelType;
    if (checkedButton == kCameraPerspectiveButton)
        return TS_CAMERA_PERSPECTIVE;
    return type;
}

std::string CameraPropertiesTitle(const char* identifier)
{
    return Title("Camera Properties - ", identifier, "(no camera identifier)");
}
