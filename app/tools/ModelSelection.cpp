// Model selection (see the header).
#include "app/tools/ModelSelection.h"

#include "app/document/ScreenDepth.h"

#include <cstring>

namespace {

constexpr const char* kInternalPrefix = "__INTERNAL_";
// 11 is the character count of kInternalPrefix; IsHiddenFromModelList compares exactly that many
// characters.
constexpr size_t kInternalPrefixLength = 11;

uint32_t AddModelToList(void* item, void* arg)
{
    auto* entries = static_cast<std::vector<ModelListEntry>*>(arg);
    const auto* model = static_cast<ts_model*>(item);
    // Inserting each listed model at the front reverses the registry's order: models enumerated A,
    // B, C end up listed C, B, A.
    if (!IsHiddenFromModelList(model))
        entries->insert(entries->begin(),
                        ModelListEntry{static_cast<ts_model*>(item), ModelListText(model)});
    return 0; // on to the next model
}

} // namespace

bool IsHiddenFromModelList(const ts_model* model)
{
    const char* id = model != nullptr ? model->identifier : nullptr;
    // A null model or a null identifier is never hidden; the length test rejects shorter names
    // such as "__INTERNAL" before the prefix comparison runs.
    return id != nullptr && std::strlen(id) >= kInternalPrefixLength &&
           std::strncmp(id, kInternalPrefix, kInternalPrefixLength) == 0;
}

std::string ModelListText(const ts_model* model)
{
    if (model == nullptr || model->identifier == nullptr)
        return kNoModelIdentifierText;
    return model->identifier;
}

std::vector<ModelListEntry> ListSelectableModels()
{
    std::vector<ModelListEntry> entries;
    // No pattern rather than "*": a name pattern never matches a model without an identifier,
    // and such a model is listed too.
    TsModelEnum(nullptr, AddModelToList, &entries);
    return entries;
}

// [SECTION] Preview

ModelPreview::~ModelPreview()
{
    Release();
}

void ModelPreview::Choose(ts_model* model)
{
    // The model is stored before drawing because Render reads m_model; choosing null frees the
    // picture but keeps the angle.
    m_model = model;
    if (m_model != nullptr)
        Render();
    else
        Release();
}

void ModelPreview::Tick()
{
    if (m_model == nullptr)
        return;
    Render();
    m_angle = ts_angle(m_angle + kModelPreviewStep);
}

void ModelPreview::Release()
{
    if (m_pixelmap != nullptr)
        TsPixelmapFree(m_pixelmap);
    m_pixelmap = nullptr;
    m_bitmap.reset();
}

void ModelPreview::Render()
{
    // Each drawing replaces the previous picture. The count rises even when no pixelmap comes
    // back, and the bitmap is built only from a pixelmap, so GetBitmap then stays null.
    Release();
    m_pixelmap =
        RenderModelPreview(m_model, TS_PMT_RGB_565, kModelPreviewSize, kModelPreviewSize, m_angle);
    ++m_renders;
    if (m_pixelmap != nullptr)
        m_bitmap = CreateBitmapFromPixelmap(m_pixelmap, kModelPreviewSize, kModelPreviewSize,
                                            GetScreenColourDepth(), 0);
}
