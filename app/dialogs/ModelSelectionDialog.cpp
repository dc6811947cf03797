// The model selection dialog (see the header).
#include "app/dialogs/ModelSelectionDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The preview's picture as the screen shows it (16-bit RGB 565 or 8-bit with a palette).
QImage ImageOf(const BitmapImage& bitmap)
{
    const int w = bitmap.width, h = bitmap.height;
    if (w == 0 || h == 0)
        return QImage();
    if (bitmap.bits == 16 && bitmap.rows.size() >= size_t(w) * h * 2)
        return QImage(bitmap.rows.data(), w, h, w * 2, QImage::Format_RGB16).copy();
    if (bitmap.bits == 8 && bitmap.rows.size() >= size_t(w) * h) {
        QImage image(bitmap.rows.data(), w, h, w, QImage::Format_Indexed8);
        QList<QRgb> table(256, 0xFF000000u);
        for (size_t i = 0; i < bitmap.palette.size() && i < 256; i++)
            table[qsizetype(i)] = 0xFF000000u | bitmap.palette[i];
        image.setColorTable(table);
        return image.copy();
    }
    return QImage();
}

constexpr int kModelRole = Qt::UserRole;

} // namespace

CModelSelectionDialog::CModelSelectionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("339"));
    setWindowTitle(QStringLiteral("Select a model..."));

    m_list = WithId(new QListWidget(this), 1578);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSortingEnabled(false);
    m_picture = WithId(new QLabel(this), 1579);
    m_picture->setFixedSize(kModelPreviewSize + 4, kModelPreviewSize + 4);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    m_ok = AddDialogButton(buttons, "OK", 1, QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    AddDialogButton(buttons, "Cancel", 2, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CModelSelectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CModelSelectionDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(m_picture);
    side->addWidget(buttons);
    side->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(side);

    connect(m_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current, QListWidgetItem*) { OnItemChanged(current); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CModelSelectionDialog::OnDoubleClick);

    m_timer = new QTimer(this);
    m_timer->setInterval(kModelPreviewTickMs);
    connect(m_timer, &QTimer::timeout, this, &CModelSelectionDialog::OnPreviewTimer);
    OnInitDialog();
}

bool CModelSelectionDialog::OnInitDialog()
{
    for (const ModelListEntry& entry : ListSelectableModels())
        AddModelToList(entry);
    m_timer->start();
    return true;
}

CModelSelectionDialog::~CModelSelectionDialog()
{
    m_timer->stop();
}

ts_model* CModelSelectionDialog::Run(QWidget* parent)
{
    CModelSelectionDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return dialog.GetChosenModel();
}

void CModelSelectionDialog::AddModelToList(const ModelListEntry& entry)
{
    auto* item = new QListWidgetItem(QString::fromStdString(entry.text), m_list);
    item->setData(kModelRole, QVariant::fromValue(static_cast<void*>(entry.model)));
}

void CModelSelectionDialog::OnItemChanged(QListWidgetItem* item)
{
    if (item == nullptr)
        return;
    m_preview.Choose(static_cast<ts_model*>(item->data(kModelRole).value<void*>()));
    m_ok->setEnabled(m_preview.GetChosenModel() != nullptr);
    ShowPreview();
}

void CModelSelectionDialog::OnPreviewTimer()
{
    if (m_preview.GetChosenModel() == nullptr)
        return;
    m_preview.Tick();
    ShowPreview();
}

void CModelSelectionDialog::OnDoubleClick(QListWidgetItem* item)
{
    if (item == nullptr || !item->isSelected())
        return;
    m_preview.Choose(static_cast<ts_model*>(item->data(kModelRole).value<void*>()));
    m_preview.Release();
    m_picture->clear();
    accept();
}

void CModelSelectionDialog::ShowPreview()
{
    const BitmapImage* bitmap = m_preview.GetBitmap();
    if (bitmap == nullptr) {
        m_picture->clear();
        return;
    }
    m_picture->setPixmap(QPixmap::fromImage(ImageOf(*bitmap)));
}

void CModelSelectionDialog::accept()
{
    if (m_preview.GetChosenModel() == nullptr)
        return;
    m_timer->stop();
    QDialog::accept();
}

void CModelSelectionDialog::reject()
{
    m_timer->stop();
    QDialog::reject();
}
