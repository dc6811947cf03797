// CSelectTextureDialog: the modal chooser of a pixelmap registered with the engine, a texture
// (kind 0) or a shade table (kind 1); kind 2 (blend tables) lists nothing. The list shows each
// pixelmap's identifier, width and height (see TextureChoice.h for the order); selecting a row
// shows a 140 x 140 preview of it. After OK the caller reads Selected(); Cancel leaves it null.
// Controls carry the original numbers as object names: "list1165", "preview", "ok1", "cancel2".
#pragma once

#include "tessera.h"

#include <QDialog>

class QLabel;
class QTreeWidget;

// The list by id (its object name is the id after "list").
enum SelectTextureControl : int {
    kSelectTextureList = 1165,
};

class CSelectTextureDialog : public QDialog
{
    Q_OBJECT

public:
    // The parent must not be null.
    CSelectTextureDialog(QWidget* parent, int kind);

    int GetKind() const { return m_kind; }
    // The chosen pixelmap (the engine's), or null.
    ts_pixelmap* Selected() const { return m_selected; }
    // The preview's image (null before a row is selected).
    QImage PreviewImage() const;

public slots:
    void reject() override;

private:
    void OnCurrentRowChanged();

    int m_kind;
    ts_pixelmap* m_selected = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_preview = nullptr;
};
