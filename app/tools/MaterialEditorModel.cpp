// MaterialEditorModel: the material editor's working copy and its fill and apply steps.
#include "app/tools/MaterialEditorModel.h"

#include "app/document/HintCodes.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/ScreenDepth.h"
#include "app/document/TrellikDoc.h"
#include "app/glue/InternalObject.h"
#include "app/glue/Previews.h"
#include "app/glue/StockObjects.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

// [SECTION] Tables

const MaterialFlagRow kMaterialFlagRows[kMaterialFlagRowCount] = {
    {1015, "Lit", TS_MATF_LIGHT},
    {1016, "Pre-lit", TS_MATF_PRELIT},
    {1017, "Smooth", TS_MATF_SMOOTH},
    {1019, "Env mapped (inf)", TS_MATF_ENVIRONMENT_I},
    {1020, "Env mapped (loc)", TS_MATF_ENVIRONMENT_L},
    {1021, "Correct perspective", TS_MATF_PERSPECTIVE},
    {1022, "Decal", TS_MATF_DECAL},
    {1510, "I from U", 0x80u},
    {1511, "I from V", 0x100u},
    {1512, "U from I", 0x200u},
    {1508, "V from I", 0x400u},
    {1024, "Always visible", TS_MATF_ALWAYS_VISIBLE},
    {1025, "Two-sided", TS_MATF_TWO_SIDED},
    {1026, "Force front", TS_MATF_FORCE_FRONT},
    {1018, "Dither", TS_MATF_DITHER},
    {1125, "Map Anitaliasing", TS_MATF_MAP_ANTIALIASING},
    {1124, "Map Interpolation", TS_MATF_MAP_INTERPOLATION},
    {1126, "Mip interpolation", TS_MATF_MIP_INTERPOLATION},
    {1127, "Fog local", TS_MATF_FOG},
    {1123, "Subdivide", TS_MATF_SUBDIVIDE},
    {1509, "Z transparency", TS_MATF_QUAD_MAPPING_ZTRANSPARENCY},
};

// The Flags panel's bits: FillFlags shows only these bits of the copy's flags, and ApplyFlags
// changes only these.
uint32_t MaterialFlagRowMask()
{
    uint32_t mask = 0;
    for (const MaterialFlagRow& row : kMaterialFlagRows)
        mask |= row.bit;
    return mask;
}

namespace {

// The internal type code of the working copy's identifier (the editor's closing code).
constexpr uint32_t kWorkingCopyType = 116;
constexpr const char* kWorkingCopyName = "MATERIAL_EDITOR";
// A game data word holds the type entry in bits 0 to 7 and the parameter in bits 8 to 11, so type
// 5 with parameter 3 is 5 + 3 * 256 = 0x0305.
constexpr int kTypeBits = 0xFF;
constexpr int kParameterShift = 8;
constexpr uint32_t kParameterBits = 0xF;
// The number of characters of a path that give its image kind.
constexpr size_t kKindLength = 3;

// A text as the data exchange reads a whole number.
bool ParseInt(const std::string& text, int* out)
{
    const char* s = text.c_str();
    char* end = nullptr;
    const long value = platform::StrtolC(s, &end, 10);
    // No digits were read, as with empty text.
    if (end == s)
        return false;
    // Trailing spaces are allowed. Any other leftover character, or a value outside int's range,
    // refuses the text, so "12 " gives 12 and "12a" fails.
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0' || value < -2147483647L - 1 || value > 2147483647L)
        return false;
    *out = int(value);
    return true;
}

void Refuse(const char* message)
{
    // The message has an empty caption.
    platform::Ui().messageBox->Show(message, std::string(), platform::kMbOkExclamation);
}

const char* PixelmapIdentifier(const ts_pixelmap* pixelmap)
{
    // Gives an empty text, not null, so the result can always be assigned to a std::string.
    return pixelmap != nullptr && pixelmap->identifier != nullptr ? pixelmap->identifier : "";
}

} // namespace

// [SECTION] Helpers

bool ParseMaterialFloat(const std::string& text, float* out)
{
    const char* s = text.c_str();
    char* end = nullptr;
    const double value = platform::StrtodC(s, &end);
    if (end == s)
        return false;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    // A value must be finite and within float's range, so "1e39" is refused instead of becoming
    // infinity when narrowed.
    if (*end != '\0' || !std::isfinite(value) || std::fabs(value) > 3.4e38)
        return false;
    *out = float(value);
    return true;
}

int MaterialTypeOfGameData(uint32_t word)
{
    const int type = int(word & kTypeBits);
    // A type outside the table falls back to entry 0, so the panel's list always has an entry to
    // show.
    return type < kMaterialTypeCount ? type : 0;
}

int MaterialParameterOfGameData(uint32_t word)
{
    // Bits above 11 are ignored: the word 0x0305 gives 3.
    return int((word >> kParameterShift) & kParameterBits);
}

uint32_t MaterialGameDataWord(int typeEntry, int parameter)
{
    // An entry outside the table is written as type 0. The parameter keeps only its low 4 bits, so
    // 17 is stored as 1.
    const int type = typeEntry < 0 || typeEntry >= kMaterialTypeCount ? 0 : typeEntry;
    return uint32_t(type) + (uint32_t(parameter) & kParameterBits) * 256u;
}

uint16_t MaterialSwatchColour(uint32_t colour)
{
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    // 0xRRGGBB is packed into RGB 565 by dropping low bits. 0xFF8040 gives r 31, g 32, b 8, which
    // is (31 << 11) | (32 << 5) | 8 = 0xFC08.
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

int MaterialSliderPosition(float factor)
{
    // The factor times 100, truncated toward zero, so 0.257 gives 25 and -0.257 gives -25.
    const double position = std::trunc(double(factor) * 100.0);
    // A factor far outside 0 to 1 still gives a position the slider can take.
    if (!(position > -1e9 && position < 1e9))
        return 0;
    // A NaN factor fails both comparisons above and also gives 0.
    return int(position);
}

std::string MaterialFactorText(float value)
{
    // Up to six significant digits in the shorter of fixed and exponent form: 0.5 gives "0.5", and
    // 1234567 gives "1.23457e+06".
    return platform::FormatC("%.*g", 6, double(value));
}

int TextureFileKind(const std::string& path)
{
    // Only the last three characters decide, ignoring case. "Wall.TGA" matches "tga", while
    // "x.jpeg" and any path shorter than three characters give 0.
    if (path.size() < kKindLength)
        return 0;
    std::string ending = path.substr(path.size() - kKindLength);
    for (char& c : ending)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    static const struct
    {
        const char* ending;
        int kind;
    } kKinds[] = {
        {"pix", kPixelmapFilePix}, {"tga", kPixelmapFileTga}, {"gif", kPixelmapFileGif},
        {"bmp", kPixelmapFileBmp}, {"iff", kPixelmapFileIff}, {"tif", kPixelmapFileTif},
    };
    for (const auto& k : kKinds)
        if (ending == k.ending)
            return k.kind;
    return 0;
}

CPixelmapObject* AddTextureFromFile(CTrellikDoc& document, const std::string& path)
{
    const int kind = TextureFileKind(path);
    // An unknown kind returns null without telling the user.
    if (kind == 0)
        return nullptr;
    auto* item = new CPixelmapObject(kPixelmapKindTexture);
    // A LoadFile result of 0 means failure: the item is deleted, the user is told, and the
    // document is left unchanged.
    if (item->LoadFile(kind, path.c_str()) == 0) {
        delete item;
        platform::Ui().messageBox->Show(kTextureLoadFailed, kTextureLoadFailedCaption,
                                        platform::kMbOkInformation);
        return nullptr;
    }
    // The document takes the item before it is returned, so the caller can point a material at its
    // pixelmap.
    document.AddPixelmap(nullptr, item);
    return item;
}

// [SECTION] Construction

MaterialEditorModel::MaterialEditorModel(CMaterialObject* material, CTrellikDoc* document)
    : m_material(material), m_document(document)
{
    assert(material != nullptr && material->GetMaterial() != nullptr &&
           "MaterialEditorModel needs a material item with a material");
    // Every edit goes to this copy until OnApply copies it onto the real material. If allocation
    // fails, m_copy stays null, and each method that touches it checks for that.
    m_copy = TsMaterialAllocate(nullptr);
    if (m_copy == nullptr)
        return;
    if (material != nullptr && material->GetMaterial() != nullptr)
        CopyMaterialProperties(m_copy, material->GetMaterial());
    // The real identifier is kept in m_identifier, while the copy is registered (TsMaterialAdd)
    // under the working identifier.
    TakeIdentifierFromMaterial();
    TsMaterialAdd(m_copy);
}

MaterialEditorModel::~MaterialEditorModel()
{
    if (m_preview != nullptr)
        TsPixelmapFree(m_preview);
    if (m_copy != nullptr) {
        // The maps may have gone with the document's items before the editor closed.
        m_copy->colour_map = nullptr;
        m_copy->index_shade = nullptr;
        m_copy->index_blend = nullptr;
        // The removal matches the TsMaterialAdd in the constructor and comes before the free.
        TsMaterialRemove(m_copy);
        TsMaterialFree(m_copy);
    }
}

const char* MaterialEditorModel::WorkingCopyIdentifier()
{
    // Built once, on the first call. Each copy receives its own duplicate of it through
    // TsResStrDup.
    static const std::string identifier = [] {
        std::string out;
        MakeInternalIdentifier(out, kWorkingCopyType, 0, kWorkingCopyName);
        return out;
    }();
    return identifier.c_str();
}

void MaterialEditorModel::TakeIdentifierFromMaterial()
{
    const ts_material* real = m_material != nullptr ? m_material->GetMaterial() : nullptr;
    // A material without an identifier leaves m_identifier empty, which differs from an empty
    // string.
    if (real != nullptr && real->identifier != nullptr)
        m_identifier = std::string(real->identifier);
    else
        m_identifier.reset();
    if (m_copy == nullptr)
        return;
    char* old = m_copy->identifier;
    // The new identifier is duplicated before the old one is freed. The old one is freed only if
    // it was allocated as a child of the copy.
    m_copy->identifier = TsResStrDup(m_copy, WorkingCopyIdentifier());
    if (old != nullptr && TsResIsChild(m_copy, old))
        TsResFree(old);
}

// [SECTION] Data exchange

bool MaterialEditorModel::ReadControls()
{
    // Only the first refusal is kept, so one message box covers every bad field.
    const char* refused = nullptr;
    auto refuse = [&refused](const char* message) {
        if (refused == nullptr)
            refused = message;
    };
    // The two text fields and the checkbox are taken without checks.
    m_members.identifier = m_controls.identifier;
    m_members.textureName = m_controls.textureName;
    m_members.selectable = m_controls.selectable ? 1 : 0;
    // A refused text is replaced by its member's value, so the same text is not refused again by
    // the next step.
    struct
    {
        std::string* text;
        float* member;
    } floats[] = {
        {&m_controls.ambient, &m_members.ambient},
        {&m_controls.directional, &m_members.directional},
        {&m_controls.specular, &m_members.specular},
        {&m_controls.power, &m_members.power},
    };
    for (const auto& f : floats) {
        float value = 0;
        if (ParseMaterialFloat(*f.text, &value)) {
            *f.member = value;
        } else {
            refuse(kEnterNumber);
            *f.text = MaterialFactorText(*f.member);
        }
    }
    int parameter = 0;
    const bool isInteger = ParseInt(m_controls.parameter, &parameter);
    // "-1" is a whole number but out of range, so it gives kEnterParameter; "x" gives
    // kEnterInteger.
    if (isInteger && parameter >= 0 && parameter <= kMaterialParameterMax) {
        m_members.parameter = parameter;
    } else {
        refuse(isInteger ? kEnterParameter : kEnterInteger);
        m_controls.parameter = std::to_string(m_members.parameter);
    }
    if (refused != nullptr)
        Refuse(refused);
    // Fields that parsed are stored even when the result is false.
    return refused == nullptr;
}

void MaterialEditorModel::WriteControls()
{
    // The factors are written through MaterialFactorText, so ReadControls can parse its own output
    // back.
    m_controls.identifier = m_members.identifier;
    m_controls.textureName = m_members.textureName;
    m_controls.selectable = m_members.selectable != 0;
    m_controls.ambient = MaterialFactorText(m_members.ambient);
    m_controls.directional = MaterialFactorText(m_members.directional);
    m_controls.specular = MaterialFactorText(m_members.specular);
    m_controls.power = MaterialFactorText(m_members.power);
    m_controls.parameter = std::to_string(m_members.parameter);
}

// [SECTION] Opening and switching

void MaterialEditorModel::OnInitDialog()
{
    // The members go to the controls first because FillGeneral begins by reading the controls
    // back.
    WriteControls();
    m_controls.typeEntry = 0;
    m_panel = MaterialEditorPanel::Colour;
    FillGeneral();
    FillColour();
}

int MaterialEditorModel::SetMaterial(CMaterialObject* item)
{
    // A folder, an item without a material, or a missing copy returns 0 and keeps the material
    // being edited.
    if (item == nullptr || item->IsFolder() || item->GetMaterial() == nullptr || m_copy == nullptr)
        return 0;
    m_material = item;
    CopyMaterialProperties(m_copy, item->GetMaterial());
    TakeIdentifierFromMaterial();
    // The copy is prepared again before FillAll, whose FillGeneral renders the preview from it.
    TsMaterialUpdate(m_copy, TS_MATU_ALL);
    FillAll();
    return 1;
}

// [SECTION] Fill and apply steps

void MaterialEditorModel::RenderPreview()
{
    // The old preview is always freed. With no copy the preview stays null, but the count still
    // grows.
    if (m_preview != nullptr) {
        TsPixelmapFree(m_preview);
        m_preview = nullptr;
    }
    if (m_copy != nullptr)
        m_preview = RenderMaterialPreview(m_copy, TS_PMT_RGB_565, kMaterialPreviewSize,
                                          kMaterialPreviewSize, 0);
    ++m_previewCount;
}

void MaterialEditorModel::FillGeneral()
{
    // Typed texts are read into the members first. Then the identifier, texture name and
    // selectable flag are overwritten from m_identifier, the copy and the item.
    ReadControls();
    RenderPreview();
    m_members.identifier = m_identifier.value_or(std::string());
    if (m_copy != nullptr && m_copy->colour_map != nullptr)
        m_members.textureName = PixelmapIdentifier(m_copy->colour_map);
    else
        m_members.textureName = kNoTextureName;
    m_members.selectable = m_material->GetSelectable();
    WriteControls();
}

void MaterialEditorModel::FillColour()
{
    // The swatch is black when there is no copy.
    m_controls.swatch = MaterialSwatchColour(m_copy != nullptr ? m_copy->colour : 0);
}

void MaterialEditorModel::FillLighting()
{
    if (m_copy == nullptr)
        return;
    // Both the sliders and the factor texts are filled from the copy's ka, kd and ks; power has
    // only a text.
    m_controls.sliders[int(MaterialSlider::Ambient)] = MaterialSliderPosition(m_copy->ka);
    m_controls.sliders[int(MaterialSlider::Directional)] = MaterialSliderPosition(m_copy->kd);
    m_controls.sliders[int(MaterialSlider::Specular)] = MaterialSliderPosition(m_copy->ks);
    m_members.ambient = m_copy->ka;
    m_members.directional = m_copy->kd;
    m_members.specular = m_copy->ks;
    m_members.power = m_copy->power;
    WriteControls();
}

void MaterialEditorModel::FillFlags()
{
    if (m_copy == nullptr)
        return;
    m_controls.flagChecks = m_copy->flags & MaterialFlagRowMask();
}

void MaterialEditorModel::FillGameData()
{
    // The game data comes from the item, not from the copy.
    const uint32_t word = m_material->GetGameData();
    m_controls.typeEntry = MaterialTypeOfGameData(word);
    m_members.parameter = MaterialParameterOfGameData(word);
    WriteControls();
}

void MaterialEditorModel::FillAll()
{
    FillGeneral();
    FillColour();
    FillLighting();
    FillFlags();
    FillGameData();
}

void MaterialEditorModel::ApplyLighting()
{
    ReadControls();
    if (m_copy == nullptr)
        return;
    // A text that ReadControls refused keeps the member's previous value, so the copy is given
    // that value again.
    m_copy->ka = m_members.ambient;
    m_copy->kd = m_members.directional;
    m_copy->ks = m_members.specular;
    m_copy->power = m_members.power;
}

void MaterialEditorModel::ApplyFlags()
{
    if (m_copy == nullptr)
        return;
    for (const MaterialFlagRow& row : kMaterialFlagRows) {
        // Each row's bit follows its checkbox; bits outside the rows are left as they were.
        if (m_controls.flagChecks & row.bit)
            m_copy->flags |= row.bit;
        else
            m_copy->flags &= ~row.bit;
    }
}

void MaterialEditorModel::ApplyGameData()
{
    ReadControls();
    // Game data goes straight to the item, while lighting and flags reach the real material only
    // through OnApply.
    m_material->SetGameData(MaterialGameDataWord(m_controls.typeEntry, m_members.parameter));
}

void MaterialEditorModel::ApplyIdentifier()
{
    ReadControls();
    // Empty text clears the identifier, so OnApply gives the real material a null one.
    if (m_members.identifier.empty())
        m_identifier.reset();
    else
        m_identifier = m_members.identifier;
}

void MaterialEditorModel::ApplyCurrentPanel()
{
    switch (m_panel) {
    case MaterialEditorPanel::Lighting:
        ApplyLighting();
        break;
    case MaterialEditorPanel::Flags:
        ApplyFlags();
        break;
    case MaterialEditorPanel::GameData:
        ApplyGameData();
        break;
    // Colour has nothing to apply, because OnColourChosen writes to the copy directly.
    case MaterialEditorPanel::Colour:
    case MaterialEditorPanel::None:
        break;
    }
}

void MaterialEditorModel::RefreshWorkingCopy()
{
    // Every control handler ends here: pending edits go into the copy, the copy is prepared again,
    // and the preview is rendered again.
    ApplyIdentifier();
    ApplyCurrentPanel();
    if (m_copy != nullptr)
        TsMaterialUpdate(m_copy, TS_MATU_ALL);
    RenderPreview();
}

// [SECTION] What the controls do

void MaterialEditorModel::ChoosePanel(MaterialEditorPanel panel)
{
    ApplyIdentifier();
    // ApplyCurrentPanel acts on m_panel, so it must run before m_panel changes, or the leaving
    // panel's edits would be lost.
    ApplyCurrentPanel();
    m_panel = panel;
    switch (panel) {
    case MaterialEditorPanel::Colour:
        FillColour();
        break;
    case MaterialEditorPanel::Lighting:
        FillLighting();
        break;
    case MaterialEditorPanel::Flags:
        FillFlags();
        break;
    case MaterialEditorPanel::GameData:
        FillGameData();
        break;
    case MaterialEditorPanel::None:
        break;
    }
}

void MaterialEditorModel::OnFlagClicked()
{
    ApplyFlags();
    RefreshWorkingCopy();
}

void MaterialEditorModel::OnHScroll(MaterialSlider slider, int position)
{
    // The slider's factor is position / 100, so 75 gives 0.75. Typed texts are read first so that
    // only this slider's member is overwritten before the texts are shown again.
    m_controls.sliders[int(slider)] = position;
    ReadControls();
    const float factor = float(position / 100.0);
    switch (slider) {
    case MaterialSlider::Ambient:
        m_members.ambient = factor;
        break;
    case MaterialSlider::Directional:
        m_members.directional = factor;
        break;
    case MaterialSlider::Specular:
        m_members.specular = factor;
        break;
    }
    WriteControls();
    ApplyLighting();
    RefreshWorkingCopy();
}

void MaterialEditorModel::OnColourChosen(uint32_t colour)
{
    // A colour is taken only on a 16-bit screen, with its top byte dropped (0xFF112233 becomes
    // 0x112233). Otherwise the user is told and the copy is unchanged.
    if (GetScreenColourDepth() == 16) {
        if (m_copy != nullptr)
            m_copy->colour = colour & 0x00FFFFFFu;
    } else {
        platform::Ui().messageBox->Show(kStrangeScreenDepth, kStrangeScreenDepthCaption,
                                        platform::kMbOkInformation);
    }
    FillColour();
    RefreshWorkingCopy();
}

void MaterialEditorModel::OnTextureChosen(CPixelmapObject* pixelmap)
{
    if (pixelmap == nullptr || pixelmap->GetPixelmap() == nullptr || m_copy == nullptr)
        return;
    // The copy points at the item's pixelmap without owning it, which is why the destructor clears
    // the maps before freeing.
    m_copy->colour_map = pixelmap->GetPixelmap();
    FillGeneral();
    RefreshWorkingCopy();
}

void MaterialEditorModel::OnClearTexture()
{
    if (m_copy != nullptr)
        m_copy->colour_map = nullptr;
    FillGeneral();
    RefreshWorkingCopy();
}

int MaterialEditorModel::LoadTexture(const std::string& path)
{
    CPixelmapObject* item = AddTextureFromFile(*m_document, path);
    if (item == nullptr)
        return 0;
    // A loaded item that is a folder or has no pixelmap is still added to the document, and 1 is
    // returned, but the copy's texture stays as it was.
    if (!item->IsFolder() && item->GetPixelmap() != nullptr && m_copy != nullptr)
        m_copy->colour_map = item->GetPixelmap();
    FillGeneral();
    RefreshWorkingCopy();
    return 1;
}

void MaterialEditorModel::OnSelectable()
{
    // The selectable flag goes to the item at once, not through OnApply.
    m_material->SetSelectable(m_controls.selectable ? 1 : 0);
    RefreshWorkingCopy();
}

void MaterialEditorModel::OnApply()
{
    // Pending edits are first brought into the copy; then all of the copy's properties are copied
    // onto the real material.
    RefreshWorkingCopy();
    ts_material* real = m_material->GetMaterial();
    if (real == nullptr || m_copy == nullptr)
        return;
    CopyMaterialProperties(real, m_copy);
    // The copy's identifier is its own; the real material takes the one the user edited.
    char* copied = real->identifier;
    // A missing m_identifier gives the real material a null identifier. The new one is duplicated
    // before the old one is freed.
    real->identifier = m_identifier ? TsResStrDup(real, m_identifier->c_str()) : nullptr;
    if (copied != nullptr && TsResIsChild(real, copied))
        TsResFree(copied);
    real->user = m_material;
    m_material->Update();
    // Every view is told, with the item, that the material changed.
    m_document->UpdateAllViews(nullptr, Hint::MaterialChanged, m_material);
}
