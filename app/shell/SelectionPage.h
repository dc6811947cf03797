// CSelectionPage: the "Selection" tab of the project pane. Three lists show what the selection
// hints (Hint::SelectionChanged) report: the selected faces ("#<index>"), objects (the actor's
// identifier) and vertices ("#<index>"), each in a group box; the face and vertex boxes name the
// model and actor the items belong to ("Faces: (M:<model>/A:<actor>)", "none" for a null name).
// Buttons under the face list run the main frame's face operations, "Modify" under the object list
// opens the model operations dialog for the one listed object.
//
// The page keeps no selection of its own: the lists change only on Hint::SelectionChanged and are
// never compared with the render engine's sets. A hint replaces (kind 1), appends (2) or removes
// (3, the first row of each item) the rows of the list its set's kind names; a removal leaves one
// row per removal of an item listed twice, and a list emptied by removals gets its "none" title
// back. A removal whose set is of kind 0x40 alone empties all three lists. The title follows the
// set of the hint, not the rows: an added empty set writes the "none" title.
//
// The seven face buttons are enabled exactly while the face list has a row; Modify exactly while
// the object list has one row. "Clean" does nothing.
#pragma once

#include "app/document/DocumentView.h"

#include <QWidget>

#include <cstdint>

class CMainFrame;
class CProjectView;
class CTrellikDoc;
class QGroupBox;
class QListWidget;
class QPushButton;

// The page's controls.
inline constexpr int kSelectionPageTemplate = 497;
inline constexpr int kFaceGroupId = 1908;
inline constexpr int kFaceListId = 1904;
inline constexpr int kManualButtonId = 1905;
inline constexpr int kRoadButtonId = 1906;
inline constexpr int kEditButtonId = 1907;
inline constexpr int kCleanButtonId = 1910;
inline constexpr int kDeleteButtonId = 1911;
inline constexpr int kSmoothingButtonId = 1912;
inline constexpr int kFlipButtonId = 1913;
inline constexpr int kObjectGroupId = 1914;
inline constexpr int kObjectListId = 1915;
inline constexpr int kModifyButtonId = 1917;
inline constexpr int kVertexGroupId = 1920;
inline constexpr int kVertexListId = 1921;

class CSelectionPage : public QWidget
{
    Q_OBJECT

public:
    // view: the owning project pane (must not be null).
    CSelectionPage(CProjectView* view, QWidget* parent = nullptr);

    // Measures the margins of the lists in their boxes and the button height, takes the document
    // from the view and updates the buttons. Hints before it are dropped. True.
    bool OnInitDialog();
    // Lays the controls out for a page of cx by cy (nothing before OnInitDialog).
    void OnSize(int cx, int cy);
    // Hint::SelectionChanged only (see the header).
    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object);
    // Face buttons on while the face list has a row; Modify on while the object list has one.
    void UpdateButtons();

    // The buttons' handlers, each through the parent frame.
    void OnManual();
    void OnRoad();
    void OnEdit();
    void OnClean();
    void OnDelete();
    void OnSmoothingGroups();
    void OnFlip();
    // The model operations dialog (modal) for the one listed object; "Object contains no model
    // data." when its actor has no model.
    void OnModify();

    // [SECTION] Looking in
    QListWidget* GetFaceList() const { return m_faceList; }
    QListWidget* GetObjectList() const { return m_objectList; }
    QListWidget* GetVertexList() const { return m_vertexList; }
    QGroupBox* GetFaceGroup() const { return m_faceGroup; }
    QGroupBox* GetObjectGroup() const { return m_objectGroup; }
    QGroupBox* GetVertexGroup() const { return m_vertexGroup; }
    QPushButton* GetButton(int id) const;
    // The margins measured by OnInitDialog and the button height.
    int GetLeftMargin() const { return m_left; }
    int GetTopMargin() const { return m_top; }
    int GetRightMargin() const { return m_right; }
    int GetBottomMargin() const { return m_bottom; }
    int GetButtonHeight() const { return m_buttonHeight; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CMainFrame* ParentFrame() const;

    CProjectView* m_view;
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    int m_buttonHeight = 0;
    CTrellikDoc* m_document = nullptr;
    QListWidget* m_vertexList = nullptr;
    QListWidget* m_objectList = nullptr;
    QListWidget* m_faceList = nullptr;
    // Ours: the group boxes and buttons, and whether the page is initialised.
    QGroupBox* m_faceGroup = nullptr;
    QGroupBox* m_objectGroup = nullptr;
    QGroupBox* m_vertexGroup = nullptr;
    QPushButton* m_buttons[8] = {}; // Manual, Road, Edit, Clean, Delete, S.Grps, Flip, Modify
    bool m_initialised = false;
};
