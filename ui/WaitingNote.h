#pragma once

#include <QElapsedTimer>
#include <QString>

#include <chrono>

#include "FileReplacement.h"

class QLabel;
class QWidget;

namespace tiklar {

// What the window shows while it waits for another program (a second trainer,
// tiklar-sheet) to finish writing one of its files: a busy cursor at once, the
// window kept painted, and after a second a small note saying why. After the
// limit the wait is given up and the file stays as it was. One note serves one
// click; its end takes the cursor and the note away.
class WaitingNote {
public:
    // A generous limit: a teacher's tiklar-sheet may take minutes on a big file.
    static constexpr std::chrono::milliseconds kDefaultLimit = std::chrono::minutes(3);

    WaitingNote(QWidget& window, const char* fileName,
                std::chrono::milliseconds limit = kDefaultLimit);
    ~WaitingNote();
    WaitingNote(const WaitingNote&) = delete;
    WaitingNote& operator=(const WaitingNote&) = delete;

    // For the replacement of the file: told of every step, it waits on
    // WaitingForWriter only.
    ReplacementHook Hook();

private:
    bool StillWaiting();
    void EndWait();

    QWidget& window_;
    QString fileName_;
    std::chrono::milliseconds limit_;
    bool waiting_ = false;
    QElapsedTimer waited_;
    QLabel* note_ = nullptr;
};

} // namespace tiklar
