// "Wheels" (template 526): the four wheel actors of a car and which of them steer, one corner at a
// time. The corner list shows a corner's actor name and check box; switching corners looks the
// typed name up below the scene root and keeps the values of each corner. "&Done" closes only when
// every corner has an actor; afterwards m_values.corners holds the four choices.
//
// Controls by id (the widgets' object names): 1042 the corner list ("Front left", "Front right",
// "Rear left", "Rear right"), 2003 the actor name, 2005 "&Steerable", 2004 a hidden "..." button,
// 1 "&Done", 2 "&Cancel"; labels "&Wheel:" and "Actor:" in a group box "Properties". What the
// controls do lives in WheelsDialogValues (app/gamedata/VrakkTools.h).
#pragma once

#include "app/gamedata/VrakkTools.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The dialog and its controls by id (their object names).
enum Vrakk2WheelsControl : int {
    kWheelsTemplate = 526,
    kWheelsCorner = 1042,
    kWheelsActorName = 2003,
    kWheelsBrowse = 2004,
    kWheelsSteerable = 2005,
};

class CVrakk2WheelsDialog : public QDialog
{
    Q_OBJECT

public:
    // sceneRoot must not be null: actor names are looked up below it.
    explicit CVrakk2WheelsDialog(ts_actor* sceneRoot, QWidget* parent = nullptr);

    WheelsDialogValues m_values;

    // Values into the controls (save false) or the controls into the values (save true).
    void DoDataExchange(bool save);

public slots:
    // The corner list changed: the shown corner is stored and the selected one shown. A name that
    // matches no actor is reported ("Error!") and the list goes back to the shown corner.
    void OnSelchangeWheel();
    // The name was edited: it is looked up at the next corner change or at Done.
    void OnChangeActorName();
    // Stores the shown corner, then closes when all four corners have an actor, else reports
    // "Missing wheel actor!" ("Error") and stays open.
    void OnOK();
    void accept() override { OnOK(); }

private:
    QComboBox* m_wheel;
    QLineEdit* m_actorName;
    QCheckBox* m_steerable;
    // Set while the values are written into the controls, whose change signals then mean nothing.
    bool m_loading = false;
};
