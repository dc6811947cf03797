// MaterialEditorModel: what the material editor computes and applies, without its window.
//
// The editor works on a private working copy of the edited item's engine material and copies it
// back onto the real material only when the user applies. The copy is registered with the engine
// so that it can be prepared and rendered, but under an internal identifier of its own: while the
// editor is open a lookup by name (a load's find hooks, a preprocess run, the registry browser)
// finds the real material, never the copy that goes when the editor closes. The identifier the
// user edits is kept here (WorkingIdentifier) and is what Apply gives the real material.
//
// The game-data word and the selectable mark are not part of the copy: they are written to the
// material item at once, so Cancel does not take them back.
//
// Controls and members. The window's controls are mirrored in Controls() (texts as typed, the
// check boxes, list, sliders and swatch as their values); the typed values the steps work with are
// the members. ReadControls and WriteControls are the window's data exchange between the two: a
// text that is not a number, or a parameter outside 0 to 15, is refused with the framework's
// message, its member keeps its value and the control shows that value again. The window copies
// its widgets into Controls() before a step and shows Controls() (and the preview) after it.
//
// Invariants: the working copy exists and is registered from construction to destruction; the
// edited item is a leaf with an engine material; the preview, when there is one, is a 128 x 128
// RGB 565 pixelmap the model owns.
#pragma once

#include "platform/MessageBox.h"
#include "tessera.h"

#include <cstdint>
#include <optional>
#include <string>

class CMaterialObject;
class CPixelmapObject;
class CTrellikDoc;

// [SECTION] Tables

// One rendering-flag check box: its control, its label and the material flag bit it stands for.
struct MaterialFlagRow
{
    int control;
    const char* label;
    uint32_t bit;
};
inline constexpr int kMaterialFlagRowCount = 21;
extern const MaterialFlagRow kMaterialFlagRows[kMaterialFlagRowCount];
// Every bit the check boxes show; the others stay as they are.
uint32_t MaterialFlagRowMask();

// The panels, by the placeholder control that stands for each.
enum class MaterialEditorPanel : int {
    None = -1,
    Colour = 1706,
    Lighting = 1707,
    Flags = 1783,
    GameData = 1708,
};

// The sliders of the lighting panel, in the order of Controls().sliders.
enum class MaterialSlider : int { Ambient = 0, Directional = 1, Specular = 2 };

inline constexpr int kMaterialPreviewSize = 128;
inline constexpr int kMaterialSliderMax = 100;
inline constexpr int kMaterialParameterMax = 15;
// The texture name shown for a material without a colour map.
inline constexpr const char* kNoTextureName = "(none)";
// The texture file dialog.
inline constexpr const char* kTextureFileFilter =
    "TIFF Files (*.tif)|*.tif|Tessera Pixelmap Files (*.pix)|*.pix|BMP Files (*.bmp)|*.bmp|"
    "GIF Files (*.gif)|*.gif|IFF Files (*.iff)|*.iff|TGA Files (*.tga)|*.tga||";
inline constexpr const char* kTextureFileExtension = "tif";
// Messages.
inline constexpr const char* kTextureLoadFailed = "Error loading image file!";
inline constexpr const char* kTextureLoadFailedCaption = platform::kCaptionErrorBang;
inline constexpr const char* kStrangeScreenDepth =
    "Hmmmm. Strange screen depth, you should never see this message.";
inline constexpr const char* kStrangeScreenDepthCaption = platform::kCaptionWarningBang;
// The framework's data-exchange messages.
inline constexpr const char* kEnterNumber = "Please enter a number.";
inline constexpr const char* kEnterInteger = "Please enter an integer.";
inline constexpr const char* kEnterParameter = "Please enter an integer between 0 and 15.";

// [SECTION] Helpers

// The game-data word's type as the list shows it: 0 for a code of 24 or more.
int MaterialTypeOfGameData(uint32_t word);
// Bits 8 to 11 of the word.
int MaterialParameterOfGameData(uint32_t word);
// The word for a list entry (none, -1, or 24 or more: type 0) and a parameter (0 to 15).
uint32_t MaterialGameDataWord(int typeEntry, int parameter);
// A 0x00RRGGBB colour as RGB 565 with six bits of green (red >> 3 in bits 11-15, green >> 2 in
// bits 5-10, blue >> 3 in bits 0-4).
uint16_t MaterialSwatchColour(uint32_t colour);
// A lighting factor as its slider's position: factor x 100, truncated toward zero.
int MaterialSliderPosition(float factor);
// A float as the data exchange writes it ("%.6g" in the C locale).
std::string MaterialFactorText(float value);
// A text as the data exchange reads a float, in the C locale: optional blanks, a number, optional
// blanks. False, *out untouched, for anything else or a value beyond a float's range.
bool ParseMaterialFloat(const std::string& text, float* out);
// The image kind of a texture file by the last three characters of its path, compared without
// regard to case: "pix" 1, "tga" 2, "gif" 3, "bmp" 4, "iff" 5, "tif" 7; 0 for anything else.
int TextureFileKind(const std::string& path);
// A new texture item loaded from the file (of the kind TextureFileKind gives) and added to the
// document's pixelmaps (Hint::PixelmapAdded); the document owns it. Null for a path of no kind, and,
// after the box "Error loading image file!", for a file that does not load: nothing is added.
CPixelmapObject* AddTextureFromFile(CTrellikDoc& document, const std::string& path);

// [SECTION] The model

// The window's controls as the model sees them.
struct MaterialEditorControls
{
    std::string identifier;  // edit 1153
    std::string textureName; // edit 1290, read-only
    bool selectable = false; // check box 1820
    std::string ambient;     // edit 1523
    std::string directional; // edit 1524
    std::string specular;    // edit 1525
    std::string power;       // edit 1526
    std::string parameter;   // edit 2024
    int typeEntry = -1;      // list 1042: the selected entry, -1 none
    int sliders[3] = {};     // 1520 ambient, 1521 directional, 1522 specular: 0 to 100
    uint32_t flagChecks = 0; // the 21 check boxes, as the bits they stand for
    uint16_t swatch = 0;     // true-colour swatch 1516, RGB 565
};

// The members the data exchange fills.
struct MaterialEditorMembers
{
    std::string identifier;
    std::string textureName;
    int selectable = 0;
    float ambient = 0;
    float directional = 0;
    float specular = 0;
    float power = 0;
    int parameter = 0;
};

class MaterialEditorModel
{
public:
    // Makes the working copy of the item's material (a fresh engine material with the item's
    // properties, user pointer and all) and registers it under an internal identifier. The item
    // must be a leaf with an engine material; the document outlives the model. Controls and
    // members start empty and 0; no preview; no panel.
    MaterialEditorModel(CMaterialObject* material, CTrellikDoc* document);
    // Takes the working copy out of the registry and frees it, with the preview.
    ~MaterialEditorModel();
    MaterialEditorModel(const MaterialEditorModel&) = delete;
    MaterialEditorModel& operator=(const MaterialEditorModel&) = delete;

    // [SECTION] Data exchange
    MaterialEditorControls& Controls() { return m_controls; }
    const MaterialEditorMembers& Members() const { return m_members; }
    // Controls to members. A refused text is reported (the first one only), keeps its member's
    // value and is replaced by it in the controls; false when one was refused.
    bool ReadControls();
    // Members to controls.
    void WriteControls();

    // [SECTION] Opening and switching
    // The window's start: the list shows entry 0, the colour panel is current, then FillGeneral
    // and FillColour.
    void OnInitDialog();
    // Makes item (a leaf with an engine material; anything else is ignored, 0) the edited item:
    // its material is copied into the existing working copy (which keeps its registration), the
    // copy is prepared again whole and every panel filled (FillAll). 1.
    int SetMaterial(CMaterialObject* item);

    // [SECTION] Fill and apply steps
    void FillGeneral();
    void FillColour();
    void FillLighting();
    void FillFlags();
    void FillGameData();
    void FillAll();
    void ApplyLighting();
    void ApplyFlags();
    // Writes the list's type (0 for none or 24 and more) plus the parameter x 256 into the item's
    // game-data word at once.
    void ApplyGameData();
    // The identifier text becomes the working identifier (an empty text: none).
    void ApplyIdentifier();
    void ApplyCurrentPanel();
    // ApplyIdentifier, ApplyCurrentPanel, the copy prepared again whole, a new preview.
    void RefreshWorkingCopy();

    // [SECTION] What the controls do
    // Applies the identifier and the panel being left, then makes panel current and fills it
    // from the working copy (the game-data panel from the item).
    void ChoosePanel(MaterialEditorPanel panel);
    MaterialEditorPanel GetCurrentPanel() const { return m_panel; }
    // A flag check box was clicked (Controls().flagChecks holds the new state).
    void OnFlagClicked();
    // A slider moved to position (its Controls().sliders entry is set too): the matching factor
    // becomes position / 100 and the copy is refreshed.
    void OnHScroll(MaterialSlider slider, int position);
    // The colour dialog's choice (0x00RRGGBB): taken on a 16-bit screen, else the depth warning
    // and the colour kept; the swatch is filled again and the copy refreshed either way.
    void OnColourChosen(uint32_t colour);
    // The pixelmap chosen for the texture (null: nothing chosen, nothing happens).
    void OnTextureChosen(CPixelmapObject* pixelmap);
    void OnClearTexture();
    // Loads the image file as a new pixelmap item of the document (Hint::PixelmapAdded) and, unless
    // it turned out to be a folder, makes it the copy's colour map. A path of an unknown kind does
    // nothing; a file that does not load is reported ("Error loading image file!") and changes
    // nothing. Returns 1 when the item was added.
    int LoadTexture(const std::string& path);
    // The check box 1820 was clicked: the item's selectable mark follows it at once.
    void OnSelectable();
    // Refreshes the copy, copies it onto the real material (which keeps its user pointer and gets
    // the working identifier), updates the item (engine and thumbnails) and tells the document's
    // views (Hint::MaterialChanged with the item).
    void OnApply();

    // [SECTION] State
    CMaterialObject* GetMaterialObject() const { return m_material; }
    ts_material* GetWorkingCopy() const { return m_copy; }
    // The identifier the editor shows and applies; none when the user cleared it.
    const std::optional<std::string>& GetWorkingIdentifier() const { return m_identifier; }
    // The last preview (null when none could be rendered), and a count that grows with each one.
    ts_pixelmap* GetPreview() const { return m_preview; }
    unsigned GetPreviewCount() const { return m_previewCount; }
    // The engine identifier the working copy is registered under.
    static const char* WorkingCopyIdentifier();

private:
    // Takes the real material's identifier as the working one and gives the copy its own.
    void TakeIdentifierFromMaterial();
    void RenderPreview();

    CMaterialObject* m_material;
    CTrellikDoc* m_document;
    ts_material* m_copy = nullptr;
    std::optional<std::string> m_identifier;
    ts_pixelmap* m_preview = nullptr;
    unsigned m_previewCount = 0;
    MaterialEditorPanel m_panel = MaterialEditorPanel::None;
    MaterialEditorControls m_controls;
    MaterialEditorMembers m_members;
};
