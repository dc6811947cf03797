/*
 * Builds the Texture page and routes each button to a handler that changes the material at once.
 * ObjectToControls clears the thumbnail, shows the large thumbnail only when the material has a
 * colour map, and fills the identifier, file, texture name and selectable mark. The select, clear
 * and load handlers notify the document and refill the page only when a change was made. Renaming
 * goes through the document when there is one. ControlsToObject carries only the selectable mark.
 */
#include "app/dialogs/MaterialPropertiesTexturePage.h"

#include "app/dialogs/PixelmapViewDialog.h"
#include "app/dialogs/SelectionDialogRunners.h"
#include "app/dialogs/SheetPictures.h"
#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/tools/MaterialEditorModel.h"
#include "app/tools/MaterialPropertiesValues.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The thumbnail is a square of this many pixels on each side.
constexpr int kThumbnailSize = 60;

void Tell(const char* text)
{
    platform::Ui().messageBox->Show(text, std::string(), platform::kMbOkExclamation);
}

} // namespace

CMaterialPropertiesTexturePage::CMaterialPropertiesTexturePage(CMaterialObject* material,
                                                               CTrellikDoc* document,
                                                               QWidget* parent)
    : CBasePropertiesPage(kMaterialTexturePageTemplate, QStringLiteral("Texture"), Refill::Always,
                          parent),
      m_material(material), m_document(document)
{
    auto* form = new QFormLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(MakeEdit(kMaterialIdentifierBox, Live::No));
    QPushButton* set = MakeButton(kMaterialSetNameButton, QStringLiteral("Set"));
    nameRow->addWidget(set);
    form->addRow(QStringLiteral("Identifier"), nameRow);
    form->addRow(QStringLiteral("File"), MakeReadOnlyEdit(kMaterialFileBox));
    form->addRow(QStringLiteral("Texture"), MakeReadOnlyEdit(kMaterialTextureBox));
    QCheckBox* selectable =
        MakeCheck(kMaterialSelectableCheck, QStringLiteral("Selectable"), Live::Yes);

    auto* buttons = new QGridLayout;
    // Each entry ties a button id and caption to a member handler, so the four buttons are made
    // and connected in one loop and laid left to right in row 0.
    const struct
    {
        int id;
        const char* text;
        void (CMaterialPropertiesTexturePage::*handler)();
    } kButtons[] = {
        {kMaterialSelectTextureButton, "Select...",
         &CMaterialPropertiesTexturePage::OnSelectTexture},
        {kMaterialClearTextureButton, "Clear", &CMaterialPropertiesTexturePage::OnClearTexture},
        {kMaterialViewTextureButton, "View...", &CMaterialPropertiesTexturePage::OnViewTexture},
        {kMaterialLoadTextureButton, "Load...", &CMaterialPropertiesTexturePage::OnLoadTexture},
    };
    int column = 0;
    for (const auto& b : kButtons) {
        QPushButton* button = MakeButton(b.id, QString::fromLatin1(b.text));
        connect(button, &QPushButton::clicked, this, b.handler);
        buttons->addWidget(button, 0, column++);
    }
    connect(set, &QPushButton::clicked, this, &CMaterialPropertiesTexturePage::OnSetName);

    auto* top = new QHBoxLayout;
    top->addWidget(MakePicture(kMaterialThumbnailPicture, kThumbnailSize, kThumbnailSize));
    top->addLayout(form);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(selectable);
    layout->addLayout(buttons);
    layout->addStretch();
}

void CMaterialPropertiesTexturePage::SetMaterial(CMaterialObject* material)
{
    m_material = material;
    Retarget();
}

void CMaterialPropertiesTexturePage::ObjectToControls()
{
    auto* picture = qobject_cast<QLabel*>(GetDlgItem(kMaterialThumbnailPicture));
    // Cleared first so that a material without a colour map, or no material at all, shows no stale
    // picture.
    if (picture != nullptr)
        picture->clear();
    const ts_material* m = m_material != nullptr ? m_material->GetMaterial() : nullptr;
    // Without a material object, the text controls keep their old text and only the picture is
    // cleared.
    if (m_material == nullptr)
        return;
    if (m != nullptr && m->colour_map != nullptr && picture != nullptr)
        if (const BitmapImage* thumbnail = m_material->GetLargeThumbnail())
            picture->setPixmap(PixmapOfBitmap(*thumbnail));
    const char* name = m_material->GetName();
    SetStringItem(kMaterialIdentifierBox, name != nullptr ? name : "");
    const char* file = m_material->GetFileName();
    SetStringItem(kMaterialFileBox, file != nullptr ? file : "");
    const char* texture =
        m != nullptr && m->colour_map != nullptr ? m->colour_map->identifier : kNoTextureName;
    SetStringItem(kMaterialTextureBox, texture != nullptr ? texture : "");
    // The selectable mark is shown through bit 1 of a one-byte value.
    SetFlagItem(kMaterialSelectableCheck, 1, uint8_t(m_material->GetSelectable()));
}

void CMaterialPropertiesTexturePage::ControlsToObject()
{
    if (m_material == nullptr)
        return;
    // Starting from the current mark means GetFlagItem changes only bit 1 before it is written
    // back.
    uint8_t selectable = uint8_t(m_material->GetSelectable());
    GetFlagItem(kMaterialSelectableCheck, 1, selectable);
    m_material->SetSelectable(selectable);
}

void CMaterialPropertiesTexturePage::NotifyDocument()
{
    NotifyMaterialChanged(m_material, m_document);
}

void CMaterialPropertiesTexturePage::OnSelectTexture()
{
    if (m_material == nullptr)
        return;
    // The pixelmap tabs of the document's tree; without a document, one empty "General" tab.
    CPixelmapObject* root = m_document != nullptr ? m_document->GetPixelmapRoot() : nullptr;
    // A null result means nothing was chosen, and the material stays as it was.
    CPixelmapObject* chosen =
        RunPixelmapSelection(root, m_document, this, WithoutRunner::RunDialog);
    if (chosen == nullptr)
        return;
    m_material->SetColourMap(chosen);
    NotifyDocument();
    FillControls();
}

void CMaterialPropertiesTexturePage::OnClearTexture()
{
    // When ClearMaterialTexture returns false, the page neither notifies the document nor refills.
    if (!ClearMaterialTexture(m_material))
        return;
    NotifyDocument();
    FillControls();
}

void CMaterialPropertiesTexturePage::OnViewTexture()
{
    if (m_material == nullptr || m_material->GetMaterial() == nullptr) {
        Tell(kNoMaterialSelected);
        return;
    }
    ts_pixelmap* map = m_material->GetMaterial()->colour_map;
    if (map == nullptr) {
        Tell(kNoPixelmapForMaterial);
        return;
    }
    // The viewer runs modally over the material's own colour map.
    CPixelmapViewDialog view(map, this);
    view.exec();
}

void CMaterialPropertiesTexturePage::OnSetName()
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kMaterialIdentifierBox));
    if (m_material == nullptr || edit == nullptr)
        return;
    const std::string name = edit->text().toStdString();
    // With a document, the rename goes through it so that its views can hear of the new name;
    // without one, only the material's name changes.
    if (m_document != nullptr)
        m_document->RenameMaterial(m_material, name.c_str());
    else
        m_material->SetName(name.c_str());
}

void CMaterialPropertiesTexturePage::OnLoadTexture()
{
    if (m_material == nullptr)
        return;
    platform::FileDialogRequest request;
    request.filter = kTextureFileFilter;
    request.defaultExtension = kTextureFileExtension;
    const platform::FileDialogResult result = platform::Ui().fileDialog->Show(request);
    if (!result.accepted || result.paths.empty())
        return;
    // A zero result means nothing was loaded, and the page is left as it was.
    if (LoadMaterialTexture(m_material, m_document, result.paths.front()) == 0)
        return;
    NotifyDocument();
    FillControls();
}
