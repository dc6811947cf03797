/*
 * Builds a read-only page of line edits, named by their control ids, and fills them from one
 * vertex of the actor's model. SetVertex stores the actor and the index and fills the page at
 * once. OnSetActive fills it again whenever the page is shown, so the values follow the model as
 * it is then. Fill checks the actor, its model, the vertex array and the index before reading
 * anything. If any check fails, it writes zeros and the "none" text instead.
 */
#include "app/dialogs/GeneralPropertiesVertexPage.h"

#include "app/tools/ObjectPropertiesValues.h"
#include "app/tools/PropertyPageValues.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLineEdit* ReadOnlyBox(QWidget* page, int id)
{
    auto* edit = new QLineEdit(page);
    // SetText looks the box up by this object name.
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    return edit;
}

void SetText(const QWidget* page, int id, const std::string& text)
{
    // A box that is not found is skipped without any message.
    if (auto* edit = page->findChild<QLineEdit*>(QString::number(id))) {
        edit->setText(QString::fromStdString(text));
        // Putting the cursor at 0 keeps the start of a long number in view.
        edit->setCursorPosition(0);
    }
}

} // namespace

CGeneralPropertiesVertexPage::CGeneralPropertiesVertexPage(QWidget* parent)
    : CPropertyPage(kVertexPageTemplate, QStringLiteral("Vertex"), parent)
{
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Vertex"), ReadOnlyBox(this, kVertexIndexBox));
    form->addRow(QStringLiteral("Actor"), ReadOnlyBox(this, kVertexActorBox));
    form->addRow(QStringLiteral("Model"), ReadOnlyBox(this, kVertexModelBox));

    auto* position = new QGroupBox(QStringLiteral("Position"), this);
    auto* positionForm = new QFormLayout(position);
    const char* axes[] = {"X", "Y", "Z"};
    // Each axis row gets the matching id from kVertexPositionBoxes: X 1583, Y 1584, Z 1585.
    for (int i = 0; i < 3; i++)
        positionForm->addRow(QString::fromLatin1(axes[i]),
                             ReadOnlyBox(this, kVertexPositionBoxes[i]));

    auto* mapping = new QGroupBox(QStringLiteral("Mapping"), this);
    auto* mappingForm = new QFormLayout(mapping);
    mappingForm->addRow(QStringLiteral("U"), ReadOnlyBox(this, kVertexUBox));
    mappingForm->addRow(QStringLiteral("V"), ReadOnlyBox(this, kVertexVBox));

    auto* colour = new QGroupBox(QStringLiteral("Colour"), this);
    auto* colourForm = new QFormLayout(colour);
    colourForm->addRow(QStringLiteral("index"), ReadOnlyBox(this, kVertexColourIndexBox));
    colourForm->addRow(QStringLiteral("Red"), ReadOnlyBox(this, kVertexRedBox));
    colourForm->addRow(QStringLiteral("Green"), ReadOnlyBox(this, kVertexGreenBox));
    colourForm->addRow(QStringLiteral("Blue"), ReadOnlyBox(this, kVertexBlueBox));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(position);
    layout->addWidget(mapping);
    layout->addWidget(colour);
    layout->addStretch();
}

bool CGeneralPropertiesVertexPage::OnSetActive()
{
    // Filling before the base call means the values reflect the model as it is when the page comes
    // forward.
    Fill();
    return CPropertyPage::OnSetActive();
}

void CGeneralPropertiesVertexPage::SetVertex(ts_actor* actor, int vertexIndex)
{
    m_actor = actor;
    m_vertexIndex = vertexIndex;
    Fill();
}

void CGeneralPropertiesVertexPage::Fill()
{
    const ts_model* model = m_actor != nullptr ? m_actor->model : nullptr;
    // The index is checked against nvertices, so an index left over after the model shrinks shows
    // the empty state instead of reading past the array.
    const ts_vertex* vertex = model != nullptr && model->vertices != nullptr &&
                                      m_vertexIndex >= 0 && m_vertexIndex < model->nvertices
                                  ? &model->vertices[m_vertexIndex]
                                  : nullptr;
    if (vertex == nullptr) {
        // The empty state shows the index as "0", not the stored index. Its coordinates go through
        // FloatItemText, so they have the same format as real values.
        SetText(this, kVertexIndexBox, "0");
        SetText(this, kVertexActorBox, kNoneText);
        SetText(this, kVertexModelBox, kNoneText);
        for (int id : kVertexPositionBoxes)
            SetText(this, id, FloatItemText(0));
        for (int id : {kVertexUBox, kVertexVBox})
            SetText(this, id, FloatItemText(0));
        for (int id : {kVertexColourIndexBox, kVertexRedBox, kVertexGreenBox, kVertexBlueBox})
            SetText(this, id, "0");
        return;
    }
    SetText(this, kVertexIndexBox, std::to_string(m_vertexIndex));
    SetText(this, kVertexActorBox, IdentifierText(m_actor->identifier));
    SetText(this, kVertexModelBox, IdentifierText(model->identifier));
    for (int i = 0; i < 3; i++)
        SetText(this, kVertexPositionBoxes[i], FloatItemText(vertex->p.v[i]));
    SetText(this, kVertexUBox, FloatItemText(vertex->map.v[0]));
    SetText(this, kVertexVBox, FloatItemText(vertex->map.v[1]));
    // The colour index and the red, green and blue values are written as plain integers.
    SetText(this, kVertexColourIndexBox, std::to_string(vertex->index));
    SetText(this, kVertexRedBox, std::to_string(vertex->red));
    SetText(this, kVertexGreenBox, std::to_string(vertex->green));
    SetText(this, kVertexBlueBox, std::to_string(vertex->blue));
}
