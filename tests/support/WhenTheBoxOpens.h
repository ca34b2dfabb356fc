#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tiklar::testing {

// Runs handle on the message box once it is open; the box is modal, so the
// test can only reach it from the event loop that the box runs.
inline void WhenTheBoxOpens(std::function<void(QMessageBox&)> handle) {
    QTimer::singleShot(10, [handle] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            handle(*box);
            return;
        }
        WhenTheBoxOpens(handle);
    });
}

// Presses key where the focus is, as a user would, once the box is active;
// false when the focus was not in the box. The key then goes to the box
// itself, so that the box still closes and the test can say what went wrong.
inline bool PressWhereTheFocusIs(QMessageBox& box, Qt::Key key) {
    // The box takes the focus a moment after it opens.
    const bool inTheBox = QTest::qWaitFor([&box] {
        const QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == &box;
    });
    QTest::keyClick(inTheBox ? QApplication::focusWidget() : &box, key);
    return inTheBox;
}

} // namespace tiklar::testing
