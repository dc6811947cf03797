// MaterialPropertiesValues: the material sheet's changes to a material item.
#include "app/tools/MaterialPropertiesValues.h"

#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/TrellikDoc.h"
#include "app/tools/MaterialEditorModel.h"
#include "platform/Ui.h"

namespace {

// The closed range each lighting factor must lie in; the power text gets no range check at all.
constexpr float kFactorMin = 0.0f;
constexpr float kFactorMax = 1.0f;

// Shows a refusal with an empty caption and an OK button with the exclamation icon; every caller
// returns false right after it.
void Refuse(const char* message)
{
    platform::Ui().messageBox->Show(message, std::string(), platform::kMbOkExclamation);
}

} // namespace

std::string MaterialPropertiesTitle(const CMaterialObject* material)
{
    // A null item and an item whose name is null both give the placeholder title.
    const char* name = material != nullptr ? material->GetName() : nullptr;
    if (name == nullptr)
        return "Material Properties - '(no material identifier)'";
    const CMaterialObject* folder = material->GetParent();
    // The folder is named only for a material that is not standalone and whose parent has a name:
    // for folder Walls and material Brick the title is Material Properties - 'Walls\Brick'.
    if (!material->IsStandalone() && folder != nullptr && folder->GetName() != nullptr)
        return std::string("Material Properties - '") + folder->GetName() + "\\" + name + "'";
    return std::string("Material Properties - '") + name + "'";
}

void NotifyMaterialChanged(CMaterialObject* material, CTrellikDoc* document)
{
    if (material == nullptr)
        return;
    // The item is updated even without a document; only the hint needs one.
    material->Update();
    if (document != nullptr)
        document->UpdateAllViews(nullptr, Hint::MaterialChanged, material);
}

bool ClearMaterialTexture(CMaterialObject* material)
{
    const ts_material* m = material != nullptr ? material->GetMaterial() : nullptr;
    if (m == nullptr || m->colour_map == nullptr)
        return false;
    const int answer = platform::Ui().messageBox->Show(
        kRemoveTextureQuestion, kRemoveTextureCaption, platform::kMbYesNoQuestion);
    // Any answer but Yes leaves the colour map in place and reports false.
    if (answer != platform::kIdYes)
        return false;
    material->SetColourMap(nullptr);
    return true;
}

int LoadMaterialTexture(CMaterialObject* material, CTrellikDoc* document, const std::string& path)
{
    // The document keeps the new item; without one there is nowhere to keep it.
    if (material == nullptr || document == nullptr)
        return 0;
    // AddTextureFromFile shows the load failure itself, so a null here needs no further message.
    CPixelmapObject* item = AddTextureFromFile(*document, path);
    if (item == nullptr)
        return 0;
    // A folder item is still added to the document and counted as loaded with 1, but is not made
    // the colour map.
    if (!item->IsFolder())
        material->SetColourMap(item);
    return 1;
}

bool ApplyMaterialLighting(CMaterialObject* material, const MaterialLightingTexts& texts)
{
    // All four texts are parsed and checked before anything is written, so a refusal leaves the
    // material as it was; the order is ambient, directional, specular, then power.
    float factors[3] = {};
    const std::string* factorTexts[3] = {&texts.ambient, &texts.directional, &texts.specular};
    for (int i = 0; i < 3; i++) {
        if (!ParseMaterialFloat(*factorTexts[i], &factors[i])) {
            Refuse(kEnterNumber);
            return false;
        }
        if (factors[i] < kFactorMin || factors[i] > kFactorMax) {
            Refuse(kEnterFactor);
            return false;
        }
    }
    float power = 0;
    if (!ParseMaterialFloat(texts.power, &power)) {
        Refuse(kEnterNumber);
        return false;
    }
    // Without a material the texts are still checked first, and false then comes back without a
    // message.
    ts_material* m = material != nullptr ? material->GetMaterial() : nullptr;
    if (m == nullptr)
        return false;
    // ka, kd and ks take the ambient, directional and specular factors in that order.
    m->ka = factors[0];
    m->kd = factors[1];
    m->ks = factors[2];
    m->power = power;
    return true;
}
