// CBasePropertiesPage: the base of every object property page. A page shows the fields of one
// object (an actor, a light, a camera, a world object, a pixelmap or a material) in edit boxes,
// check boxes and radio buttons, writes every change back into the object the moment the user
// makes it (ControlsToObject, which reads every control of the page) and then announces it to
// the document with the page's own hint (NotifyDocument). There is no Apply step: editing is live.
//
// Only the user's edits write back: a box's text typed by the user (QLineEdit::textEdited) and a
// click on a check box or radio button. Filling the controls from the object (ObjectToControls,
// through FillControls) changes nothing and sends nothing.
//
// When a page fills itself is its Refill: the light, actor and camera pages on their first
// activation (and, retargeted while hidden, on the next one), the other pages on every activation.
// Retargeted while shown, a page fills at once (Retarget).
//
// Controls are named by their ids (the object name is the number), and the helpers convert
// between object fields and control texts as PropertyPageValues does (C locale, strict bounds,
// refused values dropped silently).
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "tessera.h"

#include <cstdint>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CBasePropertiesPage : public CPropertyPage
{
    Q_OBJECT

public:
    // When the page fills its controls as it becomes the shown page: never (a page with nothing
    // to show), when its controls are stale (never filled, or retargeted while hidden), or always.
    enum class Refill { Never, WhenStale, Always };

    // templateId: the page's layout number; caption: its tab's title.
    CBasePropertiesPage(unsigned templateId, const QString& caption, Refill refill,
                        QWidget* parent = nullptr);

    // The page becomes the sheet's shown page: filled as its Refill says, active is 1, then the
    // framework's activation.
    bool OnSetActive() override;
    // The page stops being shown: active is 0, then the framework's deactivation.
    bool OnKillActive() override;
    // 1 while the page is the shown page of its sheet.
    int IsActive() const { return m_active; }

    // Fill the controls from the object; write the controls into the object; announce the change
    // (the document's update of all views with no sender and the page's hint).
    virtual void ObjectToControls() = 0;
    virtual void ControlsToObject() = 0;
    virtual void NotifyDocument() = 0;

    // [SECTION] Control helpers
    // The control of the id, or null.
    QWidget* GetDlgItem(int id) const;
    // Sets a control's text; null shows "(null)".
    void SetStringItem(int id, const char* text);
    // Checks the button id of the group first..last and clears the others (none for an id
    // outside the group).
    void SetRadioItem(int first, int last, int id);
    void SetFloatItem(int id, float value);
    void SetAngleItem(int id, ts_angle angle);
    void SetFlagItem(int id, uint8_t mask, uint8_t flags);
    void SetFlagItem32(int id, uint32_t mask, uint32_t flags);
    // The id of the checked button of first..last; 0 when none is checked.
    int GetRadioItem(int first, int last) const;
    // Read the box; the value changes only when the text holds a number strictly between min and
    // max (degrees for angles).
    void GetFloatItem(int id, float min, float max, float& value) const;
    void GetAngleItem(int id, float min, float max, ts_angle& angle) const;
    void GetFlagItem(int id, uint8_t mask, uint8_t& flags) const;
    void GetFlagItem32(int id, uint32_t mask, uint32_t& flags) const;

protected:
    // Whether a control writes the page back when the user changes it.
    enum class Live { No, Yes };

    // ObjectToControls with the write-back held off (a page that fills itself calls this).
    void FillControls();
    // The page was given another object: filled at once while it is shown, else its controls are
    // stale until it is shown next.
    void Retarget();
    // The live write-back: ControlsToObject, then NotifyDocument; nothing while filling.
    void WriteBack();

    // Controls of the page, named by id. A read-only box is never written back.
    QLineEdit* MakeEdit(int id, Live live);
    QLineEdit* MakeReadOnlyEdit(int id);
    QCheckBox* MakeCheck(int id, const QString& text, Live live);
    QRadioButton* MakeRadio(int id, const QString& text, Live live);
    QPushButton* MakeButton(int id, const QString& text);
    // A picture control of the size.
    QLabel* MakePicture(int id, int width, int height);

private:
    QAbstractButton* Button(int id) const;

    Refill m_refill;
    int m_active = 0;
    bool m_stale = true;
    bool m_filling = false;
};
