// CPixelmapPropertiesPixelmapPage: the "Pixelmap" page of the pixelmap sheet: the pixelmap drawn
// at 70 x 70, its item's name (editable; "Apply" renames the item,
// Hint::PixelmapPropertiesApplied), its file and the name of its type, and "View Fully..." to see
// it in the pixelmap view. It fills itself each time it is shown.
#pragma once

#include "app/dialogs/BasePropertiesPage.h"

class CPixelmapObject;
class CTrellikDoc;

inline constexpr unsigned kPixelmapPageTemplate = 246;
inline constexpr int kPixelmapPicture = 1513;
inline constexpr int kPixelmapIdentifierBox = 1153;
inline constexpr int kPixelmapFileBox = 1636;
inline constexpr int kPixelmapTypeBox = 1042;
inline constexpr int kPixelmapApplyButton = 1563;
inline constexpr int kPixelmapViewButton = 1285;
inline constexpr int kPixelmapPictureSize = 70;

class CPixelmapPropertiesPixelmapPage : public CBasePropertiesPage
{
    Q_OBJECT

public:
    // item: not owned (may be null); document: told of Apply (may be null).
    CPixelmapPropertiesPixelmapPage(CPixelmapObject* item, CTrellikDoc* document,
                                    QWidget* parent = nullptr);

    void SetPixelmap(CPixelmapObject* item);
    CPixelmapObject* GetPixelmap() const { return m_item; }

    void ObjectToControls() override;
    // Renames the item to the identifier box's text.
    void ControlsToObject() override;
    // Hint::PixelmapPropertiesApplied with the item.
    void NotifyDocument() override;

    void OnApply();
    // The pixelmap view of the item's pixelmap, or "There is no pixelmap to view!".
    void OnViewFully();

private:
    CPixelmapObject* m_item;
    CTrellikDoc* m_document;
};
