// CNewObjectDialog: the modal dialog (template 345) that collects what the main frame needs to
// make a new world object: its identifier, whether it is a model actor or an empty actor, its
// model, and the game record to attach.
//
// Controls by id: the identifier 1153 ("New object" on opening), the model name 1473 (read-only,
// "(none)"), the data type list 1042 (kNewObjectDataTypes), the kinds 1154 (a model actor) and
// 1749 (an empty actor), the parent name 1474 (read-only: the parent object's identifier), the
// model button 1476, OK (1) and Cancel (2).
//
// The model button asks for a model with CModelSelectionDialog; an empty actor may have none
// ("Empty objects may not have an associated model.", caption "Warning!"). A model picked keeps
// its place in the values when the kind changes to empty (the main frame ignores it then); no
// model picked keeps "(none)". OK with an empty identifier is refused ("Please supply an
// identifier for this object.", caption "Error!") and the dialog stays open. After OK the main
// frame reads m_values.
#pragma once

#include "app/tools/ObjectDialogValues.h"
#include "tessera.h"

#include "app/document/WorldObject.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QRadioButton;

// The dialog and its controls by id (their object names).
enum NewObjectControl : int {
    kNewObjectTemplate = 345,
    kNewObjectIdentifier = 1153,
    kNewObjectModelName = 1473,
    kNewObjectChooseModel = 1476,
    kNewObjectDataType = 1042,
    kNewObjectModelKind = 1154,
    kNewObjectEmptyKind = 1749,
    kNewObjectParentName = 1474,
};

class CNewObjectDialog : public QDialog
{
    Q_OBJECT

public:
    // parentObject: the object the new one goes under (null: the root); its identifier is shown.
    CNewObjectDialog(CWorldObject* parentObject, QWidget* parent = nullptr);

    NewObjectValues m_values;

    // Values to controls (save false) or controls to values (save true).
    bool DoDataExchange(bool save);
    // As the dialog opens: the parent's identifier into its field. Run by the constructor. True.
    bool OnInitDialog();
    // The model button (1476).
    void OnSelectModel();
    // OK: closes unless the identifier is empty.
    void OnOK();

    // How a model is asked for: runs the model selection dialog modally over the parent and
    // gives the model chosen after OK, or null. Tests may put their own.
    using ModelChooser = std::function<ts_model*(QWidget* parent)>;
    void SetModelChooser(ModelChooser chooser) { m_chooseModel = std::move(chooser); }

public slots:
    void accept() override { OnOK(); }

private:
    WorldObjectRef m_parentObject;
    ModelChooser m_chooseModel;
    QLineEdit* m_identifier = nullptr;
    QLineEdit* m_modelName = nullptr;
    QComboBox* m_dataType = nullptr;
    QRadioButton* m_kinds[2] = {};
    QLineEdit* m_parentName = nullptr;
};
