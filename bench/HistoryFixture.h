#pragma once

#include <string>
#include <vector>

#include "AnswerHistory.h"
#include "Explanation.h"
#include "FormatAnswer.h"
#include "Misreadings.h"
#include "NewTask.h"
#include "SheetRandom.h"

namespace tiklar::bench {

// A student's history of `count` answers, one every ten minutes: a thousand
// tasks really answered (the exchange ignored where it matters, the end element
// taken from the other end), then the same answers again, later.
inline std::vector<HistoryRecord> StudentHistory(int count) {
    std::vector<HistoryRecord> answered;
    SheetRandom random(2027);
    TaskState s;
    for (int n = 0; n < 1000; ++n) {
        ExplanationTrace trace;
        NewTask(s, random, &trace);
        const Explanation e = *trace.Explain(s, s.langIndex);
        std::string answer = s.expectedAnswer;
        for (const Diagnosis& d : Misreadings(StartOf(s, e)))
            if (d.code == "no-exchange" || d.code == "other-end") {
                answer = FormatAnswer(static_cast<int16_t>(d.c));
                break;
            }
        answered.push_back(
            *RecordOfAnswer(s, &e, answer, {NormalisedAnswer::Kind::Number, answer}, 0));
    }
    std::vector<HistoryRecord> history;
    history.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        history.push_back(answered[static_cast<std::size_t>(n) % answered.size()]);
        history.back().time = 1'780'000'000 + int64_t{n} * 600;
    }
    return history;
}

} // namespace tiklar::bench
