/*
 * Checks how a student's answer history steers the choice of the next task. A simulated student
 * closes the loop: its history gives the weights, the weights steer the draw, and the answer to
 * the drawn task goes back into the history. The tests count the tasks on which one misreading
 * matters, then check repeatability, the leaving out of families and the exact weights. Random
 * numbers come from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "AimedDraw.h"
#include "Explanation.h"
#include "FormatAnswer.h"
#include "Misreadings.h"
#include "NewTask.h"
#include "SheetRandom.h"

namespace {

using tiklar::HistoryRecord;

// A student who reads every end element from the other end of the array, as
// long as `misreads` is set, and is right otherwise. Practises with the aimed
// draw and remembers every answer.
class SimulatedStudent {
public:
    // The code is kept as a view, so the text behind it must outlive the student; the tests pass
    // string literals.
    SimulatedStudent(uint64_t seed, std::string_view misreading)
        : random_(seed), misreading_(misreading) {}

    bool misreads = true;

    // Answers one aimed task; true when the misreading would change its answer.
    bool Practise() {
        tiklar::ExplanationTrace trace;
        // The weights are worked out afresh from the whole history, so a mistake made in one task
        // already counts in the draw of the next.
        tiklar::AimedNewTask(s_, random_, tiklar::WeightsFromHistory(history_), &trace);
        const tiklar::Explanation e = *trace.Explain(s_, s_.langIndex);
        std::string answer = s_.expectedAnswer;
        bool atStake = false;
        for (const tiklar::Diagnosis& d : tiklar::Misreadings(tiklar::StartOf(s_, e)))
            if (d.code == misreading_) {
                // Set whether or not the student still misreads, so that tasks are counted alike
                // before and after the misreading stops.
                atStake = true;
                if (misreads)
                    answer = tiklar::FormatAnswer(static_cast<int16_t>(d.c));
            }
        // Dereferenced without a check because the answer is passed as a number, which is expected
        // to give a record. Raising the time first puts each answer one second after the one
        // before.
        history_.push_back(*tiklar::RecordOfAnswer(
            s_, &e, answer, {tiklar::NormalisedAnswer::Kind::Number, answer}, ++time_));
        return atStake;
    }

    int PractiseCounting(int tasks) {
        int atStake = 0;
        for (int n = 0; n < tasks; ++n)
            atStake += Practise();
        return atStake;
    }

    const std::vector<HistoryRecord>& history() const { return history_; }

private:
    tiklar::SheetRandom random_;
    std::string_view misreading_;
    tiklar::TaskState s_;
    std::vector<HistoryRecord> history_;
    int64_t time_ = 1'799'150'400;
};

// In the ordinary draw one task in ten has an end element to read from the
// wrong end. The draw can aim at the misreading only once it has been made.
TEST(AimedDraw, ComesBackToAMisreadingWhileItIsMadeAndLetsGoOnceItStops) {
    for (const uint64_t seed : {1u, 2u, 3u, 2027u, 404u}) {
        SimulatedStudent student(seed, "other-end");
        int tasks = 0;
        while (!student.Practise())
            ASSERT_LT(++tasks, 300) << "seed " << seed << ": never met";
        // At the ordinary one task in ten, 30 tasks would bring about 3, so 10 shows that the draw
        // is aiming.
        EXPECT_GE(student.PractiseCounting(30), 10) << "seed " << seed << ": too few aimed tasks";
        student.misreads = false;
        // These 40 right answers are left uncounted: they let the earlier mistakes lose their
        // weight before the next 40 are measured.
        student.PractiseCounting(40);
        EXPECT_LE(student.PractiseCounting(40), 10) << "seed " << seed << ": not let go";
    }
}

TEST(AimedDraw, SameSeedSameTasks) {
    SimulatedStudent first(99, "no-exchange"), second(99, "no-exchange");
    first.PractiseCounting(25);
    second.PractiseCounting(25);
    EXPECT_EQ(tiklar::HistoryText(first.history()), tiklar::HistoryText(second.history()));
}

TEST(AimedDraw, FamiliesLeftOutAreNeverDrawn) {
    tiklar::DrawWeights weights = tiklar::EvenWeights();
    const std::vector<int> kept = {3, 25};
    tiklar::KeepOnlyFamilies(weights, kept);
    tiklar::SheetRandom random(5);
    tiklar::TaskState s;
    std::vector<int> met;
    for (int n = 0; n < 200; ++n) {
        tiklar::AimedNewTask(s, random, weights);
        const int family = tiklar::TaskFamilyOf(s.kind, s.variant, s.action);
        ASSERT_TRUE(family == 3 || family == 25) << "family " << family;
        if (std::find(met.begin(), met.end(), family) == met.end())
            met.push_back(family);
    }
    // The loop shows that no other family comes up; this shows that both kept ones do.
    EXPECT_EQ(met.size(), kept.size());
}

// The rule's numbers on a hand-made history of one family.
TEST(AimedDraw, WeightsFollowTheRule) {
    // The misreading is at stake in every record and made in every wrong one, so its share is
    // simply the wrong answers among those counted.
    auto answers = [](const std::vector<bool>& verdicts) {
        std::vector<HistoryRecord> records;
        for (const bool right : verdicts) {
            HistoryRecord r;
            r.kind = 1;
            r.family = 1;
            r.right = right;
            r.atStake = {"no-exchange"};
            if (!right)
                r.codes = {"no-exchange"};
            records.push_back(r);
        }
        return records;
    };
    struct Case {
        const char* name;
        std::vector<bool> verdicts;
        double family;
        double misreading; // its share
    };
    // The tried weights, but for the five in a row, fit 1 + 4 × the share of wrong answers: one
    // wrong in four gives 1 + 4 × 0.25 = 2. Five right at the end bring the weight to 1 although
    // one of the six was wrong. In the last row the latest ten hold two wrong answers, hence 0.2
    // and 1.8.
    const Case cases[] = {
        {"never tried", {}, tiklar::kUntriedWeight, 0},
        {"one wrong", {false}, 5, 1},
        {"one wrong in four", {false, true, true, true}, 2, 0.25},
        {"four right after a wrong one", {false, true, true, true, true}, 1.8, 0.2},
        {"five right in a row", {false, true, true, true, true, true}, 1, 0},
        {"only the last ten count",
         {false, false, false, false, false, true, true, true, true, false, true, true, true, true,
          false},
         1.8,
         0.2},
    };
    for (const Case& c : cases) {
        const tiklar::DrawWeights weights = tiklar::WeightsFromHistory(answers(c.verdicts));
        EXPECT_DOUBLE_EQ(weights.family[1], c.family) << c.name;
        EXPECT_DOUBLE_EQ(weights.family[2], tiklar::kUntriedWeight) << c.name;
        // A misreading that has lost its weight is expected to be missing from the list, which
        // counts as 0 here.
        const double misreading = weights.misreadings.empty() ? 0 : weights.misreadings[0].second;
        EXPECT_DOUBLE_EQ(misreading, c.misreading) << c.name;
    }
}

} // namespace
