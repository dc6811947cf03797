// CRoadMappingDialog: the controls over RoadMappingValues.
#include "app/dialogs/RoadMappingDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/document/TrellikDoc.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cassert>

namespace {

// Builds an object name from the control kind and id, e.g. "radio" and 1174 give "radio1174".
QString Named(const char* kind, int control)
{
    return QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(control);
}

// The whole text as an integer or a number (C locale, spaces around allowed); false otherwise.
bool ParseInt(const QString& text, int* value)
{
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return false;
    char* end = nullptr;
    // end is left where parsing stopped, so trailing text is refused: " 12 " trims to "12" and
    // gives 12, while "12a" stops at 'a' and fails. The bounds keep the value inside int, and
    // -2147483648 itself is refused. On failure *value is not written.
    const long v = platform::StrtolC(s.c_str(), &end, 10);
    if (*end != '\0' || v < -2147483647L || v > 2147483647L)
        return false;
    *value = int(v);
    return true;
}

// Like ParseInt for a floating-point number, with no range limit: "2.5" gives 2.5, "2.5x" is
// refused and *value keeps its old contents.
bool ParseDouble(const QString& text, double* value)
{
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return false;
    char* end = nullptr;
    const double v = platform::StrtodC(s.c_str(), &end);
    if (*end != '\0')
        return false;
    *value = v;
    return true;
}

} // namespace

CRoadMappingDialog::CRoadMappingDialog(CTrellikDoc* document, ts_material* material,
                                       QWidget* parent)
    : QDialog(parent), m_document(document), m_material(material)
{
    // Every handler dereferences m_document, so a null document is caught here in debug builds.
    assert(document != nullptr && "The road mapping dialog needs a document");
    setWindowTitle(QStringLiteral("Road Mapping..."));
    setModal(true);

    // Type.
    auto* typeBox = new QGroupBox(QStringLiteral("Type"), this);
    m_variable = new QRadioButton(QStringLiteral("&Variable width"), typeBox);
    m_variable->setObjectName(Named("radio", kRoadVariableRadio));
    m_fixed = new QRadioButton(QStringLiteral("&Fixed width"), typeBox);
    m_fixed->setObjectName(Named("radio", kRoadFixedRadio));
    auto* typeLayout = new QVBoxLayout(typeBox);
    typeLayout->addWidget(m_variable);
    typeLayout->addWidget(m_fixed);

    // Lanes and length scaling.
    auto* scaleBox = new QGroupBox(QStringLiteral("Lanes/length scaling"), this);
    m_lanes = new QLineEdit(scaleBox);
    m_lanes->setObjectName(Named("edit", kRoadLanesBox));
    // A vertical scroll bar serves as the up-down control; it runs from kRoadMinLanes to
    // kRoadLaneSpinMax.
    m_laneSpin = new QScrollBar(Qt::Vertical, scaleBox);
    m_laneSpin->setObjectName(Named("spin", kRoadLaneSpin));
    m_laneSpin->setRange(kRoadMinLanes, kRoadLaneSpinMax);
    m_laneSpin->setInvertedAppearance(true); // the upper arrow counts up
    m_laneSpin->setFixedHeight(m_lanes->sizeHint().height());
    // Moving the spin overwrites the lanes text, but typing in the box does not move the spin, so
    // the two can differ.
    connect(m_laneSpin, &QScrollBar::valueChanged, this,
            [this](int value) { m_lanes->setText(QString::number(value)); });
    m_matchLanes = new QRadioButton(scaleBox);
    m_matchLanes->setObjectName(Named("radio", kRoadMatchLanesRadio));
    m_matchLabel = new QLabel(QStringLiteral("To match number of lanes."), scaleBox);
    m_matchLabel->setObjectName(Named("static", kRoadMatchLanesLabel));
    m_specific = new QRadioButton(scaleBox);
    m_specific->setObjectName(Named("radio", kRoadSpecificLengthRadio));
    m_specificLabel = new QLabel(QStringLiteral("To specific:"), scaleBox);
    m_specificLabel->setObjectName(Named("static", kRoadSpecificLengthLabel));
    m_scaleLabel = new QLabel(QStringLiteral("Scale length:"), scaleBox);
    m_scale = new QLineEdit(scaleBox);
    m_scale->setObjectName(Named("edit", kRoadScaleLengthBox));
    m_scaleLabel->setBuddy(m_scale);
    // The two scale radios use their choice values as group ids, so a click passes
    // kRoadScaleToLanes or kRoadScaleToLength straight to OnScaleChoice.
    auto* choices = new QButtonGroup(this);
    choices->addButton(m_matchLanes, kRoadScaleToLanes);
    choices->addButton(m_specific, kRoadScaleToLength);
    connect(choices, &QButtonGroup::idClicked, this, &CRoadMappingDialog::OnScaleChoice);

    auto* scaleLayout = new QGridLayout(scaleBox);
    auto* lanesLabel = new QLabel(QStringLiteral("Number of lanes:"), scaleBox);
    lanesLabel->setBuddy(m_lanes);
    scaleLayout->addWidget(lanesLabel, 0, 0);
    auto* lanesRow = new QHBoxLayout;
    lanesRow->setSpacing(0);
    lanesRow->addWidget(m_lanes);
    lanesRow->addWidget(m_laneSpin);
    scaleLayout->addLayout(lanesRow, 0, 1);
    scaleLayout->addWidget(m_matchLanes, 1, 0, Qt::AlignRight);
    scaleLayout->addWidget(m_matchLabel, 1, 1);
    scaleLayout->addWidget(m_specific, 2, 0, Qt::AlignRight);
    scaleLayout->addWidget(m_specificLabel, 2, 1);
    scaleLayout->addWidget(m_scaleLabel, 3, 0);
    scaleLayout->addWidget(m_scale, 3, 1);

    // Extras.
    auto* extrasBox = new QGroupBox(QStringLiteral("Extras"), this);
    m_invertLength = new QCheckBox(QStringLiteral("Invert along length"), extrasBox);
    m_invertLength->setObjectName(Named("check", kRoadInvertLengthCheck));
    m_invertWidth = new QCheckBox(QStringLiteral("Invert along width"), extrasBox);
    m_invertWidth->setObjectName(Named("check", kRoadInvertWidthCheck));
    auto* extrasLayout = new QVBoxLayout(extrasBox);
    extrasLayout->addWidget(m_invertLength);
    extrasLayout->addWidget(m_invertWidth);

    // Buttons.
    auto* apply = new QPushButton(QStringLiteral("&Apply"), this);
    apply->setObjectName(Named("apply", kRoadApplyButton));
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, &CRoadMappingDialog::OnApply);
    auto* done = new QPushButton(QStringLiteral("&Done"), this);
    done->setObjectName(Named("done", kOkButton));
    // Done is the default button, so Enter runs accept, which checks and stores the values but
    // does not map.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &CRoadMappingDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(Named("cancel", kCancelButton));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CRoadMappingDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(apply);
    buttons->addWidget(done);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(typeBox);
    left->addWidget(scaleBox);
    left->addWidget(extrasBox);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);

    // Opening: the fields into the controls, the spin at 1, the controls as for "match".
    PushValues();
    // If this changes the spin's value, the connected lambda replaces the lanes text PushValues
    // has just written.
    m_laneSpin->setValue(kRoadMinLanes);
    // Called with the match choice whatever PushValues checked, so the scale field starts disabled
    // even if the stored choice is a specific length.
    OnScaleChoice(kRoadScaleToLanes);
}

void CRoadMappingDialog::PushValues()
{
    // A widthType equal to neither constant leaves both radios unchecked. The scale length is
    // written with %g, e.g. 12.5 as "12.5" and 10000000 as "1e+07".
    m_variable->setChecked(m_values.widthType == kRoadVariableWidth);
    m_fixed->setChecked(m_values.widthType == kRoadFixedWidth);
    m_lanes->setText(QString::number(m_values.lanes));
    m_matchLanes->setChecked(m_values.scaleChoice == kRoadScaleToLanes);
    m_specific->setChecked(m_values.scaleChoice == kRoadScaleToLength);
    m_scale->setText(QString::fromStdString(platform::FormatC("%g", m_values.scaleLength)));
    m_invertLength->setChecked(m_values.invertLength != 0);
    m_invertWidth->setChecked(m_values.invertWidth != 0);
}

// Only the labels and the scale field follow the choice; both radios stay enabled so the user can
// switch back.
void CRoadMappingDialog::OnScaleChoice(int choice)
{
    const bool specific = choice == kRoadScaleToLength;
    m_matchLabel->setEnabled(!specific);
    m_specificLabel->setEnabled(specific);
    m_scaleLabel->setEnabled(specific);
    m_scale->setEnabled(specific);
}

bool CRoadMappingDialog::PullValues()
{
    // Works on a copy, so m_values changes only when every field passes.
    RoadMappingValues values = m_values;
    values.widthType = m_fixed->isChecked() ? kRoadFixedWidth : kRoadVariableWidth;
    values.scaleChoice = m_specific->isChecked() ? kRoadScaleToLength : kRoadScaleToLanes;
    values.invertLength = m_invertLength->isChecked() ? 1 : 0;
    values.invertWidth = m_invertWidth->isChecked() ? 1 : 0;
    // Each field is checked in turn; the first one out of range is reported and given the focus.
    RoadMappingResult problem = RoadMappingResult::Mapped;
    QLineEdit* field = nullptr;
    // Lanes are checked first, and the scale text is parsed only once the lanes pass, so at most
    // one message is shown. Text that does not parse is reported as out of range, the same as a
    // number CheckRoadMappingValues rejects.
    if (!ParseInt(m_lanes->text(), &values.lanes) ||
        CheckRoadMappingValues(values) == RoadMappingResult::LanesOutOfRange) {
        problem = RoadMappingResult::LanesOutOfRange;
        field = m_lanes;
    } else if (!ParseDouble(m_scale->text(), &values.scaleLength) ||
               CheckRoadMappingValues(values) == RoadMappingResult::ScaleOutOfRange) {
        problem = RoadMappingResult::ScaleOutOfRange;
        field = m_scale;
    }
    if (field != nullptr) {
        // The exclamation box has an empty caption; the offending text is then selected so the
        // user can retype it.
        platform::Ui().messageBox->Show(RoadMappingResultText(problem), std::string(),
                                        platform::kMbOkExclamation);
        field->setFocus();
        field->selectAll();
        return false;
    }
    m_values = values;
    return true;
}

bool CRoadMappingDialog::OnApply()
{
    // Without a render engine faces stays null and is passed on as such.
    RenderEngine* engine = m_document->GetRenderEngine();
    SelectionSet* faces = engine != nullptr ? engine->GetSelection(kSelectionFaces) : nullptr;
    // Invalid input stops here before anything is mapped; the user has already been told.
    if (!PullValues())
        return false;
    const RoadMappingResult result = ApplyRoadMapping(faces, m_values);
    // Any result other than Mapped is shown in an information box titled with the dialog's
    // caption, and the views are not redrawn.
    if (result != RoadMappingResult::Mapped) {
        platform::Ui().messageBox->Show(RoadMappingResultText(result), windowTitle().toStdString(),
                                        platform::kMbOkInformation);
        return false;
    }
    // An edit scope on the document, naming the selection's actor or null, stays open while all
    // views are told to redraw.
    const CTrellikDoc::EditScope edited(*m_document, {faces != nullptr ? faces->actor : nullptr});
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
    return true;
}

void CRoadMappingDialog::accept()
{
    // Done never maps: values entered since the last Apply are stored but not applied, and invalid
    // input keeps the dialog open.
    if (PullValues())
        QDialog::accept();
}

void CRoadMappingDialog::reject()
{
    // The dialog closes first, then the views refresh; nothing here undoes mappings made by Apply.
    QDialog::reject();
    m_document->RefreshViews(nullptr, Hint::Redraw);
}
