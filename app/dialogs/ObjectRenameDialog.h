// CObjectRenameDialog: the modal "Rename Object(s)..." dialog. It changes the identifiers of the
// selected world object's actor and model by one of five rules (ObjectRename), for the object alone
// or for its whole tree; the main frame's rename command runs it (RunObjectRename).
#pragma once

#include "app/tools/ObjectRename.h"

#include "app/document/WorldObject.h"

#include <QDialog>

#include <array>

class CTrellikDoc;
class QAbstractButton;
class QLabel;

inline constexpr unsigned kObjectRenameTemplate = 517;
inline constexpr int kRenameTextBox = 1854;
inline constexpr int kRenameHierarchyCheck = 1974;
inline constexpr int kRenameActorsCheck = 2048;
inline constexpr int kRenameModelsCheck = 1603;
inline constexpr int kRenameBasedOnActorRadio = 2049;
inline constexpr int kRenameBasedOnModelRadio = 1042;
// The mode radio buttons and their labels, by mode 0 to 4.
inline constexpr std::array<int, 5> kRenameModeRadios = {1975, 1976, 1977, 1978, 1998};
inline constexpr std::array<int, 5> kRenameModeLabels = {1979, 1980, 1981, 1982, 1999};

class CObjectRenameDialog : public QDialog
{
    Q_OBJECT

public:
    // object: the world object renamed (required, not owned).
    explicit CObjectRenameDialog(CWorldObject* object, QWidget* parent = nullptr);

    // The controls as the values show them (mode 0, based on the actor, actors and models
    // renamed), with only mode 0's label enabled.
    void OnInitDialog();
    // The controls into the values.
    void ReadControls();
    const ObjectRenameValues& GetValues() const { return m_values; }

    // The tree walks of the five rules (the rules of ObjectRename.h).
    static void RenameTree(CWorldObject* object, const ObjectRenameValues& values);
    static void PrefixTree(CWorldObject* object, const ObjectRenameValues& values);
    static void AppendTree(CWorldObject* object, const ObjectRenameValues& values);
    static void OverwriteStartTree(CWorldObject* object, const ObjectRenameValues& values);
    static void ReplaceBeforeDotTree(CWorldObject* object, const ObjectRenameValues& values);

public slots:
    // Reads the controls and applies them (ApplyObjectRename): the dialog ends with OK unless the
    // wipe question was not answered Yes, or rule 4 found no base on a single object.
    void accept() override;

private:
    // Enables the label of the mode and disables the other four.
    void EnableModeLabel(int mode);
    QAbstractButton* Button(int id) const;

    // Kept by identity: the object may go while the dialog runs.
    WorldObjectRef m_object;
    ObjectRenameValues m_values;
};

// The main frame's rename command over the document: the one selected world object
// (CTrellikDoc::GetSelectedWorldObject, which says "Sorry." itself when there is none or several),
// the dialog run modally over parent, and after OK Hint::HierarchyRebuilt (object tree rebuilt)
// with no object. Returns QDialog::Accepted or Rejected (also when nothing is selected).
int RunObjectRename(CTrellikDoc* document, QWidget* parent);
