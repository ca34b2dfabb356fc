#pragma once

#include <QString>

#include <utility>

namespace tiklar {

// How a run of tiklar-sheet ended. Stopped and Failed carry the Russian text
// for the teacher: what went wrong and what the files now hold.
class SheetOutcome {
public:
    enum class Kind { Done, Stopped, Failed };

    static SheetOutcome Done() { return SheetOutcome(Kind::Done, {}); }
    // A stop asked for by a signal (SheetStop.h) ended the run.
    static SheetOutcome Stopped(QString text) {
        return SheetOutcome(Kind::Stopped, std::move(text));
    }
    static SheetOutcome Failed(QString text) { return SheetOutcome(Kind::Failed, std::move(text)); }

    Kind kind() const { return kind_; }
    bool done() const { return kind_ == Kind::Done; }
    const QString& text() const { return text_; }

private:
    SheetOutcome(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}

    Kind kind_;
    QString text_;
};

} // namespace tiklar
