// Driving a modal dialog from a test: the action runs inside the dialog's own event loop once it
// is shown, and the dialog is cancelled afterwards when the action left it open (so a failed
// check never hangs the test).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

inline void OnNextModal(std::function<void(QWidget*)> action)
{
    QTimer::singleShot(0, [action] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr) {
            ADD_FAILURE() << "no modal window is shown";
            return;
        }
        action(window);
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog != nullptr && dialog->isVisible())
            dialog->reject();
    });
}
