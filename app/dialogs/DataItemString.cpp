// CDataItemString: the text editor of the data page (see the header).
#include "app/dialogs/DataItemString.h"

#include "app/document/TrellikDoc.h"
#include "app/gamedata/EditorScene.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

CDataItemString::CDataItemString(CTrellikDoc& document, CDataPage* page)
    : DataItemWidget(page, DataEditorKind::String), m_document(document)
{
    setObjectName(QString::number(kStringEditorTemplate));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kStringEditorText));
    m_edit->setMinimumWidth(120);
    m_vertex = new QPushButton(QStringLiteral("Selected vertex"), this);
    m_vertex->setObjectName(QString::number(kStringEditorVertex));
    // Without auto-default, Enter pressed while this button has the focus does not make it the
    // default; OK remains the default button.
    m_vertex->setAutoDefault(false);
    connect(m_vertex, &QPushButton::clicked, this, &CDataItemString::OnSelectedVertex);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_edit);
    layout->addWidget(m_vertex);
    layout->addWidget(MakeOkButton());
    setFocusProxy(m_edit);
}

void CDataItemString::LoadControls()
{
    m_edit->setText(QString::fromStdString(m_value.text));
    // The whole text is selected, so typing replaces the value rather than adding to it.
    m_edit->selectAll();
}

bool CDataItemString::TakeControls()
{
    // Any text is accepted here; no number is checked in this editor.
    m_value.text = m_edit->text().toStdString();
    return true;
}

void CDataItemString::OnSelectedVertex()
{
    RenderEngine* engine = m_document.GetRenderEngine();
    // Without a render engine, a null selection set is passed on.
    const SelectionSet* vertices =
        engine != nullptr ? engine->GetSelection(kSelectionVertices) : nullptr;
    std::string text;
    // When no vertex is fetched, the text and m_value keep what they held.
    if (!FetchSelectedVertex(vertices, &text))
        return;
    // m_value is written directly, so Cancel, which never reads the box, still applies the index.
    m_value.text = text;
    m_edit->setText(QString::fromStdString(text));
}
