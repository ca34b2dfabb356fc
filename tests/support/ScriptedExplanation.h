#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "Explanation.h"
#include "FormatAnswer.h"
#include "ListingTable.h"
#include "RunFragment.h"
#include "TaskParams.h"

namespace tiklar::testing {

// Runs a task set up by hand the way the trainer runs a drawn one, and
// explains it in language lang.
inline std::optional<Explanation> ExplainScripted(const TaskParams& params, std::size_t lang) {
    TaskState s = MakeTask(params);
    s.langIndex = static_cast<uint8_t>(lang);
    FillListing(s);
    ExplanationTrace trace;
    RunFragment(s, &trace);
    s.expectedAnswer = FormatAnswer(s.c);
    return trace.Explain(s, lang);
}

} // namespace tiklar::testing
