// CSmoothingGroupsDialog: the boxes and buttons over SmoothingGroupStates.
#include "app/dialogs/SmoothingGroupsDialog.h"

#include "app/document/TrellikDoc.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kBoxesPerRow = 8;

const char* const kNoFacesSelected = "No faces are selected.";
const char* const kErrorCaption = platform::kCaptionError;

// Bit 0 maps to 1441 and the later bits count on from 1443, so bit 1 gets 1443 and bit 15 gets
// 1457.
int BoxControl(int bit)
{
    return bit == 0 ? kSmoothingFirstBitBox : kSmoothingSecondBitBox + bit - 1;
}

// Any state other than set or mixed, including values outside the known ones, shows as unchecked.
Qt::CheckState CheckStateOf(int state)
{
    switch (state) {
    case kSmoothingBitSet:
        return Qt::Checked;
    case kSmoothingBitMixed:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

} // namespace

CSmoothingGroupsDialog::CSmoothingGroupsDialog(CTrellikDoc* document, QWidget* frame,
                                               QWidget* parent)
    : QDialog(parent), m_document(document), m_frame(frame)
{
    setWindowTitle(QStringLiteral("Smoothing groups..."));
    setModal(false);
    // Closing deletes the dialog, which is why Closed is emitted from closeEvent rather than after
    // it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* grid = new QGridLayout;
    for (int bit = 0; bit < kSmoothingDialogBits; ++bit) {
        auto* box = new QCheckBox(QString::number(bit + 1), this);
        box->setObjectName(QStringLiteral("check%1").arg(BoxControl(bit)));
        box->setTristate(true);
        // clicked fires only on user clicks, not on setCheckState, so PushStates does not feed
        // back into OnBoxClicked; each lambda captures its own bit index.
        connect(box, &QCheckBox::clicked, this, [this, bit] { OnBoxClicked(bit); });
        // With eight boxes per row, bit 9 lands in row 1, column 1, so the sixteen bits make two
        // rows of eight.
        grid->addWidget(box, bit / kBoxesPerRow, bit % kBoxesPerRow);
        m_boxes[bit] = box;
    }
    auto* refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    refresh->setObjectName(QStringLiteral("refresh%1").arg(kSmoothingRefresh));
    refresh->setAutoDefault(false);
    connect(refresh, &QPushButton::clicked, this, &CSmoothingGroupsDialog::RefreshFromSelection);
    auto* apply = new QPushButton(QStringLiteral("&Apply"), this);
    apply->setObjectName(QStringLiteral("apply%1").arg(kSmoothingApply));
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, &CSmoothingGroupsDialog::OnApply);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(refresh);
    buttons->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

int CSmoothingGroupsDialog::Create()
{
    // Sizing first gives rect() its final size, so the centring below uses the dialog's real
    // centre.
    adjustSize();
    if (QWidget* p = parentWidget(); p != nullptr)
        move(p->mapToGlobal(p->rect().center()) - rect().center());
    show();
    return 1;
}

void CSmoothingGroupsDialog::RefreshFromSelection()
{
    RenderEngine* engine = m_document != nullptr ? m_document->GetRenderEngine() : nullptr;
    const SelectionSet* faces = engine != nullptr ? engine->GetSelection(kSelectionFaces) : nullptr;
    // With no document or no render engine, a null selection reaches CountSmoothingGroups; on its
    // false result the message is shown and the boxes keep what they showed.
    if (!CountSmoothingGroups(faces, &m_states)) {
        platform::Ui().messageBox->Show(kNoFacesSelected, kErrorCaption,
                                        platform::kMbOkInformation);
        return;
    }
    PushStates();
}

void CSmoothingGroupsDialog::OnBoxClicked(int bit)
{
    // The box moves on from the state it showed; a uniform bit skips the partly checked state.
    m_states.state[bit] = NextSmoothingBitState(m_states.state[bit]);
    ApplySmoothingCheckRule(&m_states);
    PushStates();
}

void CSmoothingGroupsDialog::OnApply()
{
    RenderEngine* engine = m_document != nullptr ? m_document->GetRenderEngine() : nullptr;
    SelectionSet* faces = engine != nullptr ? engine->GetSelection(kSelectionFaces) : nullptr;
    // This is called even when faces is null, and the document steps below still run.
    ApplySmoothingGroupStates(faces, m_states);
    // The redraw is announced through the document, which marks the faces' object changed.
    if (m_document != nullptr) {
        // The scope lasts to the end of this block, so the redraw is sent while the edit on the
        // faces' actor is still open.
        const CTrellikDoc::EditScope edited(*m_document,
                                            {faces != nullptr ? faces->actor : nullptr});
        m_document->UpdateAllViews(nullptr, Hint::Redraw);
    }
    // Reading again after the write makes the boxes show what the faces now hold; with no faces
    // selected it shows the message instead.
    RefreshFromSelection();
}

void CSmoothingGroupsDialog::PushStates()
{
    for (int bit = 0; bit < kSmoothingDialogBits; ++bit)
        m_boxes[bit]->setCheckState(CheckStateOf(m_states.state[bit]));
}

void CSmoothingGroupsDialog::reject()
{
    // Routing reject through close makes Escape raise closeEvent, so Closed is emitted and the
    // dialog deleted, where QDialog's reject would only hide it.
    close();
}

void CSmoothingGroupsDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The flag limits Closed to one emission if the close event arrives more than once.
    if (m_closed)
        return;
    m_closed = true;
    emit Closed(kSmoothingGroupsClosedCode);
}
