// "Translate object..." (see the header).
#include "app/dialogs/TranslateDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/document/WorldObject.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These ids are indexed like m_edits, m_how and m_frames: the constructor gives each widget the id
// at the same index.
constexpr int kEdits[3] = {kTranslateX, kTranslateY, kTranslateZ};
constexpr int kHowButtons[2] = {kTranslateByOffsetButton, kTranslateToSpecificButton};
constexpr int kFrameButtons[3] = {kTranslateWorldFrameButton, kTranslateParentFrameButton,
                                  kTranslateLocalFrameButton};
constexpr const char* kAxisLabels[3] = {"X", "Y", "Z"};
constexpr const char* kHowTexts[2] = {"&By offset...", "&To specific..."};
constexpr const char* kFrameTexts[3] = {"&World reference frame", "&Parent's reference frame",
                                        "&Local reference frame"};

} // namespace

CTranslateDialog::CTranslateDialog(CWorldObject* object, QWidget* parent)
    : QDialog(parent), m_object(object)
{
    setObjectName(QString::number(kTranslateTemplate));
    setWindowTitle(QStringLiteral("Translate object..."));

    auto* details = new QGroupBox(QStringLiteral("Details"), this);
    auto* grid = new QGridLayout(details);
    // Grid rows: 0 the axis labels, 1 the three edits, 2 and 3 the how buttons and 4 to 6 the
    // frame buttons, each button spanning all three columns.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(kAxisLabels[i]), details), 0, i);
        m_edits[i] = WithId(new QLineEdit(details), kEdits[i]);
        grid->addWidget(m_edits[i], 1, i);
    }
    // Each exclusive button group keeps one choice checked. The groups belong to the dialog, while
    // the buttons sit in the group box.
    auto* howGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        m_how[i] =
            WithId(new QRadioButton(QString::fromUtf8(kHowTexts[i]), details), kHowButtons[i]);
        howGroup->addButton(m_how[i], i);
        grid->addWidget(m_how[i], 2 + i, 0, 1, 3);
    }
    auto* frameGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_frames[i] =
            WithId(new QRadioButton(QString::fromUtf8(kFrameTexts[i]), details), kFrameButtons[i]);
        frameGroup->addButton(m_frames[i], i);
        grid->addWidget(m_frames[i], 4 + i, 0, 1, 3);
    }

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTranslateDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTranslateDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(details);
    layout->addWidget(buttons);
    // This shows the default m_values. A caller that sets m_values after construction must call
    // DoDataExchange(false) again.
    DoDataExchange(false);
}

bool CTranslateDialog::DoDataExchange(bool save)
{
    if (!save) {
        const float xyz[3] = {m_values.x, m_values.y, m_values.z};
        for (int i = 0; i < 3; ++i)
            m_edits[i]->setText(FloatFieldText(xyz[i]));
        // The stored choices are clamped into the button ranges, so a frame of 5 checks
        // m_frames[2], the local frame, and a negative how checks "By offset".
        m_how[std::clamp(m_values.how, 0, 1)]->setChecked(true);
        m_frames[std::clamp(m_values.frame, 0, 2)]->setChecked(true);
        return true;
    }
    // The fields are read into a copy, so a refused field leaves m_values unchanged.
    TranslateValues v = m_values;
    float* xyz[3] = {&v.x, &v.y, &v.z};
    for (int i = 0; i < 3; ++i)
        if (!ReadFloatField(m_edits[i], xyz[i])) {
            RefuseField(m_edits[i], kEnterANumberMessage);
            return false;
        }
    // The frame follows the first checked button from local to parent; with neither checked it is
    // the world frame.
    v.how = m_how[1]->isChecked() ? kTranslateToPosition : kTranslateByOffsetHow;
    v.frame = m_frames[2]->isChecked()   ? kTranslateLocalFrame
              : m_frames[1]->isChecked() ? kTranslateParentFrame
                                         : kTranslateWorldFrame;
    m_values = v;
    return true;
}

void CTranslateDialog::OnOK()
{
    // The object is looked up again at OK because it may have gone. A missing object, actor or
    // parent ends as Cancel before any field is read.
    CWorldObject* object = m_object.Get();
    ts_actor* actor = object != nullptr ? object->GetActor() : nullptr;
    if (actor == nullptr || actor->parent == nullptr) {
        reject();
        return;
    }
    if (!DoDataExchange(true))
        return;
    // Any result other than Moved ends as Cancel, although m_values already holds the typed
    // values.
    if (TranslateActor(actor, m_values) == TranslateResult::Moved)
        QDialog::accept();
    else
        reject();
}
