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

// The explanation as plain text, lines ended by '\n', for a monospace font:
// tables line up in columns. Exchanged elements are marked with '*'.
std::string ExplanationText(const Explanation& e, ExplanationForm form,
                            const CheckedAnswer* answer = nullptr);
// The same text appended to out.
void AppendExplanationText(std::string& out, const Explanation& e, ExplanationForm form,
                           const CheckedAnswer* answer = nullptr);

} // namespace tiklar
