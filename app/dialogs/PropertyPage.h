// CPropertyPage: one tab of a CPropertySheet. A page moves its values between its controls and
// its members in DoDataExchange; the sheet tells it when it becomes the shown page (OnSetActive)
// and when it stops being it (OnKillActive, which by default moves the controls into the
// members). Pages fill themselves lazily: a page never shown has read nothing.
#pragma once

#include <QWidget>

class CPropertyPage : public QWidget
{
    Q_OBJECT

public:
    // templateId: the number of the page's layout, kept as the widget's object name; caption: the
    // text of its tab.
    CPropertyPage(unsigned templateId, const QString& caption, QWidget* parent = nullptr);

    // The page is about to be shown. Returns true (the page may be shown).
    virtual bool OnSetActive();
    // The page stops being shown, or the sheet ends with OK: moves the controls into the members.
    // Returns true (the page may be left).
    virtual bool OnKillActive();
    // Moves controls into members (save) or members into controls.
    virtual void DoDataExchange(bool save);
    // DoDataExchange(save); true.
    bool UpdateData(bool save);

    unsigned GetTemplateId() const { return m_templateId; }
    const QString& GetCaption() const { return m_caption; }

private:
    unsigned m_templateId;
    QString m_caption;
};
