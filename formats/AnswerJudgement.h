#pragma once

#include <string>

#include "AnswerReading.h"

namespace tiklar {

// What a typed answer gets, wherever it was typed: refused, with the box's
// title and text, when it is empty or not a number; else a verdict against
// the expected answer, with the sentence that tells it.
struct AnswerJudgement {
    enum class Outcome { Empty, NotANumber, Right, Wrong };
    Outcome outcome = Outcome::Empty;
    std::string answer; // userAnswer in the answer format; empty when refused
    const char* title = nullptr;
    std::string text; // UTF-8, lines separated by a single CR

    bool Judged() const { return outcome == Outcome::Right || outcome == Outcome::Wrong; }
    bool IsRight() const { return outcome == Outcome::Right; }
};

// read is the typed answer as ReadAnswer (or the desktop's NormaliseAnswer)
// gave it; expected is expectedAnswer.
AnswerJudgement JudgeAnswer(const NormalisedAnswer& read, const std::string& expected);

} // namespace tiklar
