#include "WaitingNote.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace tiklar {

namespace {

// Long enough that the usual turn of a second trainer passes unseen.
constexpr qint64 kNoteAfterMilliseconds = 1000;

} // namespace

WaitingNote::WaitingNote(QWidget& window, const char* fileName, std::chrono::milliseconds limit)
    : window_(window), fileName_(QString::fromUtf8(fileName)), limit_(limit) {}

WaitingNote::~WaitingNote() {
    EndWait();
}

ReplacementHook WaitingNote::Hook() {
    return [this](ReplacementStep step) {
        if (step == ReplacementStep::WaitingForWriter)
            return StillWaiting();
        EndWait();
        return true;
    };
}

// Before any message box the check or the export may show next.
void WaitingNote::EndWait() {
    if (waiting_)
        QApplication::restoreOverrideCursor();
    waiting_ = false;
    delete note_;
    note_ = nullptr;
}

bool WaitingNote::StillWaiting() {
    if (!waiting_) {
        waiting_ = true;
        waited_.start();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (!note_ && waited_.elapsed() >= kNoteAfterMilliseconds) {
        note_ = new QLabel(&window_);
        note_->setObjectName(QStringLiteral("lblWaiting"));
        note_->setTextFormat(Qt::PlainText);
        note_->setText("Файл \"" + fileName_ +
                       "\" сейчас записывает другая программа. Тренажёр подождёт, пока она "
                       "закончит.");
        note_->setWordWrap(true);
        note_->setMargin(4);
        note_->setFrameStyle(QFrame::Box | QFrame::Plain);
        // The colours of a tooltip: a note that stands apart from the task below it.
        note_->setBackgroundRole(QPalette::ToolTipBase);
        note_->setForegroundRole(QPalette::ToolTipText);
        note_->setAutoFillBackground(true);
        const int width = window_.width() * 2 / 3;
        note_->setFixedWidth(width);
        note_->adjustSize();
        note_->move((window_.width() - width) / 2, window_.height() / 2 - note_->height());
        note_->show();
        note_->raise();
    }
    // Painting and timers go on; clicks and keys wait, as they would in a
    // trainer that is simply busy.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (waited_.elapsed() < limit_.count())
        return true;
    EndWait();
    return false;
}

} // namespace tiklar
