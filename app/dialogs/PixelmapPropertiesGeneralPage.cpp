/*
 * Builds the "General" page of the pixelmap sheet. The page holds a "Palette" group: a read-only
 * box with the id kPixelmapPaletteBox above a row of four buttons, "Load...", "Select...",
 * "View..." and "Clear". The base page is given the template id, the title and Refill::Never. The
 * item and document are kept in m_item and m_document; the constructor itself does not read them.
 */
#include "app/dialogs/PixelmapPropertiesGeneralPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPixelmapPropertiesGeneralPage::CPixelmapPropertiesGeneralPage(CPixelmapObject* item,
                                                               CTrellikDoc* document,
                                                               QWidget* parent)
    : CBasePropertiesPage(kPixelmapGeneralPageTemplate, QStringLiteral("General"), Refill::Never,
                          parent),
      m_item(item), m_document(document)
{
    auto* palette = new QGroupBox(QStringLiteral("Palette"), this);
    auto* column = new QVBoxLayout(palette);
    column->addWidget(MakeReadOnlyEdit(kPixelmapPaletteBox));
    auto* buttons = new QHBoxLayout;
    // The buttons have autoDefault turned off, so focusing one does not make it the sheet's
    // default button for Enter.
    for (const char* text : {"Load...", "Select...", "View...", "Clear"}) {
        auto* button = new QPushButton(QString::fromLatin1(text), palette);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(palette);
    // The stretch keeps the group at the top of the page when the page is taller than its
    // contents.
    layout->addStretch();
}
