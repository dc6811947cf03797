// CViewportSetup: the widgets of the viewport setup dialog over ViewportSetupValues.
#include "app/dialogs/ViewportSetup.h"

#include "app/dialogs/DialogFields.h"
#include "platform/Ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Rectangles are drawn in the size minus 5 pixels, offset by 2, so a full-width box spans x 2 to
// 45 in the 48-pixel picture.
constexpr int kPictureWidth = 48;
constexpr int kPictureHeight = 36;
// The row labels follow the order of m_views and of ViewportSetupValues::views.
const char* const kPositionLabels[4] = {"Top left:", "Top right:", "Bottom left:", "Bottom right:"};

// The picture of a style: its layout's viewports as rectangles (the original's bitmaps are not
// ours to use).
QPixmap StylePicture(int style)
{
    struct Box
    {
        float x, y, w, h;
    };
    // There is one row per style and up to four boxes per row, in unit coordinates across the
    // picture. A box of zero width marks an unused slot and is skipped below.
    static const Box kBoxes[kViewportSetupStyles][4] = {
        {{0, 0, .5f, .5f}, {.5f, 0, .5f, .5f}, {0, .5f, .5f, .5f}, {.5f, .5f, .5f, .5f}},
        {{0, 0, .5f, 1}, {.5f, 0, .5f, .5f}, {.5f, .5f, .5f, .5f}, {0, 0, 0, 0}},
        {{0, 0, .5f, .5f}, {.5f, 0, .5f, .5f}, {0, .5f, 1, .5f}, {0, 0, 0, 0}},
        {{0, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, .5f, .5f}, {.5f, 0, .5f, 1}, {0, .5f, .5f, .5f}, {0, 0, 0, 0}},
        {{0, 0, 1, .5f}, {0, .5f, .5f, .5f}, {.5f, .5f, .5f, .5f}, {0, 0, 0, 0}},
    };
    QPixmap picture(kPictureWidth, kPictureHeight);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.setBrush(QColor(200, 210, 230));
    for (const Box& b : kBoxes[style]) {
        if (b.w <= 0)
            continue;
        // Example: box {.5, 0, .5, .5} becomes x 2 + 21.5 = 23.5, y 2, width 21.5 and height 15.5.
        p.drawRect(QRectF(2 + b.x * (kPictureWidth - 5), 2 + b.y * (kPictureHeight - 5),
                          b.w * (kPictureWidth - 5), b.h * (kPictureHeight - 5)));
    }
    return picture;
}

// Distances as C-locale text, as the values are written everywhere else.
QString DistanceText(float value)
{
    // This uses 'g' with six significant digits and ignores the user's locale, so 0.1 is shown as
    // "0.1" and 10000000 as "1e+07".
    return QString::number(double(value), 'g', 6);
}

} // namespace

CViewportSetup::CViewportSetup(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Viewport Setup"));
    setModal(true);

    QGroupBox* styleBox = new QGroupBox(tr("Style"), this);
    QHBoxLayout* styleRow = new QHBoxLayout(styleBox);
    m_styleGroup = new QButtonGroup(this);
    m_styleGroup->setExclusive(true);
    // The id in the group is the style index 0 to 5, which checkedId and OnStyleClicked rely on.
    // Object names add kViewportFirstStyle, giving "style1635" for index 0.
    for (int style = 0; style < kViewportSetupStyles; style++) {
        QToolButton* button = new QToolButton(styleBox);
        button->setObjectName(QStringLiteral("style%1").arg(kViewportFirstStyle + style));
        button->setCheckable(true);
        button->setIcon(QIcon(StylePicture(style)));
        button->setIconSize(QSize(kPictureWidth, kPictureHeight));
        button->setAutoRaise(true);
        m_styleGroup->addButton(button, style);
        m_styles[style] = button;
        styleRow->addWidget(button);
    }
    // idClicked fires only on user clicks, not on setChecked from PushValues, so pushing values
    // does not re-enter OnStyleClicked.
    connect(m_styleGroup, &QButtonGroup::idClicked, this, &CViewportSetup::OnStyleClicked);

    QGroupBox* viewBox = new QGroupBox(tr("Views"), this);
    QFormLayout* viewForm = new QFormLayout(viewBox);
    for (int i = 0; i < 4; i++) {
        QComboBox* combo = new QComboBox(viewBox);
        combo->setObjectName(QStringLiteral("view%1").arg(kViewportFirstView + i));
        // Each list holds kViewItemNames in order, so a list index is the view item value stored
        // in views.
        for (const char* name : kViewItemNames)
            combo->addItem(QString::fromLatin1(name));
        m_views[i] = combo;
        viewForm->addRow(tr(kPositionLabels[i]), combo);
    }

    QGroupBox* clipBox = new QGroupBox(tr("Clipping"), this);
    QFormLayout* clipForm = new QFormLayout(clipBox);
    // The C locale and scientific notation accept text such as "1e-3" in any user locale. The
    // validator still lets empty or half-typed text stay in the box, so PullValues checks again.
    auto makeEdit = [clipBox](int control) {
        QLineEdit* edit = new QLineEdit(clipBox);
        edit->setObjectName(control == kViewportNear ? QStringLiteral("near%1").arg(control)
                                                     : QStringLiteral("far%1").arg(control));
        QDoubleValidator* validator = new QDoubleValidator(edit);
        validator->setLocale(QLocale::c());
        validator->setNotation(QDoubleValidator::ScientificNotation);
        edit->setValidator(validator);
        return edit;
    };
    m_near = makeEdit(kViewportNear);
    m_far = makeEdit(kViewportFar);
    clipForm->addRow(tr("Near:"), m_near);
    clipForm->addRow(tr("Far:"), m_far);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CViewportSetup::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CViewportSetup::reject);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(styleBox);
    QHBoxLayout* lower = new QHBoxLayout();
    lower->addWidget(viewBox);
    lower->addWidget(clipBox);
    layout->addLayout(lower);
    layout->addWidget(buttons);

    // This shows the default m_values until SetValues replaces them.
    PushValues();
}

void CViewportSetup::SetValues(const ViewportSetupValues& values)
{
    m_values = values;
    // A style out of range falls back to 0 so that PushValues always finds a button to check.
    if (m_values.style < 0 || m_values.style >= kViewportSetupStyles)
        m_values.style = 0;
    PushValues();
}

bool CViewportSetup::PullValues()
{
    // checkedId is -1 when no button is checked, and the stored style is then kept.
    const int style = m_styleGroup->checkedId();
    if (style >= 0)
        m_values.style = style;
    for (int i = 0; i < 4; i++)
        m_values.views[i] = m_views[i]->currentIndex();
    bool nearOk = false, farOk = false;
    // Each distance is stored only if it reads, so a bad near value keeps its previous number
    // while a good far value is still taken.
    const float nearZ = QLocale::c().toFloat(m_near->text().trimmed(), &nearOk);
    const float farZ = QLocale::c().toFloat(m_far->text().trimmed(), &farOk);
    if (nearOk)
        m_values.nearZ = nearZ;
    if (farOk)
        m_values.farZ = farZ;
    return nearOk && farOk;
}

void CViewportSetup::PushValues()
{
    if (QAbstractButton* button = m_styleGroup->button(m_values.style))
        button->setChecked(true);
    for (int i = 0; i < 4; i++) {
        const int item = m_values.views[i];
        // A view value outside 0 to kViewItemCount - 1 is shown as kViewItemNone.
        m_views[i]->setCurrentIndex(item >= 0 && item < kViewItemCount ? item : kViewItemNone);
    }
    m_near->setText(DistanceText(m_values.nearZ));
    m_far->setText(DistanceText(m_values.farZ));
}

void CViewportSetup::OnStyleClicked(int style)
{
    // The controls are read first so that typed distances survive the click. The preset then
    // replaces the views, and PushValues shows the result.
    PullValues();
    ApplyViewportSetupPreset(&m_values, style);
    PushValues();
}

void CViewportSetup::accept()
{
    std::string message;
    const bool numbers = PullValues();
    // An unreadable distance and a failed clipping check both give the same clipping message.
    if (!numbers || !CheckViewportSetupClipping(m_values, &message)) {
        platform::Ui().messageBox->Show(kViewportSetupClippingMessage, kViewportSetupCaption,
                                        platform::kMbOkExclamation);
        // Focus always goes to the near edit, whichever distance was at fault.
        m_near->setFocus();
        m_near->selectAll();
        return;
    }
    QDialog::accept();
}
