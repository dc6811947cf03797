// CMaterialSelectionDialog: picks one material, or one pixelmap, from the document's trees. It
// shows one tab per folder (the root, then each direct sub-folder; MaterialSelectionTabs), each an
// icon list of 32 x 32 pictures with the items' names, the last tab current.
//
// Two ways to run it:
// - modal, as a chooser (DoModal): a double click ends it with OK, Enter with OK as well, Escape or
//   the close box with Cancel; the caller then reads the picked material or pixelmap (null: none
//   was picked);
// - modeless, as the main frame's material browser (Create): picking a material makes it the
//   document's current material and shows it in the frame's status bar (a pixelmap becomes the
//   current pixelmap). Enter, Escape and the close box close it; in material mode it tells the
//   frame (code 167), and it deletes itself.
//
// The dialog follows the document: when materials are added, removed or renamed or the tree is
// rebuilt (pixelmaps added or removed, in pixelmap mode), the tabs are built again from the tree,
// so an item the document dropped is never offered or picked. The dialog never owns the items.
//
// Controls carry the numbers of the original dialog as object names: the tabs "tab1317", each
// tab's list "list184".
#pragma once

#include "app/document/DocumentView.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/tools/MaterialSelectionTabs.h"

#include <QDialog>

#include <vector>

class CTrellikDoc;
class QListWidget;
class QTabWidget;
class ToolDialogFrame;

class CMaterialSelectionDialog : public QDialog, public DocumentView
{
    Q_OBJECT

public:
    // Material mode over root (may be null: one empty "General" tab). frame is told of picks and
    // of closing when modeless (may be null); the document must outlive the dialog.
    CMaterialSelectionDialog(CMaterialObject* root, CTrellikDoc* document, ToolDialogFrame* frame,
                             QWidget* parent = nullptr);
    // Pixelmap mode over root.
    CMaterialSelectionDialog(CPixelmapObject* root, CTrellikDoc* document, ToolDialogFrame* frame,
                             QWidget* parent = nullptr);
    ~CMaterialSelectionDialog() override;

    // Opens the modeless window, centred on its parent, and shows it. Returns 1.
    int Create();
    // Runs the dialog modally: platform::kIdOk (1) after OK, platform::kIdCancel (2) after Cancel.
    int DoModal();
    // Makes the dialog, run modally, the material choice of the game tools (SetMaterialChooser)
    // and the material and pixelmap choices of the data page's member editors
    // (SetMaterialSelectionRunner, SetPixelmapSelectionRunner). The application calls it once.
    static void InstallAsMaterialChoice();

    // After OK: the picked item of the dialog's mode while it exists, or null.
    CMaterialObject* GetPickedMaterial() const { return m_pickedMaterial.Get(); }
    CPixelmapObject* GetPickedPixelmap() const { return m_pickedPixelmap.Get(); }

    MaterialSelectionMode GetMode() const { return m_mode; }
    int IsModal() const { return m_modal; }
    int GetTabCount() const { return int(m_tabs.size()); }
    // -1 before the tabs are built.
    int GetCurrentTab() const { return m_currentTab; }
    QTabWidget* GetTabControl() const { return m_tabControl; }
    // The list of the tab, or null.
    QListWidget* GetTabList(int tab) const;

    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object) override;

public slots:
    void done(int result) override;

protected:
    // Builds the tabs over the root. Returns 1.
    int OnInitDialog();
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Construct();
    // Appends a tab for the folder, with its list of the folder's leaves, and makes it current.
    void AddFolderTab(const MaterialSelectionTab& tab);
    // Drops every tab and builds them again from the tree, keeping the current tab's place.
    void RebuildTabs();
    void OnTabChanged(int index);
    // A list's selection changed: its selected item is picked.
    void OnItemChanged(QListWidget* list);
    // The picked item (that very item, not one made since at its address) is still in the
    // document's tree.
    bool PickIsLive() const;

    MaterialSelectionMode m_mode;
    int m_modal = 0;
    CTrellikDoc* m_document;
    ToolDialogFrame* m_frame;
    CMaterialObject* m_materialRoot = nullptr;
    CPixelmapObject* m_pixelmapRoot = nullptr;
    std::vector<MaterialSelectionTab> m_tabs;
    std::vector<QListWidget*> m_lists;
    int m_currentTab = -1;
    QTabWidget* m_tabControl = nullptr;
    bool m_built = false;
    bool m_closed = false;
    ObjectRef<CMaterialObject> m_pickedMaterial;
    ObjectRef<CPixelmapObject> m_pickedPixelmap;
};
