#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Misreadings.h"
#include "ScriptedExplanation.h"
#include "StepSession.h"
#include "WorkedTasks.h"

namespace {

using tiklar::Diagnosis;
using tiklar::testing::BackwardPair;

struct PartingCase {
    const char* code;
    int answer;
    std::string parting;
};

// The step view opens where the student's reading leaves the program's run and
// says so there: with both values of c, or, where the reading parts before c
// does (it stops, or a pass whose condition it reads otherwise changes nothing),
// that c is still the same at that step.
TEST(StepSession, ThePartingStepSaysWhereTheReadingLeavesTheRun) {
    const PartingCase cases[] = {
        {"stopped-early", 4,
         "Здесь ваше решение расходится с программой: в программе c = 5, а у вас c = 4"},
        {"stopped-at-false", 2,
         "Здесь ваше решение расходится с программой: c пока у обоих 2, но дальше программа "
         "идёт не так, как ваше решение"},
    };
    const std::optional<tiklar::Explanation> e =
        tiklar::testing::ExplainScripted(BackwardPair(), 0);
    ASSERT_TRUE(e);
    for (const PartingCase& test : cases) {
        SCOPED_TRACE(test.code);
        const Diagnosis* found = nullptr;
        const std::vector<Diagnosis> all =
            tiklar::Diagnose(tiklar::testing::MakeTask(BackwardPair()), test.answer);
        for (const Diagnosis& d : all)
            if (d.code == test.code)
                found = &d;
        ASSERT_NE(found, nullptr);
        tiklar::StepSession session;
        session.Show(*e);
        session.MarkParting(static_cast<int>(found->pass), found->rightC, found->misreadC);
        session.GoTo(static_cast<int>(found->pass));
        ASSERT_FALSE(session.Frame().guessing);
        EXPECT_EQ(session.Frame().parting, test.parting);
        session.GoTo(static_cast<int>(found->pass) + 1);
        EXPECT_EQ(session.Frame().parting, "");
    }
}

} // namespace
