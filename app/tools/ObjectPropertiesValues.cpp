// ObjectPropertiesValues: titles, identifier texts, boxes and pixelmap type names of the object,
// face, vertex and pixelmap sheets.
#include "app/tools/ObjectPropertiesValues.h"

#include "platform/Numbers.h"

namespace {

// Close codes picked by PixelmapPropertiesCloseCode: kind 1 gives the shade table code, kind 2 the
// blend table code, and kind 0 or any other kind the pixelmap code.
constexpr unsigned kPixelmapClosedCode = 148;
constexpr unsigned kShadeTableClosedCode = 155;
constexpr unsigned kBlendTableClosedCode = 156;
constexpr int kShadeTableKind = 1;
constexpr int kBlendTableKind = 2;

// The row for code 6 and for any code outside the table. It is returned by reference, so it has
// static storage and outlives every caller.
const PixelmapTypeNames kUnknownType = {"(unknown type)", "(unknown)", "(unknown)", "(unknown)"};

// Codes 0 to 30, as the page and the view have always named them.
const PixelmapTypeNames kTypeNames[] = {
    {"TS_PMT_INDEX_1", "1bbp", "I:1", "indexed"},
    {"TS_PMT_INDEX_2", "2bbp", "I:2", "indexed"},
    {"TS_PMT_INDEX_4", "4bbp", "I:4", "indexed"},
    {"TS_PMT_INDEX_8", "8bbp", "I:8", "indexed"},
    {"TS_PMT_RGB_555", "15bbp", "R:5 G:5 B:5", "true colour"},
    {"TS_PMT_RGB_565", "16bbp", "R:5 G:6 B:5", "true colour"},
    kUnknownType,
    {"TS_PMT_RGBX_888", "24bbp", "R:8 G:8 B:8 -:8", "true colour"},
    {"TS_PMT_RGBA_8888", "32bbp", "R:8 G:8 B:8 A:8", "true colour"},
    {"TS_PMT_YUYV_8888", "32bbp", "Y:8 U:8 Y:8 V:8", "true colour"},
    {"TS_PMT_YUV_888", "24bbp", "Y:8 U:8 V:8", "true colour"},
    {"TS_PMT_DEPTH_16", "16bbp", "D:16", "depth"},
    {"TS_PMT_DEPTH_32", "32bbp", "D:32", "depth"},
    {"TS_PMT_ALPHA_8", "8bbp", "A:8", "alpha"},
    {"TS_PMT_INDEXA_88", "16bbp", "I:8 A:8", "indexed+alpha"},
    {"TS_PMT_NORMAL_INDEX_8", "8bbp", "I:8", "indexed normals"},
    {"TS_PMT_NORMAL_XYZ", "16bbp", "X:8 Y:8 Z:8", "true normals"},
    {"TS_PMT_BGR_555", "15bbp", "B:8 G:8 R:8", "true colour"},
    {"TS_PMT_RGBA_4444", "16bbp", "R:4 G:4 B:4 A:4", "true colour"},
    {"TS_PMT_RGB_bab", "15bbp", "R:? B:? G:?", "true colour"},
    {"TS_PMT_RGB_1aba", "16bbp", "-:1 R:? B:? G:?", "true colour"},
    {"TS_PMT_RGB_332", "8bbp", "R:3 G:3 B:2", "true colour"},
    {"TS_PMT_DEPTH_8", "8bbp", "D:8", "depth"},
    {"TS_PMT_ARGB_8888", "32bbp", "A:8 R:8 G:8 B:8", "true colour"},
    {"TS_PMT_ALPHA_4", "4bbp", "A:4", "alpha"},
    {"TS_PMT_AINDEX_44", "8bbp", "A:4 I:4", "alpha+indexed"},
    {"TS_PMT_AINDEX_88", "16bbp", "I:8 I:8", "alpha+indexed"},
    {"TS_PMT_DEPTH_15", "15bbp", "D:15", "depth"},
    {"TS_PMT_DEPTH_31", "31bbp", "D:16", "depth"},
    {"TS_PMT_DEPTH_FP16", "16bbp", "D:16(fp)", "depth"},
    {"TS_PMT_DEPTH_FP15", "15bbp", "D:15(fp)", "depth"},
};
// The count comes from the table itself, so a row added at the end widens the codes
// PixelmapTypeNamesOf accepts. With these 31 rows, codes 0 to 30 are named.
constexpr int kNamedTypeCount = int(sizeof(kTypeNames) / sizeof(kTypeNames[0]));

// Builds the prefix, then the identifier in single quotes, or the missing text in quotes when the
// identifier is null. Example: "Object Properties - " with "car" gives "Object Properties -
// 'car'".
std::string Title(const char* prefix, const char* identifier, const char* missing)
{
    return std::string(prefix) + "'" + (identifier != nullptr ? identifier : missing) + "'";
}

} // namespace

std::string IdentifierText(const char* identifier)
{
    // A std::string cannot be built from a null pointer, so null is turned into the placeholder
    // text first.
    return identifier != nullptr ? std::string(identifier) : std::string(kNoIdentifierText);
}

std::string ObjectIdentifierText(bool present, const char* identifier)
{
    return present ? IdentifierText(identifier) : std::string(kNoneText);
}

std::string ObjectPropertiesTitle(const char* identifier)
{
    return Title("Object Properties - ", identifier, "(no object identifier)");
}

std::string PixelmapPropertiesTitle(const char* name)
{
    return Title("Pixelmap Properties - ", name, "(no pixelmap identifier)");
}

unsigned PixelmapPropertiesCloseCode(int kind)
{
    if (kind == kShadeTableKind)
        return kShadeTableClosedCode;
    if (kind == kBlendTableKind)
        return kBlendTableClosedCode;
    return kPixelmapClosedCode;
}

bool ObjectBoundingBox(ts_actor* actor, bool includeDescendants, ts_bounds3* box)
{
    // An actor without its own model is refused in both modes, even when its descendants have
    // models. The box is left untouched.
    if (actor == nullptr || actor->model == nullptr)
        return false;
    if (!includeDescendants) {
        *box = actor->model->bounds;
        return true;
    }
    ts_bounds3 subtree;
    // A min above max on x is taken as a subtree with nothing to bound, and the box is then left
    // untouched.
    TsActorToBounds(&subtree, actor);
    if (subtree.min.v[0] > subtree.max.v[0])
        return false;
    *box = subtree;
    return true;
}

const PixelmapTypeNames& PixelmapTypeNamesOf(int type)
{
    // Negative codes and codes past the table get the unknown row, so the index never leaves
    // kTypeNames. Both -1 and 31 give "(unknown type)".
    if (type < 0 || type >= kNamedTypeCount)
        return kUnknownType;
    return kTypeNames[type];
}

std::string PixelmapSizeText(int width, int height)
{
    // For example, width 64 and height 32 give "64x32 pixels".
    return platform::FormatC("%ix%i pixels", width, height);
}
