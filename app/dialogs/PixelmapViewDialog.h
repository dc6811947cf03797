// CPixelmapViewDialog: the modal "Pixelmap Information" dialog: a pixelmap drawn at 256 x 256
// with its size, depth, kind and channel structure named by its type. OK closes it.
#pragma once

#include "tessera.h"

#include <QDialog>

inline constexpr unsigned kPixelmapViewTemplate = 237;
inline constexpr int kPixelmapViewSizeBox = 1204;
inline constexpr int kPixelmapViewDepthBox = 1205;
inline constexpr int kPixelmapViewKindBox = 1206;
inline constexpr int kPixelmapViewChannelsBox = 1207;
inline constexpr int kPixelmapViewPicture = 1514;
inline constexpr int kPixelmapViewSize = 256;

class CPixelmapViewDialog : public QDialog
{
    Q_OBJECT

public:
    // pixelmap: shown (not owned; must not be null).
    explicit CPixelmapViewDialog(ts_pixelmap* pixelmap, QWidget* parent = nullptr);

    // Fills the texts and the picture from the pixelmap.
    void OnInitDialog();

private:
    ts_pixelmap* m_pixelmap;
};
