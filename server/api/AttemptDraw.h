#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DrawnTask.h"

namespace tiklar {

// The tasks of an attempt: the one variant tiklar-sheet --pdf FILE -n count
// --variants 1 --lang L --seed seed draws (with --aim aim for an aimed
// variant, its weights as AimText writes them), so that the teacher can
// print it. Each task keeps the misreadings that would change its answer.
std::vector<DrawnTask> DrawAttemptTasks(uint64_t seed, int lang, int count,
                                        const std::string& aim = {});

// The misreadings that give `answer` (in the answer format) to task `number`
// (from 1) of that variant: their codes, the most specific first, and the
// lines that tell the student; none for the right answer, and none where the
// task drawn again is not the one stored (`expected` differs).
struct AttemptDiagnosis {
    std::vector<std::string> codes;
    std::string text;
};
AttemptDiagnosis DiagnoseAttemptAnswer(uint64_t seed, int lang, int number,
                                       const std::string& expected, const std::string& answer,
                                       const std::string& aim = {});

// Task `number` (from 1) of that attempt step by step, as the step view draws
// it (StepsJson), opening where the run of the first misreading that gives
// `answer` (in the answer format; empty: none given) leaves the right one;
// empty when drawing it again no longer gives the stored task, as after a
// change of the engine, or when it has no explanation.
std::string AttemptTaskSteps(uint64_t seed, int lang, int number, const DrawnTask& stored,
                             const std::string& answer = {}, const std::string& aim = {});

} // namespace tiklar
