#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tiklar {

// Which fragment a task shows: the catalogue's kind (1 to 6) and variant
// (0 to 7), and the action that changes c (0 to 3). Kind 0: not known (an
// attempt stored before the server kept it).
struct FragmentKind {
    int kind = 0;
    int variant = 0;
    int action = 0;
};

// One task of an attempt as it is stored at join, so that a later change of
// the engine never changes an attempt under way. Texts are UTF-8, lines
// separated by '\n'.
struct DrawnTask {
    std::string text;        // as the trainer shows it: the array, the question, the listing
    int listingRows = 0;     // the last lines of text that are the listing
    std::string expected;    // expectedAnswer, in the answer format
    std::string explanation; // the full «Разбор»
    FragmentKind fragment;
};

// The tasks of an attempt: the one variant tiklar-sheet --pdf FILE -n count
// --variants 1 --lang L --seed seed draws, so that the teacher can print it.
std::vector<DrawnTask> DrawAttemptTasks(uint64_t seed, int lang, int count);

// The misreadings that give `answer` (in the answer format) to task `number`
// (from 1) of that variant: their codes, the most specific first, and the
// lines that tell the student; none for the right answer, and none where the
// task drawn again is not the one stored (`expected` differs).
struct AttemptDiagnosis {
    std::vector<std::string> codes;
    std::string text;
};
AttemptDiagnosis DiagnoseAttemptAnswer(uint64_t seed, int lang, int number,
                                       const std::string& expected, const std::string& answer);

// Task `number` (from 1) of that attempt step by step, as the step view draws
// it (StepsJson), opening where the run of the first misreading that gives
// `answer` (in the answer format; empty: none given) leaves the right one;
// empty when drawing it again no longer gives the stored task, as after a
// change of the engine, or when it has no explanation.
std::string AttemptTaskSteps(uint64_t seed, int lang, int number, const DrawnTask& stored,
                             const std::string& answer = {});

} // namespace tiklar
