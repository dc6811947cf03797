/*
 * Builds the "Pixelmap" property page and moves one item's data between it and its controls.
 * ObjectToControls fills the picture and the three boxes from m_item. ControlsToObject writes the
 * identifier box back as the item's name, and NotifyDocument then tells the document. OnApply runs
 * those two in that order, so the views hear of the change only after the rename is made. Controls
 * are looked up again by id through GetDlgItem, so the ids passed to the Make... calls here must
 * stay the same as the ones used later.
 */
#include "app/dialogs/PixelmapPropertiesPixelmapPage.h"

#include "app/dialogs/PixelmapViewDialog.h"
#include "app/dialogs/SheetPictures.h"
#include "app/document/PixelmapObject.h"
#include "app/document/TrellikDoc.h"
#include "app/tools/ObjectPropertiesValues.h"
#include "platform/Ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPixelmapPropertiesPixelmapPage::CPixelmapPropertiesPixelmapPage(CPixelmapObject* item,
                                                                 CTrellikDoc* document,
                                                                 QWidget* parent)
    : CBasePropertiesPage(kPixelmapPageTemplate, QStringLiteral("Pixelmap"), Refill::Always,
                          parent),
      m_item(item), m_document(document)
{
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Identifier"), MakeEdit(kPixelmapIdentifierBox, Live::No));
    form->addRow(QStringLiteral("File"), MakeReadOnlyEdit(kPixelmapFileBox));
    form->addRow(QStringLiteral("Type"), MakeReadOnlyEdit(kPixelmapTypeBox));
    QPushButton* apply = MakeButton(kPixelmapApplyButton, QStringLiteral("Apply"));
    QPushButton* view = MakeButton(kPixelmapViewButton, QStringLiteral("View Fully..."));
    connect(apply, &QPushButton::clicked, this, &CPixelmapPropertiesPixelmapPage::OnApply);
    connect(view, &QPushButton::clicked, this, &CPixelmapPropertiesPixelmapPage::OnViewFully);
    auto* top = new QHBoxLayout;
    top->addWidget(MakePicture(kPixelmapPicture, kPixelmapPictureSize, kPixelmapPictureSize));
    top->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(view);
    buttons->addStretch();
    buttons->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addStretch();
}

// m_item is set before Retarget runs, so Retarget sees the new item.
void CPixelmapPropertiesPixelmapPage::SetPixelmap(CPixelmapObject* item)
{
    m_item = item;
    Retarget();
}

void CPixelmapPropertiesPixelmapPage::ObjectToControls()
{
    // The picture is cleared first, so with no item it is left empty instead of showing the
    // previous item's pixelmap.
    auto* picture = qobject_cast<QLabel*>(GetDlgItem(kPixelmapPicture));
    if (picture != nullptr)
        picture->clear();
    // With no item only the picture is reset; the text boxes keep whatever they showed before.
    if (m_item == nullptr)
        return;
    if (picture != nullptr)
        picture->setPixmap(
            PixmapOfPixelmap(m_item->GetPixelmap(), kPixelmapPictureSize, kPixelmapPictureSize));
    SetStringItem(kPixelmapIdentifierBox, IdentifierText(m_item->GetName()).c_str());
    const char* file = m_item->GetFileName();
    // An item with no file name shows kNoFileNameText instead of an empty box.
    SetStringItem(kPixelmapFileBox, file != nullptr ? file : kNoFileNameText);
    const ts_pixelmap* pixelmap = m_item->GetPixelmap();
    // When the item has no pixelmap, -1 is passed to PixelmapTypeNamesOf in place of a type.
    SetStringItem(kPixelmapTypeBox,
                  PixelmapTypeNamesOf(pixelmap != nullptr ? pixelmap->type : -1).pageName);
}

void CPixelmapPropertiesPixelmapPage::ControlsToObject()
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kPixelmapIdentifierBox));
    // Nothing is written when there is no item or the identifier control is not a QLineEdit.
    if (m_item == nullptr || edit == nullptr)
        return;
    m_item->SetName(edit->text().toStdString().c_str());
}

void CPixelmapPropertiesPixelmapPage::NotifyDocument()
{
    // Without a document the rename still stands, but no view is told of it.
    if (m_document != nullptr)
        m_document->UpdateAllViews(nullptr, Hint::PixelmapPropertiesApplied, m_item);
}

void CPixelmapPropertiesPixelmapPage::OnApply()
{
    ControlsToObject();
    NotifyDocument();
}

void CPixelmapPropertiesPixelmapPage::OnViewFully()
{
    // A null item is handled the same way as an item with no pixelmap.
    ts_pixelmap* pixelmap = m_item != nullptr ? m_item->GetPixelmap() : nullptr;
    if (pixelmap == nullptr) {
        platform::Ui().messageBox->Show(kNoPixelmapToView, std::string(),
                                        platform::kMbOkExclamation);
        return;
    }
    // The dialog lives on the stack; exec blocks until it is closed.
    CPixelmapViewDialog view(pixelmap, this);
    view.exec();
}
