/*
 * Implements the page lifecycle and the control helpers shared by the property pages. Activation
 * fills the controls as the Refill setting says, together with a stale flag that Retarget sets.
 * FillControls raises m_filling around ObjectToControls, so WriteBack does nothing during a fill.
 * Each control takes its numeric id as its object name, and every Get and Set helper finds it by
 * that name. The helpers convert text through the PropertyPageValues functions.
 */
#include "app/dialogs/BasePropertiesPage.h"

#include "app/tools/PropertyPageValues.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString Name(int id)
{
    // A control's object name is its id in decimal, for example 1300 becomes "1300".
    return QString::number(id);
}

} // namespace

CBasePropertiesPage::CBasePropertiesPage(unsigned templateId, const QString& caption, Refill refill,
                                         QWidget* parent)
    : CPropertyPage(templateId, caption, parent), m_refill(refill)
{
}

bool CBasePropertiesPage::OnSetActive()
{
    // Never skips filling and Always fills on each activation. WhenStale fills only when the page
    // was never filled or was retargeted while hidden; the flag is cleared after the fill.
    if (m_refill == Refill::Always || (m_refill == Refill::WhenStale && m_stale)) {
        FillControls();
        m_stale = false;
    }
    m_active = 1;
    return CPropertyPage::OnSetActive();
}

bool CBasePropertiesPage::OnKillActive()
{
    m_active = 0;
    return CPropertyPage::OnKillActive();
}

void CBasePropertiesPage::FillControls()
{
    // The previous flag is restored rather than cleared, so a nested fill does not end an outer
    // one early.
    const bool wasFilling = m_filling;
    m_filling = true;
    ObjectToControls();
    m_filling = wasFilling;
}

void CBasePropertiesPage::Retarget()
{
    // A shown page refreshes now; a hidden one waits for its next OnSetActive.
    if (IsActive())
        FillControls();
    else
        m_stale = true;
}

void CBasePropertiesPage::WriteBack()
{
    if (m_filling)
        return;
    ControlsToObject();
    NotifyDocument();
}

// [SECTION] Control helpers

QWidget* CBasePropertiesPage::GetDlgItem(int id) const
{
    // Searches all descendants by object name and returns null when no control has the id.
    return findChild<QWidget*>(Name(id));
}

QAbstractButton* CBasePropertiesPage::Button(int id) const
{
    return qobject_cast<QAbstractButton*>(GetDlgItem(id));
}

void CBasePropertiesPage::SetStringItem(int id, const char* text)
{
    const QString shown = QString::fromStdString(StringItemText(text));
    // An edit box is tried first, then a label, then any button; a control of another type is left
    // unchanged. The cursor goes to 0 so the start of a long text shows.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
        edit->setText(shown);
        edit->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id))) {
        label->setText(shown);
    } else if (QAbstractButton* button = Button(id)) {
        button->setText(shown);
    }
}

void CBasePropertiesPage::SetRadioItem(int first, int last, int id)
{
    // The group's ids run one after another from first to last inclusive; an id with no button is
    // skipped.
    for (int i = first; i <= last; i++) {
        QAbstractButton* button = Button(i);
        if (button == nullptr)
            continue;
        if (i == id) {
            button->setChecked(true);
            continue;
        }
        // An exclusive button cannot be cleared while it is exclusive.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(exclusive);
    }
}

void CBasePropertiesPage::SetFloatItem(int id, float value)
{
    const std::string text = FloatItemText(value);
    SetStringItem(id, text.c_str());
}

void CBasePropertiesPage::SetAngleItem(int id, ts_angle angle)
{
    const std::string text = AngleItemText(angle);
    SetStringItem(id, text.c_str());
}

void CBasePropertiesPage::SetFlagItem(int id, uint8_t mask, uint8_t flags)
{
    // The 8-bit flags widen to 32 bits, so both sizes share one check.
    SetFlagItem32(id, mask, flags);
}

void CBasePropertiesPage::SetFlagItem32(int id, uint32_t mask, uint32_t flags)
{
    if (QAbstractButton* button = Button(id))
        button->setChecked(IsFlagItemChecked(mask, flags));
}

int CBasePropertiesPage::GetRadioItem(int first, int last) const
{
    for (int i = first; i <= last; i++)
        if (QAbstractButton* button = Button(i); button != nullptr && button->isChecked())
            return i;
    // Zero stands for "none checked", so a button with id 0 could not be told apart from none.
    return 0;
}

void CBasePropertiesPage::GetFloatItem(int id, float min, float max, float& value) const
{
    // Only an edit box is read. For any other control, value keeps what it held.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
        ReadFloatItem(edit->text().toStdString(), min, max, &value);
}

void CBasePropertiesPage::GetAngleItem(int id, float min, float max, ts_angle& angle) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
        ReadAngleItem(edit->text().toStdString(), min, max, &angle);
}

void CBasePropertiesPage::GetFlagItem(int id, uint8_t mask, uint8_t& flags) const
{
    // When no button has the id, flags keeps what it held.
    if (QAbstractButton* button = Button(id))
        flags = FlagItemValue(mask, flags, button->isChecked());
}

void CBasePropertiesPage::GetFlagItem32(int id, uint32_t mask, uint32_t& flags) const
{
    if (QAbstractButton* button = Button(id))
        flags = FlagItemValue32(mask, flags, button->isChecked());
}

// [SECTION] Controls

QLineEdit* CBasePropertiesPage::MakeEdit(int id, Live live)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(Name(id));
    if (live == Live::Yes)
        connect(edit, &QLineEdit::textEdited, this, [this] { WriteBack(); });
    return edit;
}

QLineEdit* CBasePropertiesPage::MakeReadOnlyEdit(int id)
{
    QLineEdit* edit = MakeEdit(id, Live::No);
    edit->setReadOnly(true);
    return edit;
}

QCheckBox* CBasePropertiesPage::MakeCheck(int id, const QString& text, Live live)
{
    auto* check = new QCheckBox(text, this);
    check->setObjectName(Name(id));
    // As wide as its box and text: a click beside them is not a click on it.
    check->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (live == Live::Yes)
        connect(check, &QCheckBox::clicked, this, [this] { WriteBack(); });
    return check;
}

QRadioButton* CBasePropertiesPage::MakeRadio(int id, const QString& text, Live live)
{
    auto* radio = new QRadioButton(text, this);
    radio->setObjectName(Name(id));
    radio->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (live == Live::Yes)
        connect(radio, &QRadioButton::clicked, this, [this] { WriteBack(); });
    return radio;
}

QPushButton* CBasePropertiesPage::MakeButton(int id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(Name(id));
    // With auto-default off, the button does not become the dialog's default when it takes focus.
    button->setAutoDefault(false);
    return button;
}

QLabel* CBasePropertiesPage::MakePicture(int id, int width, int height)
{
    auto* picture = new QLabel(this);
    picture->setObjectName(Name(id));
    picture->setFixedSize(width, height);
    picture->setFrameShape(QFrame::StyledPanel);
    picture->setAlignment(Qt::AlignCenter);
    return picture;
}
