// CSelectTextureDialog: the list and preview over TextureChoice.
#include "app/dialogs/SelectTextureDialog.h"

#include "app/dialogs/BitmapQImage.h"
#include "app/dialogs/DialogFields.h"
#include "app/document/ScreenDepth.h"
#include "app/glue/Previews.h"
#include "app/tools/TextureChoice.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cassert>

namespace {

// The preview label is this size on both sides, and OnCurrentRowChanged asks
// CreateBitmapFromPixelmap for a bitmap of the same size, so the picture fills the label exactly.
constexpr int kPreviewSize = 140;
constexpr int kIdentifierWidth = 120;
constexpr int kSizeWidth = 50;

} // namespace

CSelectTextureDialog::CSelectTextureDialog(QWidget* parent, int kind)
    : QDialog(parent), m_kind(kind)
{
    // This is checked only in debug builds; RunTableSelection passes its own parent straight
    // through, so its callers supply the parent.
    assert(parent != nullptr && "The texture selection dialog needs a parent");
    setWindowTitle(QString::fromLatin1(SelectTextureCaption(kind)));
    setModal(true);

    m_list = new QTreeWidget(this);
    // With kSelectTextureList at 1165 the name becomes "list1165".
    m_list->setObjectName(QStringLiteral("list%1").arg(kSelectTextureList));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels(
        {QStringLiteral("Identifier"), QStringLiteral("Width"), QStringLiteral("Height")});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft);
    m_list->setColumnWidth(0, kIdentifierWidth);
    m_list->setColumnWidth(1, kSizeWidth);
    m_list->setColumnWidth(2, kSizeWidth);
    // Rows appear in the order ListTextureRows returns them; for a kind with no rows the list
    // stays empty and Selected() stays null even after OK.
    for (const TextureRow& row : ListTextureRows(kind)) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::fromStdString(row.identifier));
        item->setText(1, QString::fromStdString(row.width));
        item->setText(2, QString::fromStdString(row.height));
        // The engine's pixelmap pointer rides in column 0's user data as an untyped pointer, so
        // OnCurrentRowChanged gets it back from the item itself without a separate table indexed
        // by row.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(row.pixelmap)));
    }
    // Only a change of current item sets the selection, so until the user picks a row OK returns
    // null.
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            &CSelectTextureDialog::OnCurrentRowChanged);

    auto* previewBox = new QGroupBox(QStringLiteral("Preview"), this);
    m_preview = new QLabel(previewBox);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setFixedSize(kPreviewSize, kPreviewSize);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->addWidget(m_preview);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok%1").arg(kOkButton));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel%1").arg(kCancelButton));
    cancel->setAutoDefault(false);
    // Cancel goes to the overridden reject, not QDialog's, so the chosen pixelmap is cleared
    // before the dialog closes.
    connect(cancel, &QPushButton::clicked, this, &CSelectTextureDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(previewBox);
    // The stretch keeps the preview at the top and pushes OK and Cancel to the bottom of the right
    // column.
    right->addStretch(1);
    right->addWidget(ok);
    right->addWidget(cancel);
    auto* layout = new QHBoxLayout(this);
    // Stretch factor 1 gives the list all the extra width on resize, while the right column keeps
    // its natural size.
    layout->addWidget(m_list, 1);
    layout->addLayout(right);
}

void CSelectTextureDialog::OnCurrentRowChanged()
{
    QTreeWidgetItem* item = m_list->currentItem();
    // With no current item, for example while the list is being cleared, the previous choice and
    // preview are kept.
    if (item == nullptr)
        return;
    m_selected = static_cast<ts_pixelmap*>(item->data(0, Qt::UserRole).value<void*>());
    // The bitmap is made at the screen's colour depth; a null result clears the preview to an
    // empty pixmap, while m_selected still holds the row's pixelmap.
    std::unique_ptr<BitmapImage> bitmap =
        CreateBitmapFromPixelmap(m_selected, kPreviewSize, kPreviewSize, GetScreenColourDepth(), 0);
    m_preview->setPixmap(bitmap != nullptr ? QPixmap::fromImage(QImageFromBitmap(*bitmap))
                                           : QPixmap());
}

QImage CSelectTextureDialog::PreviewImage() const
{
    // Before any row is chosen the label holds no pixmap, so this converts a null pixmap and
    // returns a null image.
    return m_preview->pixmap().toImage();
}

void CSelectTextureDialog::reject()
{
    // Clearing first means that Selected() after Cancel is null whatever row was highlighted.
    m_selected = nullptr;
    QDialog::reject();
}
