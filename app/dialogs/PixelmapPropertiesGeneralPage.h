// CPixelmapPropertiesGeneralPage: the "General" page of the pixelmap sheet: a palette group with a
// read-only box and the buttons "Load...", "Select...", "View..." and "Clear". The page fills and
// writes nothing, and none of its buttons does anything.
#pragma once

#include "app/dialogs/BasePropertiesPage.h"

class CPixelmapObject;
class CTrellikDoc;

inline constexpr unsigned kPixelmapGeneralPageTemplate = 245;
inline constexpr int kPixelmapPaletteBox = 1271;

class CPixelmapPropertiesGeneralPage : public CBasePropertiesPage
{
    Q_OBJECT

public:
    CPixelmapPropertiesGeneralPage(CPixelmapObject* item, CTrellikDoc* document,
                                   QWidget* parent = nullptr);

    void SetPixelmap(CPixelmapObject* item) { m_item = item; }
    CPixelmapObject* GetPixelmap() const { return m_item; }

    void ObjectToControls() override {}
    void ControlsToObject() override {}
    void NotifyDocument() override {}

private:
    CPixelmapObject* m_item;
    CTrellikDoc* m_document;
};
