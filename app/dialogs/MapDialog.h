// "Track Map" (template 528): the options of a track map image. OK reads the controls into
// m_options and closes; Cancel closes.
//
// Controls by id (the widgets' object names): 1042 the resolution ("640x480", "640x400",
// "320x200"), 2006 the depth ("16bit", "8bit"), 2007 the rotation ("0", "90", "180", "270"
// degrees; collected, not used by the map), 2008 the output pixelmap file name ("map.pix" in the
// current folder at first), 2009 "Browse..." (chooses the output file through the file dialog),
// 1 OK and 2 Cancel.
#pragma once

#include "app/gamedata/TrackMap.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

// The dialog and its controls by id (their object names).
enum MapControl : int {
    kMapTemplate = 528,
    kMapResolutionList = 1042,
    kMapDepthList = 2006,
    kMapRotationList = 2007,
    kMapFileName = 2008,
    kMapBrowse = 2009,
};

class CMapDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CMapDialog(QWidget* parent = nullptr);
    // Releases the file name (with the options), then the dialog.
    ~CMapDialog() override;

    MapOptions m_options;

    // Values into the controls (save false) or the controls into the values (save true).
    void DoDataExchange(bool save);

public slots:
    // Chooses the output file through the file dialog ("Browse...").
    void OnBrowse();
    // Reads the controls into m_options and closes the dialog with OK.
    void OnOK();
    void accept() override { OnOK(); }

private:
    QComboBox* m_resolution;
    QComboBox* m_depth;
    QComboBox* m_rotation;
    QLineEdit* m_fileName;
};
