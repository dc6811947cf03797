// Scene display settings (see the header).
#include "app/tools/SceneDisplay.h"

#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "tessera.h"

#include <cmath>

// The array runs in the strip's order, not in id order (3, 6, 11, 7, …), so a button's id cannot
// be used as its index here.
const RenderStyleButton kRenderStyleButtons[kRenderStyleButtonCount] = {
    {kStyleFacesButton, "Faces", TS_RSTYLE_FACES},
    {kStyleEdgesButton, "Edges", TS_RSTYLE_EDGES},
    {kStylePointsButton, "Points", TS_RSTYLE_POINTS},
    {kStyleBoundingFacesButton, "Bnd.\nFaces", TS_RSTYLE_BOUNDING_FACES},
    {kStyleBoundingEdgesButton, "Bnd.\nEdges", TS_RSTYLE_BOUNDING_EDGES},
    {kStyleBoundingPointsButton, "Bnd.\nPoints", TS_RSTYLE_BOUNDING_POINTS},
    {kStyleDefaultButton, "Default", TS_RSTYLE_DEFAULT},
    {kStyleNoneButton, "None", TS_RSTYLE_NONE},
};

namespace {

// A size as the field shows it: truncated toward zero; not a number or below 0 is 0, and sizes
// beyond what the field holds stop at its top.
unsigned WholeUnits(float size)
{
    // Written as a negated test so that NaN fails it too; NaN and negatives read 0 rather than
    // going through the cast.
    if (!(size >= 0.0f))
        return 0;
    // Sizes at or above the largest unsigned value stop at that value, so the cast below never
    // sees a float it cannot represent.
    if (size >= 4294967295.0f)
        return 4294967295u;
    return unsigned(std::trunc(size));
}

} // namespace

// [SECTION] Grid

GridValues ReadGridValues(const CTrellikDoc& document)
{
    // Zero starting values mean an output the document leaves unset reads 0, and CheckGridValues
    // then refuses it.
    float width = 0.0f, depth = 0.0f;
    int xCells = 0, zCells = 0;
    document.GetGridParameters(&width, &depth, &xCells, &zCells);
    GridValues v;
    v.shown = document.IsGridShown() ? 1 : 0;
    // A cell count of 0 or below reads 0, which is under kGridCellsMin, so such a grid fails the
    // check until the user enters a count.
    v.xCells = xCells > 0 ? unsigned(xCells) : 0;
    v.zCells = zCells > 0 ? unsigned(zCells) : 0;
    v.xSize = WholeUnits(width);
    v.zSize = WholeUnits(depth);
    const ts_material* material = document.GetGridMaterial();
    v.colourIndex = material != nullptr ? material->index_base : 0;
    return v;
}

bool CheckGridValues(const GridValues& values, std::string* message)
{
    struct Field
    {
        unsigned value, min, max;
    };
    // Fields are checked in this order and the first one out of range decides the message; for
    // example, xCells 0 with xSize 5000 gives "Please enter an integer between 1 and 100.".
    const Field fields[] = {
        {values.xCells, kGridCellsMin, kGridCellsMax},
        {values.zCells, kGridCellsMin, kGridCellsMax},
        {values.xSize, kGridSizeMin, kGridSizeMax},
        {values.zSize, kGridSizeMin, kGridSizeMax},
    };
    for (const Field& f : fields)
        if (f.value < f.min || f.value > f.max) {
            if (message != nullptr)
                *message =
                    platform::FormatC("Please enter an integer between %u and %u.", f.min, f.max);
            return false;
        }
    // colourIndex is a signed int, so it is checked on its own after the four unsigned fields; a
    // bad size is reported before a bad colour.
    if (values.colourIndex < 0 || values.colourIndex > 255) {
        if (message != nullptr)
            *message = "Please enter an integer between 0 and 255.";
        return false;
    }
    return true;
}

bool ApplyGridValues(CTrellikDoc* document, const GridValues& values)
{
    // The check runs silently (null message): a caller gets only false and nothing in the document
    // changes.
    if (document == nullptr || !CheckGridValues(values, nullptr))
        return false;
    if (values.shown)
        document->ShowGrid();
    else
        document->HideGrid();
    if (ts_material* material = document->GetGridMaterial()) {
        // The narrowing to uint8_t keeps the value exactly, because the check limited it to 0 to
        // 255.
        material->index_base = uint8_t(values.colourIndex);
        TsMaterialUpdate(material, TS_MATU_ALL);
    }
    // The sizes go back as whole-number floats, so ReadGridValues reads the same sizes back
    // afterwards.
    document->SetGridParameters(float(values.xSize), float(values.zSize), int(values.xCells),
                                int(values.zCells));
    return true;
}

// [SECTION] Rendering style

bool ApplyRenderStyle(CTrellikDoc* document, uint8_t style)
{
    CWorldObject* object = nullptr;
    // The current object comes first and the root object is the fallback; a null document leaves
    // object null and ends at the message.
    if (document != nullptr) {
        object = document->GetCurrentWorldObject();
        if (object == nullptr)
            object = document->GetRootWorldObject();
    }
    if (object == nullptr) {
        platform::Ui().messageBox->Show(kNoRootObjectMessage, "", platform::kMbOk);
        return false;
    }
    object->SetRenderStyle(style);
    // This is reached only when an object was found, which needs a non-null document.
    document->UpdateAllViews(nullptr, Hint::ObjectChanged, object);
    return true;
}

void ToggleWireframe(CTrellikDoc& document)
{
    if (CWorldObject* root = document.GetRootWorldObject()) {
        // Only the root's style is tested: Default, None, Points or a bounding style all switch to
        // Edges.
        const bool edges = root->GetRenderStyle() == TS_RSTYLE_EDGES;
        root->SetRenderStyle(edges ? TS_RSTYLE_FACES : TS_RSTYLE_EDGES);
    }
    // The hint is sent even without a root object.
    document.UpdateAllViews(nullptr, Hint::ObjectChanged);
}
