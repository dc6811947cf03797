// CScaleDialog: "Scale object..." (template 472), the modal quick scale of an object's actor.
//
// Controls by id: the edit 1829 ("Quick scaley hack"), OK (1), Cancel (2) and Apply (1106, hidden
// as the template has it). The dialog copies the actor's placement when it is made; Apply and OK
// set the placement to that copy scaled uniformly by the factor (QuickScaleActor), so applying
// again never compounds. A factor of 0 or a number that does not read is refused with a message
// and nothing changes (OK then stays open). Cancel closes without putting anything back: what
// Apply did stays. No hint is sent: the main frame draws the views again when it has closed.
#pragma once

#include "tessera.h"

#include "app/document/WorldObject.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The dialog and its controls by id (their object names).
enum ScaleControl : int {
    kScaleTemplate = 472,
    kScaleFactor = 1829,
    kScaleApply = 1106,
};

class CScaleDialog : public QDialog
{
    Q_OBJECT

public:
    // The object must have an actor (asserted).
    CScaleDialog(CWorldObject* object, QWidget* parent = nullptr);

    // The factor shown on opening and last read.
    float m_factor = 1.0f;
    // The actor's placement when the dialog was made.
    const ts_matrix34& GetOriginalMatrix() const { return m_original; }

    // Reads the factor and scales the actor from its opening placement. False (nothing changed)
    // without an actor or for a factor that is refused.
    bool ApplyScale();

public slots:
    void accept() override;

private:
    // Kept by identity: the object may go while the dialog runs.
    WorldObjectRef m_object;
    ts_matrix34 m_original;
    QLineEdit* m_edit = nullptr;
};
