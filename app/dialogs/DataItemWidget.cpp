// DataItemWidget: the window side shared by the data page's member editors (see the header).
#include "app/dialogs/DataItemWidget.h"

#include "app/dialogs/DataPage.h"
#include "app/dialogs/DialogFields.h"
#include "app/gamedata/EditorNumbers.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// The caption of the editors' own number refusals, as the page's.
constexpr const char* kNumberCaption = platform::kCaptionErrorDot;

} // namespace

// The parent is the page's top-level window; with a null page the editor becomes a frameless
// top-level window of its own.
DataItemWidget::DataItemWidget(CDataPage* page, DataEditorKind kind)
    : QWidget(page != nullptr ? page->window() : nullptr, Qt::FramelessWindowHint), m_page(page),
      m_kind(kind)
{
    // An opaque background keeps the panes the editor overlaps from showing through.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // The editor stays hidden until ShowAt.
    hide();
}

DataItemWidget::~DataItemWidget()
{
    // m_page is a QPointer, so a page already deleted, or one that called ForgetPage, is not
    // called.
    if (m_page)
        m_page->EditorDestroyed(this);
}

void DataItemWidget::ForgetPage()
{
    m_page = nullptr;
}

CDataPage* DataItemWidget::Page() const
{
    return m_page;
}

void DataItemWidget::ShowAt(int x, int y)
{
    m_x = x;
    m_y = y;
    // The controls are filled before adjustSize, so the size fits the loaded content.
    OnInitDialog();
    adjustSize(); // to the controls as filled
    show();
    raise();
    // With a focus proxy set, the focus reaches the first edit box or the combo box.
    setFocus(Qt::OtherFocusReason);
}

bool DataItemWidget::OnInitDialog()
{
    DoDataExchange(false);
    move(m_x, m_y);
    return true;
}

bool DataItemWidget::DoDataExchange(bool save)
{
    if (!save) {
        LoadControls();
        return true;
    }
    return TakeControls();
}

QPushButton* DataItemWidget::MakeOkButton()
{
    auto* ok = new QPushButton(QStringLiteral("X"), this);
    ok->setObjectName(QString::number(kOkButton));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &DataItemWidget::OnOK);
    return ok;
}

void DataItemWidget::ShowFloats(QLineEdit* const* edits, int count, const float* values)
{
    for (int i = 0; i < count; ++i)
        edits[i]->setText(QString::fromStdString(EditorFloatText(values[i])));
}

bool DataItemWidget::ReadFloats(QLineEdit* const* edits, int count, float* values)
{
    // Reading goes into a copy, so values stay untouched when any box fails: with three boxes and
    // the second bad, nothing is written.
    std::vector<float> read(size_t(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        if (ReadEditorFloat(edits[i]->text().toStdString(), &read[size_t(i)]))
            continue;
        // The box runs its own event loop: the editor may be closed meanwhile.
        QPointer<QLineEdit> edit = edits[i];
        platform::Ui().messageBox->Show(kEditorNotANumber, kNumberCaption,
                                        platform::kMbOkInformation);
        if (edit) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        }
        return false;
    }
    // Values are copied only once every box has read.
    std::copy(read.begin(), read.end(), values);
    return true;
}

void DataItemWidget::OnOK()
{
    // CommitPending comes first so a marker's matrix reaches m_value and the boxes before
    // TakeControls reads them; otherwise the boxes' older text would overwrite it.
    CommitPending();
    if (!DoDataExchange(true))
        return;
    Finish(true);
}

void DataItemWidget::OnCancel()
{
    // The controls are not read, so typed text is dropped, but values already put in m_value are
    // still applied.
    CommitPending();
    Finish(true);
}

int DataItemWidget::Finish(bool notify)
{
    // The page may be gone already (its window closing): then nobody is told.
    QPointer<CDataPage> page = m_page;
    // The page is told to apply while the editor is still visible, then to delete and forget it
    // once hidden; page is checked again because the first call may remove it.
    if (notify && page)
        page->EditorDone(this, kCloseApply);
    hide();
    if (notify && page)
        page->EditorDone(this, kCloseDelete | kCloseForget);
    // Always 1.
    return 1;
}

void DataItemWidget::Dispose()
{
    // Deletion is deferred, so the editor is not destroyed inside its own handler.
    deleteLater();
}

void DataItemWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Return and Enter both act as OK; any key not handled here goes to QWidget.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    case Qt::Key_Escape:
        OnCancel();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
