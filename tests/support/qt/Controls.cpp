/*
 * Clicks controls with a left mouse press through QTest: either a widget given directly, or a
 * button found under a parent by id or name.
 */
#include "support/qt/Controls.h"

#include <QAbstractButton>
#include <QTest>

#include <algorithm>

namespace {

void ClickNearLeftEnd(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    // Eight pixels in, or half the width when narrower: a 10-wide button is clicked at x 5.
    const QPoint at(std::min(8, button->width() / 2), button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

void Click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
}

void Click(const QWidget* parent, int id)
{
    ClickNearLeftEnd(Control<QAbstractButton>(parent, id));
}

void Click(const QWidget& parent, int id)
{
    ClickNearLeftEnd(Control<QAbstractButton>(parent, id));
}

void Click(const QWidget* parent, const char* name)
{
    ClickNearLeftEnd(Control<QAbstractButton>(parent, name));
}

void Click(const QWidget& parent, const char* name)
{
    ClickNearLeftEnd(Control<QAbstractButton>(parent, name));
}
