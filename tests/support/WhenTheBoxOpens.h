#pragma once

#include <QApplication>
#include <QMessageBox>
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

} // namespace tiklar::testing
