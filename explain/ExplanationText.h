#pragma once

#include <string>

#include "Explanation.h"

namespace tiklar {

enum class ExplanationForm {
    Full,    // the listing, the start values, every pass and the result
    Compact, // without the listing, for keys printed beside the tasks
};

// The user's checked answer, shown after the result.
struct CheckedAnswer {
    std::string userAnswer; // in the answer format, as compared
    bool right = false;
};

// Pieces of the explanation that the step-by-step view says in the same words.

// "на языке Pascal", "на алгоритмическом языке": the language the explanation
// writes its listing and elements in.
std::string LanguagePhrase(const Explanation& e);
// "A[3]" in the task's notation.
std::string ElementOf(const Explanation& e, char array, int index);
// The change of c, after "c = ": with the source of an added element or
// difference, "22 + A[3] = 22 + 4 = 26", "0 + (A[2] - A[1]) = 0 + (-5 - 5) = -10",
// or without it, "0 + (-10) = -10"; "2 + 1 = 3"; "2" where the condition did
// not hold.
enum class Source { Shown, Left };
std::string ChangeOfC(const ExplainedPass& pass, Source source = Source::Shown);
// "A[3] и A[4]", or that two equal values leave A as it was; empty where the
// condition did not hold.
std::string ExchangeOf(const Explanation& e, const ExplainedPass& pass);
// "Условие B[i] < 0 выполнено при i от 1 до 4, таких i: 4", no full stop.
std::string HeldRangesOf(const Explanation& e, const ExplainedTwoArray& two);
// "при i = 4: B[4] = -6 < 0? да; при i = 5: B[5] = 3 < 0? нет"
std::string SignChangeOf(const Explanation& e, const SignChange& change);

// The explanation as plain text, lines ended by '\n', for a monospace font:
// tables line up in columns. Exchanged elements are marked with '*', unless
// they were equal.
std::string ExplanationText(const Explanation& e, ExplanationForm form,
                            const CheckedAnswer* answer = nullptr);
// The same text appended to out.
void AppendExplanationText(std::string& out, const Explanation& e, ExplanationForm form,
                           const CheckedAnswer* answer = nullptr);

} // namespace tiklar
