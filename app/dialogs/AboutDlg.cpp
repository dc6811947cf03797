/*
 * Builds the about box: an icon with the product lines, a group of two read-only fields, then an
 * OK button. The fields take constant object names so they can be found by name. The constructor
 * fills them at once through OnInitDialog, which takes both texts from a single MakeAboutBoxTexts
 * call.
 */
#include "app/dialogs/AboutDlg.h"

#include "app/document/AboutBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 32;

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About Trellik"));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    auto* icon = new QLabel;
    // The style's standard computer icon is drawn at kIconSize square, which is 32 x 32 pixels.
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(kIconSize, kIconSize));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* product = new QLabel(QStringLiteral("Quorvel II"));
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    texts->addWidget(product);
    texts->addWidget(new QLabel(tr("Trellik, the editor of the game's cars, tracks and peds")));
    head->addLayout(texts, 1);
    layout->addLayout(head);

    auto* group = new QGroupBox(tr("This computer"));
    auto* form = new QFormLayout(group);
    m_memory = new QLineEdit;
    m_memory->setObjectName(QString::fromLatin1(kMemoryField));
    m_memory->setReadOnly(true);
    m_disk = new QLineEdit;
    m_disk->setObjectName(QString::fromLatin1(kDiskField));
    m_disk->setReadOnly(true);
    form->addRow(tr("Memory:"), m_memory);
    form->addRow(tr("Disk space:"), m_disk);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // This call comes last, after both fields exist, because it writes into them.
    OnInitDialog();
}

bool CAboutDlg::OnInitDialog()
{
    const AboutBoxTexts texts = MakeAboutBoxTexts();
    m_memory->setText(QString::fromStdString(texts.memory));
    m_disk->setText(QString::fromStdString(texts.disk));
    return true;
}
