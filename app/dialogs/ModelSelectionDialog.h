// CModelSelectionDialog: the modal dialog (template 339) in which the user picks one of the
// models registered with the engine, with a turning preview of the model chosen.
//
// Controls by id: the list 1578 (one name per model, in the order ListSelectableModels gives:
// the registry reversed, the editor's own models left out, "(no identifier)" for a model without
// a name), the preview 1579 (128 x 128), OK (1) and Cancel (2).
//
// Selecting a name chooses its model and draws it; the dialog's own timer then draws it again
// every 100 ms, turned 4 degrees further each time. A double-click on a name chooses it and
// closes with OK. OK stays disabled until a model is chosen, so after OK GetChosenModel() is a
// model; after Cancel it may be null, and callers read null as no choice. OK and Cancel stop the
// timer.
#pragma once

#include "app/tools/ModelSelection.h"
#include "tessera.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

// The dialog and its controls by id (their object names).
enum ModelSelectionControl : int {
    kModelSelectionTemplate = 339,
    kModelSelectionList = 1578,
    kModelSelectionPicture = 1579,
};

class CModelSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CModelSelectionDialog(QWidget* parent = nullptr);
    ~CModelSelectionDialog() override;

    // Runs the dialog modally over parent: the model chosen after OK, null after Cancel. The
    // application installs it as the data page's model selection (SetModelSelectionRunner).
    static ts_model* Run(QWidget* parent);

    // The model chosen, or null.
    ts_model* GetChosenModel() const { return m_preview.GetChosenModel(); }
    // The preview's angle (engine units).
    ts_angle GetPreviewAngle() const { return m_preview.GetAngle(); }
    QTimer* GetPreviewTimer() const { return m_timer; }

    // As the dialog opens: the list filled and the preview timer started. Run by the constructor.
    // True.
    bool OnInitDialog();
    // Adds a list item for the entry (at the end: the entries come in the list's order).
    void AddModelToList(const ModelListEntry& entry);
    // The list's selection moved to item (null: none).
    void OnItemChanged(QListWidgetItem* item);
    // The timer: draws the chosen model again and turns it on.
    void OnPreviewTimer();
    // A double-click on item.
    void OnDoubleClick(QListWidgetItem* item);

public slots:
    void accept() override;
    void reject() override;

private:
    // The preview picture into control 1579.
    void ShowPreview();

    ModelPreview m_preview;
    QTimer* m_timer = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_picture = nullptr;
    QPushButton* m_ok = nullptr;
};
