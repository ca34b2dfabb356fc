/*
 * Turns a typed answer already read into a refusal with its box text or a verdict, and converts
 * nothing itself.
 */
#include "AnswerJudgement.h"

#include "TrainerTexts.h"

namespace tiklar {

AnswerJudgement JudgeAnswer(const NormalisedAnswer& read, const std::string& expected) {
    switch (read.kind) {
    case NormalisedAnswer::Kind::Empty:
        return {AnswerJudgement::Outcome::Empty, {}, kErrorTitle, kEmptyAnswerText};
    case NormalisedAnswer::Kind::NotANumber:
        return {AnswerJudgement::Outcome::NotANumber, {}, kErrorTitle, kNotANumberText};
    case NormalisedAnswer::Kind::Number:
        break;
    }
    // Both are in the answer format, so the text decides.
    const bool right = read.text == expected;
    // Text equality needs the padding too: a read " 7" matches an expected " 7" but not "7".
    return {right ? AnswerJudgement::Outcome::Right : AnswerJudgement::Outcome::Wrong, read.text,
            kVerdictTitle, VerdictSentence(read.text, expected, right)};
}

} // namespace tiklar
