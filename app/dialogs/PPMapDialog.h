// "Map options..." (template 551): the map image's ignored materials, rotation and zoom, edited in
// the preprocess settings record. The values are copied on construction and stored back only by
// OK; Cancel leaves the record as it was, names added included. Nothing here touches the registry.
//
// Controls by id (the widgets' object names): in the group "Ignore materials...", 2075 the list
// view (one column "Materials", 512 wide), 2033 "&Add..." (a name asked with the text input) and
// 2034 "&Remove" (the first selected name, else the last); 1042 "Rotate map by:" with the entries
// 0, 90, 180 and 270 "degrees" (a stored rotation that is none of them opens at 0); 2086 "&Zoom
// out by:" in "percent" (the map buffer times 100); 1 OK and 2 Cancel. A list holds at most 255
// names; a zoom that is not a number is refused with a box and the dialog stays open.
#pragma once

#include "app/preprocess/PreprocessOptionValues.h"

#include <QDialog>

class PreprocessNameList;
class QComboBox;
class QLineEdit;

// The dialog and its controls by id (their object names).
enum PPMapControl : int {
    kPPMapTemplate = 551,
    kPPMapIgnoreList = 2075,
    kPPMapRotation = 1042,
    kPPMapZoom = 2086,
};

class CPPMapDialog : public QDialog
{
    Q_OBJECT

public:
    // Both must be given.
    CPPMapDialog(QWidget* parent, PreprocessSettings* record);

    MapOptionValues m_values;

public slots:
    void OnAdd();
    void OnRemove();
    void OnOK();

private:
    PreprocessSettings* m_record;
    PreprocessNameList* m_ignores;
    QComboBox* m_rotation;
    QLineEdit* m_zoom;
};
