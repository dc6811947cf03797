// The model selection dialog (see the header).
#include "app/dialogs/ModelSelectionDialog.h"

#include "app/dialogs/BitmapQImage.h"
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

// The role under which each list item keeps its model pointer, stored as void*.
constexpr int kModelRole = Qt::UserRole;

} // namespace

CModelSelectionDialog::CModelSelectionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kModelSelectionTemplate));
    setWindowTitle(QStringLiteral("Select a model..."));

    m_list = WithId(new QListWidget(this), kModelSelectionList);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting is off, so the list keeps the order that ListSelectableModels gives.
    m_list->setSortingEnabled(false);
    m_picture = WithId(new QLabel(this), kModelSelectionPicture);
    // The picture is 4 pixels larger than the preview in each direction, which leaves room for the
    // frame around it.
    m_picture->setFixedSize(kModelPreviewSize + 4, kModelPreviewSize + 4);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    m_ok = AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    // OK stays disabled until the current item carries a non-null model.
    m_ok->setEnabled(false);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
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

    // The timer advances the preview while the dialog is open; OnInitDialog starts it, and accept,
    // reject and the destructor stop it.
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

// Returns null after Cancel, and otherwise the model that was chosen last.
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
    // A null current item, as when the list loses its current item, keeps the previous choice.
    if (item == nullptr)
        return;
    m_preview.Choose(static_cast<ts_model*>(item->data(kModelRole).value<void*>()));
    // An entry whose model is null leaves OK disabled.
    m_ok->setEnabled(m_preview.GetChosenModel() != nullptr);
    ShowPreview();
}

void CModelSelectionDialog::OnPreviewTimer()
{
    // Without a chosen model the preview is neither advanced nor redrawn.
    if (m_preview.GetChosenModel() == nullptr)
        return;
    m_preview.Tick();
    ShowPreview();
}

void CModelSelectionDialog::OnDoubleClick(QListWidgetItem* item)
{
    // The double-clicked item must be selected. Its model is chosen, the preview is released and
    // the picture cleared before accept, which still refuses a null model and leaves the dialog
    // open.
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
    // With no bitmap the picture is cleared; a bitmap without a palette is drawn with black.
    if (bitmap == nullptr) {
        m_picture->clear();
        return;
    }
    m_picture->setPixmap(QPixmap::fromImage(QImageFromBitmap(*bitmap, MissingPalette::Black)));
}

void CModelSelectionDialog::accept()
{
    // Refuses to close without a chosen model, whichever path calls it.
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
