/*
 * Ties a modeless property sheet to its main frame and that frame's document. The constructor
 * registers the sheet as a view of the document. OnUpdate closes the sheet once IsTargetAlive says
 * its object is gone. done runs the closing steps before the window goes. m_listening makes sure
 * the view is removed from the document at most once, whether done or the destructor gets there
 * first. m_closed keeps OnClosing and the frame's close report to a single call even when done is
 * reached again.
 */
#include "app/dialogs/ModelessPropertySheet.h"

#include "app/dialogs/PropertySheetFrame.h"
#include "app/document/TrellikDoc.h"

#include <QDialogButtonBox>

#include <cassert>

ModelessPropertySheet::ModelessPropertySheet(const QString& caption, QWidget* parent,
                                             int selectPage, unsigned closeCode)
    : CPropertySheet(caption, parent, selectPage), m_closeCode(closeCode)
{
    // Without a PropertySheetFrame parent the assert only fires in debug builds; otherwise m_frame
    // and m_document stay null and the sheet never listens.
    m_frame = dynamic_cast<PropertySheetFrame*>(parent);
    assert(m_frame != nullptr && "a modeless property sheet needs the main frame as its parent");
    if (m_frame != nullptr)
        m_document = m_frame->GetDocument();
    // Pages of a modeless sheet apply as the user edits: there is nothing to confirm.
    if (auto* buttons = findChild<QDialogButtonBox*>())
        buttons->hide();
    setModal(false);
    // Closing deletes the sheet, so the destructor's StopListening runs then.
    setAttribute(Qt::WA_DeleteOnClose);
    if (m_document != nullptr) {
        m_document->AddView(this);
        m_listening = true;
    }
}

ModelessPropertySheet::~ModelessPropertySheet()
{
    StopListening();
}

void ModelessPropertySheet::StopListening()
{
    if (m_listening && m_document != nullptr)
        m_document->RemoveView(this);
    m_listening = false;
}

int ModelessPropertySheet::Create(int x, int y)
{
    OnInitDialog();
    adjustSize();
    // A negative x centres the sheet over the frame and ignores y.
    if (x < 0) {
        if (QWidget* frame = parentWidget()) {
            const QRect area = frame->frameGeometry();
            move(area.center() - rect().center());
        }
    } else {
        move(x, y);
    }
    show();
    return 1;
}

void ModelessPropertySheet::OnUpdate(DocumentView*, Hint, const HintObject&)
{
    // m_closed stops a hint that arrives during closing from starting a second close.
    if (!m_closed && !IsTargetAlive())
        done(Rejected);
}

void ModelessPropertySheet::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        StopListening();
        OnClosing();
        if (m_frame != nullptr)
            m_frame->ToolDialogClosed(m_closeCode);
    }
    CPropertySheet::done(result);
}
