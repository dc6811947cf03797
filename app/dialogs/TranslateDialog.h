// CTranslateDialog: "Translate object..." (template 344), the modal dialog that moves an object's
// actor by an offset or to a position, in the world, parent or local frame.
//
// Controls by id: the edits 1583, 1584, 1585 ("X", "Y", "Z") in the group "Details"; 1581
// "&By offset..." and 1582 "&To specific..."; 1661 "&World reference frame", 1662 "&Parent's
// reference frame" and 1663 "&Local reference frame"; OK (1) and Cancel (2).
//
// OK moves the actor (TranslateActor) and closes with OK. An object without an actor, an actor
// without a parent, or a world frame that cannot be taken back ends the dialog as Cancel with
// nothing changed. A number that does not read is refused with a message and the dialog stays
// open. No hint is sent: the main frame draws the views again when the dialog has closed.
#pragma once

#include "app/tools/ObjectTransforms.h"

#include "app/document/WorldObject.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

// The dialog and its controls by id (their object names).
enum TranslateControl : int {
    kTranslateTemplate = 344,
    kTranslateX = 1583,
    kTranslateY = 1584,
    kTranslateZ = 1585,
    kTranslateByOffsetButton = 1581,
    kTranslateToSpecificButton = 1582,
    kTranslateWorldFrameButton = 1661,
    kTranslateParentFrameButton = 1662,
    kTranslateLocalFrameButton = 1663,
};

class CTranslateDialog : public QDialog
{
    Q_OBJECT

public:
    CTranslateDialog(CWorldObject* object, QWidget* parent = nullptr);

    // The values shown on opening and, after OK, those used.
    TranslateValues m_values;

    // Values to controls (save false) or controls to values (save true; false with a message when
    // a number does not read, the values then unchanged).
    bool DoDataExchange(bool save);

    // OK: moves the actor and closes with OK, or ends as Cancel (see above).
    void OnOK();

public slots:
    void accept() override { OnOK(); }

private:
    // Kept by identity: the object may go while the dialog runs.
    WorldObjectRef m_object;
    QLineEdit* m_edits[3] = {};
    QRadioButton* m_how[2] = {};
    QRadioButton* m_frames[3] = {};
};
