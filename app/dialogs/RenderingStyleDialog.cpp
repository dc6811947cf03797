// The rendering style strip (see the header).
#include "app/dialogs/RenderingStyleDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/tools/SceneDisplay.h"

#include <QHBoxLayout>
#include <QPushButton>

CRenderingStyleDialog::CRenderingStyleDialog(CTrellikDoc* document, RenderEngine* engine,
                                             QWidget* parent)
    : QDialog(parent), m_document(document), m_engine(engine)
{
    // The template number becomes the dialog's object name, matching the way its controls are
    // named by id.
    setObjectName(QString::number(kRenderingStyleTemplate));
    setWindowTitle(QString());
    auto* layout = new QHBoxLayout(this);
    for (const RenderStyleButton& b : kRenderStyleButtons) {
        auto* button = WithId(new QPushButton(QString::fromLatin1(b.text), this), b.id);
        button->setAutoDefault(false);
        button->setMinimumHeight(40);
        // Each lambda captures its own copy of the button's id, so a click reports the id of that
        // button.
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnStyleButton(id); });
        layout->addWidget(button);
    }
    // Cancel does not go through OnStyleButton; it only rejects, so no style is applied.
    auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel"), this), kCancelButton);
    cancel->setAutoDefault(false);
    cancel->setMinimumHeight(40);
    connect(cancel, &QPushButton::clicked, this, &CRenderingStyleDialog::reject);
    layout->addWidget(cancel);
}

// Looks the id up in kRenderStyleButtons; the first match applies its style and closes the dialog
// as accepted when ApplyRenderStyle succeeds, as rejected otherwise. An id not in the table does
// nothing and the dialog stays open.
void CRenderingStyleDialog::OnStyleButton(int buttonId)
{
    for (const RenderStyleButton& b : kRenderStyleButtons)
        if (b.id == buttonId) {
            if (ApplyRenderStyle(m_document, b.style))
                accept();
            else
                reject();
            return;
        }
}
