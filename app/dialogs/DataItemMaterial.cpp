// CDataItemMaterial: the material and pixelmap name editor of the data page (see the header).
#include "app/dialogs/DataItemMaterial.h"

#include "app/dialogs/SelectionDialogRunners.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/TrellikDoc.h"
#include "app/gamedata/DataTypeCode.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

CDataItemMaterial::CDataItemMaterial(CTrellikDoc& document, CDataPage* page, uint32_t type)
    : DataItemWidget(page, DataEditorKind::Material), m_document(document), m_type(type)
{
    // The template number becomes the object name, as for every control below.
    setObjectName(QString::number(kMaterialEditorTemplate));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kMaterialEditorName));
    m_edit->setMinimumWidth(120);
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_browse->setObjectName(QString::number(kMaterialEditorBrowse));
    // Keeping Browse from becoming the default means Enter in the edit box does not open a
    // selection dialog.
    m_browse->setAutoDefault(false);
    connect(m_browse, &QPushButton::clicked, this, &CDataItemMaterial::OnBrowse);
    m_picture = new QFrame(this);
    m_picture->setObjectName(QString::number(kMaterialEditorPicture));
    m_picture->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_picture->setFixedSize(20, 20);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_edit);
    layout->addWidget(m_browse);
    layout->addWidget(m_picture);
    layout->addWidget(MakeOkButton());
    // Focus given to the editor goes to the edit box.
    setFocusProxy(m_edit);
}

void CDataItemMaterial::LoadControls()
{
    m_edit->setText(QString::fromStdString(m_value.text));
    // Selecting everything means typing replaces the name rather than adding to it.
    m_edit->selectAll();
}

bool CDataItemMaterial::TakeControls()
{
    // Any text is accepted, empty included; nothing checks that the name exists.
    m_value.text = m_edit->text().toStdString();
    return true;
}

void CDataItemMaterial::OnBrowse()
{
    const char* identifier = nullptr;
    // The dialog runs its own event loop: the page may close this editor meanwhile.
    QPointer<CDataItemMaterial> self(this);
    // The kind byte picks the dialog: material names get the material chooser and pixelmap names
    // the pixelmap chooser. Any other kind does nothing.
    switch (DataKind(m_type)) {
    case kKindMaterialName: {
        CMaterialObject* chosen =
            RunMaterialSelection(m_document.GetMaterialRoot(), m_document, this);
        // self is tested first, because the editor may have been deleted while the dialog ran; a
        // cancelled choice or an object without a material also changes nothing.
        if (!self || chosen == nullptr || chosen->GetMaterial() == nullptr)
            return;
        identifier = chosen->GetMaterial()->identifier;
        break;
    }
    case kKindPixelmapName: {
        CPixelmapObject* chosen =
            RunPixelmapSelection(m_document.GetPixelmapRoot(), &m_document, this);
        // The same checks apply to the pixelmap choice: the editor must still exist, and the
        // chosen object must hold a pixelmap.
        if (!self || chosen == nullptr || chosen->GetPixelmap() == nullptr)
            return;
        identifier = chosen->GetPixelmap()->identifier;
        break;
    }
    default:
        return;
    }
    // A chosen item with a null or empty identifier leaves the text as it was.
    if (identifier == nullptr || identifier[0] == '\0')
        return;
    // The value and the box both take the identifier, so a later TakeControls reads back the same
    // name.
    m_value.text = identifier;
    m_edit->setText(QString::fromUtf8(identifier));
}
