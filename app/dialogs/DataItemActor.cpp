// CDataItemActor: the model and actor name editor of the data page (see the header).
#include "app/dialogs/DataItemActor.h"

#include "app/dialogs/SelectionDialogRunners.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/DataTypeCode.h"
#include "app/gamedata/EditorScene.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// The type code is kept for its kind byte, which decides what Browse and Selected do.
CDataItemActor::CDataItemActor(CTrellikDoc& document, CDataPage* page, uint32_t type)
    : DataItemWidget(page, DataEditorKind::Actor), m_document(document), m_type(type)
{
    setObjectName(QString::number(kActorEditorTemplate));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kActorEditorName));
    m_edit->setMinimumWidth(120);
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_browse->setObjectName(QString::number(kActorEditorBrowse));
    m_selected = new QPushButton(QStringLiteral("Selected"), this);
    m_selected->setObjectName(QString::number(kActorEditorSelected));
    // Neither button may become the default, so Enter in the edit box presses neither of them.
    for (QPushButton* button : {m_browse, m_selected})
        button->setAutoDefault(false);
    connect(m_browse, &QPushButton::clicked, this, &CDataItemActor::OnBrowse);
    connect(m_selected, &QPushButton::clicked, this, &CDataItemActor::OnSelected);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_edit);
    layout->addWidget(m_browse);
    layout->addWidget(m_selected);
    layout->addWidget(MakeOkButton());
    // Focus given to the editor goes to the edit box.
    setFocusProxy(m_edit);
}

void CDataItemActor::LoadControls()
{
    m_edit->setText(QString::fromStdString(m_value.text));
    // Selecting everything means typing replaces the name rather than adding to it.
    m_edit->selectAll();
}

bool CDataItemActor::TakeControls()
{
    // Any text is accepted, empty included, so TakeControls never refuses.
    m_value.text = m_edit->text().toStdString();
    return true;
}

void CDataItemActor::Take(const std::string& text)
{
    // The value and the box are set together, so a later TakeControls reads back the same name.
    m_value.text = text;
    m_edit->setText(QString::fromStdString(text));
}

void CDataItemActor::OnBrowse()
{
    // For an actor name, Browse has nothing to offer and does nothing.
    if (DataKind(m_type) != kKindModelName)
        return;
    // The dialog runs its own event loop: the page may close this editor meanwhile.
    QPointer<CDataItemActor> self(this);
    const ts_model* model = RunModelSelection(this);
    // self is checked before anything else, because the editor may have been deleted while the
    // dialog ran. A missing model or an empty identifier leaves the text as it was.
    if (!self || model == nullptr || model->identifier == nullptr || model->identifier[0] == '\0')
        return;
    Take(model->identifier);
}

void CDataItemActor::OnSelected()
{
    QPointer<CDataItemActor> self(this);
    // The document may tell the user that not exactly one object is selected, so the editor is
    // checked afterwards in case it went meanwhile.
    CWorldObject* object = m_document.GetSelectedWorldObject(0);
    if (!self || object == nullptr)
        return;
    // The type code decides whether the actor's identifier or its model's is taken.
    const std::string name = SceneNameOf(object->GetActor(), m_type);
    if (name.empty()) {
        // An object without a name shows an information box and leaves the text unchanged.
        platform::Ui().messageBox->Show(kNoIdentifier, kErrorCaption, platform::kMbOkInformation);
        return;
    }
    Take(name);
}
