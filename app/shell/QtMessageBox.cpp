/*
 * Maps a platform message-box type word onto a QMessageBox, and the pressed button back onto a
 * platform answer. The type's button bits choose the standard buttons and its icon bits the icon.
 * HeadlessMessageBoxAnswer supplies the backing-out answer, which is used for Escape and for any
 * result the type does not allow. Show runs the box modally and converts the clicked button
 * through MessageBoxAnswer.
 */
#include "app/shell/QtMessageBox.h"

#include <QApplication>

namespace {

QMessageBox::StandardButtons ButtonsOf(unsigned type)
{
    // Only the button bits are compared; any value of them not listed gives a lone OK button.
    switch (type & platform::kMbButtonMask) {
    case platform::kMbOkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case platform::kMbAbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case platform::kMbYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case platform::kMbYesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case platform::kMbRetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(unsigned type)
{
    // Only the icon bits are compared; any value of them not listed gives no icon.
    switch (type & platform::kMbIconMask) {
    case platform::kMbIconStop:
        return QMessageBox::Critical;
    case platform::kMbIconQuestion:
        return QMessageBox::Question;
    case platform::kMbIconExclamation:
        return QMessageBox::Warning;
    case platform::kMbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

void ConfigureMessageBox(QMessageBox& box, const std::string& text, const std::string& caption,
                         unsigned type)
{
    box.setText(QString::fromStdString(text));
    box.setWindowTitle(caption.empty() ? QApplication::applicationName()
                                       : QString::fromStdString(caption));
    box.setStandardButtons(ButtonsOf(type));
    box.setIcon(IconOf(type));
    // Escape and the close button give the answer that backs out, where the box has one.
    const int backOut = platform::HeadlessMessageBoxAnswer(type);
    // For a type whose backing-out answer is kIdNo, Escape presses No. A backing-out answer that
    // is not Cancel, No or Abort makes OK the escape button.
    const QMessageBox::StandardButton escape = backOut == platform::kIdCancel  ? QMessageBox::Cancel
                                               : backOut == platform::kIdNo    ? QMessageBox::No
                                               : backOut == platform::kIdAbort ? QMessageBox::Abort
                                                                               : QMessageBox::Ok;
    box.setEscapeButton(escape);
}

int MessageBoxAnswer(unsigned type, QMessageBox::StandardButton button)
{
    int answer = 0;
    // A button not listed here leaves the answer at 0.
    switch (button) {
    case QMessageBox::Ok:
        answer = platform::kIdOk;
        break;
    case QMessageBox::Cancel:
        answer = platform::kIdCancel;
        break;
    case QMessageBox::Abort:
        answer = platform::kIdAbort;
        break;
    case QMessageBox::Retry:
        answer = platform::kIdRetry;
        break;
    case QMessageBox::Ignore:
        answer = platform::kIdIgnore;
        break;
    case QMessageBox::Yes:
        answer = platform::kIdYes;
        break;
    case QMessageBox::No:
        answer = platform::kIdNo;
        break;
    default:
        break;
    }
    // A 0, or any answer IsMessageBoxAnswer rejects for this type, is replaced by the backing-out
    // answer.
    return platform::IsMessageBoxAnswer(type, answer) ? answer
                                                      : platform::HeadlessMessageBoxAnswer(type);
}

int QtMessageBox::Show(const std::string& text, const std::string& caption, unsigned type)
{
    QMessageBox box;
    ConfigureMessageBox(box, text, caption, type);
    box.exec();
    return MessageBoxAnswer(type, box.standardButton(box.clickedButton()));
}
