// Model selection: the list of registered models the model selection dialog offers, and its
// turning preview, without the window.
//
// The list holds every model of the engine's registry, named or not, in the reverse of the order
// the registry enumerates them, except the editor's own models: those whose identifier has at least
// 11 characters and begins with "__INTERNAL_". A model without an identifier is listed as
// "(no identifier)".
//
// The preview shows the chosen model 128 x 128 in RGB 565 (RenderModelPreview) turned about Y by
// its angle; each tick draws it at the angle and then turns the angle on by 728 units (4 degrees:
// a full turn in 90 ticks). Without a chosen model a tick does nothing.
#pragma once

#include "app/glue/Previews.h"
#include "tessera.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr const char* kNoModelIdentifierText = "(no identifier)";
inline constexpr int kModelPreviewSize = 128;
inline constexpr int kModelPreviewTickMs = 100;
inline constexpr ts_angle kModelPreviewStep = 728;

struct ModelListEntry
{
    ts_model* model;
    std::string text;
};

// Whether the model is one the list leaves out (an editor-internal identifier).
bool IsHiddenFromModelList(const ts_model* model);
// The text of a model: its identifier, or kNoModelIdentifierText.
std::string ModelListText(const ts_model* model);
// The entries in the order the list shows them.
std::vector<ModelListEntry> ListSelectableModels();

class ModelPreview
{
public:
    ModelPreview() = default;
    ~ModelPreview();
    ModelPreview(const ModelPreview&) = delete;
    ModelPreview& operator=(const ModelPreview&) = delete;

    // Chooses the model (null: none) and draws it at the current angle.
    void Choose(ts_model* model);
    // Draws the chosen model at the current angle, then turns the angle on by kModelPreviewStep.
    // Nothing without a chosen model.
    void Tick();
    // Frees the picture (the chosen model and the angle stay).
    void Release();

    ts_model* GetChosenModel() const { return m_model; }
    ts_angle GetAngle() const { return m_angle; }
    // The picture at the screen's depth (null before the first drawing, after Release, or when
    // the model could not be drawn: no renderer is running).
    const BitmapImage* GetBitmap() const { return m_bitmap.get(); }
    // How many times the model was drawn.
    int GetRenderCount() const { return m_renders; }

private:
    void Render();

    ts_model* m_model = nullptr;
    ts_angle m_angle = 0;
    ts_pixelmap* m_pixelmap = nullptr;
    std::unique_ptr<BitmapImage> m_bitmap;
    int m_renders = 0;
};
