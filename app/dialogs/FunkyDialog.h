// CFunkyDialog: the base of dialogs that show one of several groups of controls in the same place
// (the material editor's pages, the model dialog's operations). Each group is a widget registered
// under the id of the placeholder control that stood for it; the panel area is a stacked widget
// that the derived dialog puts into its layout where the groups are to appear.
//
// After InitPanels no group is shown. ShowPanel brings one group into the panel area and enables
// exactly that group's controls; every other group is hidden and disabled, whatever its controls'
// earlier state. Controls of the dialog outside the panel area are left as they are.
#pragma once

#include <QDialog>

#include <map>

class QStackedWidget;

class CFunkyDialog : public QDialog
{
    Q_OBJECT

public:
    // No panel area yet: the frame and area ids are 0 and no panel is current (-1).
    explicit CFunkyDialog(unsigned templateId, QWidget* parent = nullptr);
    ~CFunkyDialog() override;

    // Makes the panel area for the frame control frameId and the area control areaId; no group
    // is shown. Called once by the derived dialog while it builds its controls. Returns 1.
    int InitPanels(int frameId, int areaId);
    // Registers the group shown for the placeholder panelId (the area takes the widget over). It
    // starts hidden and disabled. A second group for the same id replaces the first.
    void AddPanel(int panelId, QWidget* group);
    // Shows the group of panelId and enables its controls only; an id without a group leaves no
    // group shown. Returns 1. The panel area must exist (InitPanels).
    int ShowPanel(int panelId);

    // The stacked widget the groups are shown in (null before InitPanels).
    QStackedWidget* GetPanelArea() const { return m_area; }
    // The placeholder id of the group shown, -1 for none.
    int GetCurrentPanel() const { return m_currentPanel; }
    int GetFrameId() const { return m_frameId; }
    int GetAreaId() const { return m_areaId; }
    unsigned GetTemplateId() const { return m_templateId; }

private:
    unsigned m_templateId;
    int m_areaId = 0;
    int m_frameId = 0;
    int m_currentPanel = -1;
    QStackedWidget* m_area = nullptr;
    QWidget* m_empty = nullptr; // shown while no group is
    std::map<int, QWidget*> m_panels;
};
