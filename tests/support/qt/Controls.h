// A window's controls found by the id they carry as their object name, and clicked as the user
// clicks them. Control fails the test when the control is missing, since its callers go on to use
// it; FindControl is for a test that asks whether there is one. An id is the control's number (a
// dialog's named control constants pass as ints) or its whole object name.
#pragma once

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// The child of parent of type T named id, or null.
template <class T> T* FindControl(const QWidget* parent, int id)
{
    return parent->findChild<T*>(QString::number(id));
}
template <class T> T* FindControl(const QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromUtf8(name));
}

// The child of parent of type T named id, failing the test when there is none.
template <class T> T* Control(const QWidget* parent, int id)
{
    T* control = FindControl<T>(parent, id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}
template <class T> T* Control(const QWidget& parent, int id)
{
    return Control<T>(&parent, id);
}
template <class T> T* Control(const QWidget* parent, const char* name)
{
    T* control = FindControl<T>(parent, name);
    EXPECT_NE(control, nullptr) << "control " << name;
    return control;
}
template <class T> T* Control(const QWidget& parent, const char* name)
{
    return Control<T>(&parent, name);
}

// A left click in the middle of the widget; fails the test when it is null.
void Click(QWidget* widget);

// A left click on parent's button with the id, near its left end: a radio button or check box
// answers only on its mark and its text. Fails the test when there is no such button.
void Click(const QWidget* parent, int id);
void Click(const QWidget& parent, int id);
void Click(const QWidget* parent, const char* name);
void Click(const QWidget& parent, const char* name);
