// Whether the texts of a window's controls show whole at the font in force: a button, check box,
// radio button or one-line label narrower than its text cuts it off. Window tests use it on the
// editor's windows as they stand, and a test program that installs the watch at the end of this
// file has every dialog it shows looked over as it comes up.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace text_fits {

// The width a text takes on one line, mnemonic marks dropped; the widest line of several.
inline int TextWidth(const QFontMetrics& metrics, QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The room a button gives its text (after its frame, indicator and icon), or -1 when the button
// shows no text.
inline int ButtonTextRoom(const QAbstractButton* button)
{
    if (button->text().isEmpty())
        return -1;
    QStyle* style = button->style();
    if (auto* push = qobject_cast<const QPushButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        if (!push->icon().isNull())
            room -= push->iconSize().width() + 4;
        return room;
    }
    if (qobject_cast<const QCheckBox*>(button) != nullptr ||
        qobject_cast<const QRadioButton*>(button) != nullptr) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool check = qobject_cast<const QCheckBox*>(button) != nullptr;
        return style
            ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                             &option, button)
            .width();
    }
    if (auto* tool = qobject_cast<const QToolButton*>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return -1;
        return tool->width();
    }
    return button->width();
}

// Each shown control under root whose text is cut, as "<class> '<text>' needs N, has M".
inline std::vector<std::string> CutTexts(const QWidget* root)
{
    std::vector<std::string> cut;
    auto note = [&cut](const QWidget* w, const QString& text, int need, int room) {
        cut.push_back(std::string(w->metaObject()->className()) + " '" + text.toStdString() +
                      "' needs " + std::to_string(need) + ", has " + std::to_string(room));
    };
    QList<const QWidget*> widgets;
    widgets.push_back(root);
    for (const QWidget* w : root->findChildren<const QWidget*>())
        widgets.push_back(w);
    for (const QWidget* w : widgets) {
        if (!w->isVisible() || w->width() <= 0)
            continue;
        if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            const int room = ButtonTextRoom(button);
            if (room < 0)
                continue;
            const int need = TextWidth(button->fontMetrics(), button->text());
            if (need > room)
                note(w, button->text(), need, room);
        } else if (auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->wordWrap() || label->text().isEmpty() ||
                label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
                continue;
            const int room = label->contentsRect().width() - 2 * label->margin() -
                             2 * std::max(0, label->indent());
            const int need = TextWidth(label->fontMetrics(), label->text());
            if (need > room)
                note(w, label->text(), need, room);
        }
    }
    return cut;
}

// Looks over each dialog as it is shown: a cut text fails the test that showed it.
class CutTextWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog != nullptr && dialog->isWindow())
                for (const std::string& cut : CutTexts(dialog))
                    ADD_FAILURE() << dialog->metaObject()->className() << " \""
                                  << dialog->windowTitle().toStdString() << "\" cuts " << cut;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Installs the watch on the application being made. A test program has it called for every
// application it makes by one of its files: "using text_fits::WatchDialogs;
// Q_COREAPP_STARTUP_FUNCTION(WatchDialogs)".
inline void WatchDialogs()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new CutTextWatch(app));
}

} // namespace text_fits
