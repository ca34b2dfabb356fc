/*
 * Checks the printed answer key against entries written out by hand. Each example's parameters
 * become a task, the fragment is run with a trace, and the entry composed from the task and the
 * trace is split at CR LF and compared line by line. The order matters: the answer is formatted
 * from the c that the run leaves behind, before the entry is composed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AnswerKey.h"
#include "FormatAnswer.h"
#include "TaskParams.h"

namespace {

using tiklar::TaskState;
using tiklar::testing::MakeTask;
using tiklar::testing::TaskParams;

struct WorkedExample {
    const char* name;
    TaskParams task;
    std::vector<std::string> expectedKey; // without the empty line that ends the entry
};

// The first entry swaps a pair when the later element is greater and adds 1 to c: seven swaps take
// c from 20 to 27. The second adds the later element itself: 40 + 3 + 3 + 8 + 11 = 65. The third
// has no step lines, only counts: 2 + 17 leaves one of the 20 elements, the zero.
const WorkedExample kExamples[] = {
    {"kind 1, backward pairs from index 0",
     {.lowBound = 0, .highBound = 9, .c = 20, .values = {3, -2, 7, 7, 0, 12, -5, 4, 4, 9}},
     {"Задание 1. Ответ:  27",
      "i = 1: условие не выполнено, c = 20, A = 3, -2, 7, 7, 0, 12, -5, 4, 4, 9",
      "i = 2: условие выполнено, c = 21, A = 3, 7, -2, 7, 0, 12, -5, 4, 4, 9",
      "i = 3: условие выполнено, c = 22, A = 3, 7, 7, -2, 0, 12, -5, 4, 4, 9",
      "i = 4: условие выполнено, c = 23, A = 3, 7, 7, 0, -2, 12, -5, 4, 4, 9",
      "i = 5: условие выполнено, c = 24, A = 3, 7, 7, 0, 12, -2, -5, 4, 4, 9",
      "i = 6: условие не выполнено, c = 24, A = 3, 7, 7, 0, 12, -2, -5, 4, 4, 9",
      "i = 7: условие выполнено, c = 25, A = 3, 7, 7, 0, 12, -2, 4, -5, 4, 9",
      "i = 8: условие выполнено, c = 26, A = 3, 7, 7, 0, 12, -2, 4, 4, -5, 9",
      "i = 9: условие выполнено, c = 27, A = 3, 7, 7, 0, 12, -2, 4, 4, 9, -5"}},
    {"kind 5, forward pairs from index 1, later element added",
     {.kind = 5,
      .variant = 1,
      .action = 1,
      .side = 1,
      .highBound = 9,
      .c = 40,
      .m = 2,
      .values = {5, 0, 3, 3, -4, 8, 1, 11, 2}},
     {"Задание 1. Ответ:  65",
      "i = 1: условие не выполнено, c = 40, A = 5, 0, 3, 3, -4, 8, 1, 11, 2",
      "i = 2: условие выполнено, c = 43, A = 5, 3, 0, 3, -4, 8, 1, 11, 2",
      "i = 3: условие выполнено, c = 46, A = 5, 3, 3, 0, -4, 8, 1, 11, 2",
      "i = 4: условие не выполнено, c = 46, A = 5, 3, 3, 0, -4, 8, 1, 11, 2",
      "i = 5: условие выполнено, c = 54, A = 5, 3, 3, 0, 8, -4, 1, 11, 2",
      "i = 6: условие не выполнено, c = 54, A = 5, 3, 3, 0, 8, -4, 1, 11, 2",
      "i = 7: условие выполнено, c = 65, A = 5, 3, 3, 0, 8, -4, 11, 1, 2",
      "i = 8: условие не выполнено, c = 65, A = 5, 3, 3, 0, 8, -4, 11, 1, 2"}},
    {"two arrays, B[3] = 0 counted by neither",
     {.kind = 6, .variant = 7, .m = 5, .k = 15, .count = 20},
     {"Задание 1. Ответ:  2", "Элементов B меньше 0: 2, больше 0: 17"}},
};

// An empty line counts as a line: "a\r\n\r\n" gives "a" and "". Text without a closing CR LF fails
// the test and is not among the lines returned.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "text after the last CR LF: " << text.substr(from);
    return lines;
}

TEST(AnswerKey, TraceOfWorkedExamplesShowsEveryStepWithCAndAAfterIt) {
    for (const WorkedExample& e : kExamples) {
        SCOPED_TRACE(e.name);
        TaskState s = MakeTask(e.task);
        tiklar::KeyTrace trace;
        tiklar::RunFragment(s, &trace);
        // s.c holds the result only once the fragment has run.
        s.expectedAnswer = tiklar::FormatAnswer(s.c);

        std::vector<std::string> lines = Lines(tiklar::ComposeKeyEntry(1, s, trace));
        // Stops here on an empty entry, since back() and pop_back() need at least one line.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "") << "an empty line ends the entry";
        lines.pop_back();
        // Runs to the longer of the two lists, so that a missing line and a surplus one both show
        // up as a mismatch.
        for (std::size_t row = 0; row < std::max(lines.size(), e.expectedKey.size()); ++row) {
            const std::string got = row < lines.size() ? lines[row] : "(missing)";
            const std::string want = row < e.expectedKey.size() ? e.expectedKey[row] : "(none)";
            EXPECT_EQ(got, want) << "line " << row + 1;
        }
    }
}

} // namespace
