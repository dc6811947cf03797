// "Smashable materials options..." (template 550): the names of the smashable materials, edited
// in the preprocess settings record. The names are copied on construction and stored back only by
// OK; Cancel leaves the record as it was, names added included. Nothing here touches the registry.
//
// Controls by id (the widgets' object names): 1420 the list view (one column "Materials", 512
// wide), 2033 "&Add..." (a name asked with the text input; at most 255 names) and 2034 "&Remove"
// (the first selected name, else the last), 1 OK and 2 Cancel.
#pragma once

#include "app/preprocess/PreprocessSettings.h"

#include <QDialog>

#include <string>
#include <vector>

class PreprocessNameList;

// The dialog and its controls by id (their object names).
enum PPSmashControl : int {
    kPPSmashTemplate = 550,
    kPPSmashList = 1420,
};

class CPPSmashDialog : public QDialog
{
    Q_OBJECT

public:
    // Both must be given.
    CPPSmashDialog(QWidget* parent, PreprocessSettings* record);

    std::vector<std::string> m_names;

public slots:
    void OnAdd();
    void OnRemove();
    void OnOK();

private:
    PreprocessSettings* m_record;
    PreprocessNameList* m_list;
};
