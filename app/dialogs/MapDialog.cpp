// "Track Map" (see the header).
#include "app/dialogs/MapDialog.h"

#include "app/dialogs/DialogFields.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The title, filter and extension are passed unchanged to the platform file dialog by OnBrowse;
// the filter holds pipe-separated description and pattern pairs and ends with a double pipe.
constexpr const char* kBrowseTitle = "Save track map as...";
constexpr const char* kBrowseFilter = "Pixelmap Files (*.pix)|*.pix||";
constexpr const char* kBrowseExtension = "pix";

// Entry i holds texts[i], so a combo box's current index is the position in the text table. The
// object name is the decimal id, which lets a control be found by its id. count must not exceed
// the length of texts.
QComboBox* List(int id, const char* const* texts, int count, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::number(id));
    for (int i = 0; i < count; ++i)
        list->addItem(QString::fromUtf8(texts[i]));
    return list;
}

} // namespace

CMapDialog::CMapDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kMapTemplate));
    setWindowTitle(QStringLiteral("Track Map"));
    m_resolution = List(kMapResolutionList, kMapResolutionTexts, kMapResolutionCount, this);
    m_depth = List(kMapDepthList, kMapDepthTexts, kMapDepthCount, this);
    m_rotation = List(kMapRotationList, kMapRotationTexts, kMapRotationCount, this);
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QString::number(kMapFileName));
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QString::number(kMapBrowse));
    // Without auto-default, Browse does not become the default button when it has focus, so Enter
    // in the file name field still presses OK.
    browse->setAutoDefault(false);
    auto* file = new QHBoxLayout;
    file->addWidget(m_fileName);
    file->addWidget(browse);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Resolution:"), m_resolution);
    form->addRow(QStringLiteral("Depth:"), m_depth);
    form->addRow(QStringLiteral("Rotation:"), m_rotation);
    form->addRow(QStringLiteral("Output file:"), file);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    // Accepted goes through OnOK rather than straight to QDialog::accept, so the controls are read
    // into m_options before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CMapDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMapDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CMapDialog::OnBrowse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // This runs last because it writes into the widgets made above; it shows the values m_options
    // holds at construction.
    DoDataExchange(false);
}

CMapDialog::~CMapDialog() = default;

// Choices are stored as combo indices in the order of the text tables. The file name goes through
// std::string as UTF-8 in both directions.
void CMapDialog::DoDataExchange(bool save)
{
    if (save) {
        m_options.resolutionChoice = m_resolution->currentIndex();
        m_options.depthChoice = m_depth->currentIndex();
        m_options.rotationChoice = m_rotation->currentIndex();
        m_options.outputFileName = m_fileName->text().toStdString();
        return;
    }
    m_resolution->setCurrentIndex(m_options.resolutionChoice);
    m_depth->setCurrentIndex(m_options.depthChoice);
    m_rotation->setCurrentIndex(m_options.rotationChoice);
    m_fileName->setText(QString::fromStdString(m_options.outputFileName));
}

void CMapDialog::OnBrowse()
{
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogMode::Save;
    request.title = kBrowseTitle;
    request.filter = kBrowseFilter;
    request.defaultExtension = kBrowseExtension;
    request.initialName = m_fileName->text().toStdString();
    // The current field text is the initial name. On cancel or an empty path list the field keeps
    // its text; otherwise it takes the first path.
    const platform::FileDialogResult result = platform::Ui().fileDialog->Show(request);
    if (result.accepted && !result.paths.empty())
        m_fileName->setText(QString::fromStdString(result.paths.front()));
}

// The header's accept override calls OnOK, so this calls QDialog::accept explicitly; calling
// accept() here would loop back into OnOK.
void CMapDialog::OnOK()
{
    DoDataExchange(true);
    QDialog::accept();
}
