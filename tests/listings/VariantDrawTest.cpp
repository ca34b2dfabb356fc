#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "NewTask.h"
#include "SheetRandom.h"
#include "VariantDraw.h"

namespace {

using Fragment = std::pair<int, int>; // kind, variant

Fragment FragmentOfTask(const tiklar::TaskState& s) {
    return {s.kind, s.variant};
}

// What tells two drawn tasks apart: the array, the parameters, every row.
std::string Whole(const tiklar::TaskState& s) {
    std::string text = s.introText + '|' + s.expectedAnswer;
    for (const auto& row : s.listing)
        for (const std::string& cell : row)
            text += '|' + cell;
    return text;
}

// The engine's own sequence from the seed, read variant by variant: a task
// whose fragment the variant already holds is passed over.
TEST(VariantDraw, VariantsTakeTheSeededSequencePassingOverFragmentsTheyHold) {
    constexpr uint64_t kSeed = 77;
    constexpr int kVariants = 4;
    constexpr int kTasks = 12;
    tiklar::VariantDraw draw(kSeed, 3);
    tiklar::SheetRandom random(kSeed);
    tiklar::TaskState engine;
    engine.langIndex = 3;
    int passedOver = 0;
    for (int variant = 1; variant <= kVariants; ++variant) {
        draw.StartVariant();
        std::set<Fragment> held;
        for (int number = 1; number <= kTasks; ++number) {
            SCOPED_TRACE(testing::Message() << "variant " << variant << ", task " << number);
            tiklar::NewTask(engine, random);
            while (held.count(FragmentOfTask(engine))) {
                ++passedOver;
                tiklar::NewTask(engine, random);
            }
            held.insert(FragmentOfTask(engine));
            const tiklar::TaskState& s = draw.NextTask();
            EXPECT_EQ(Whole(s), Whole(engine));
            EXPECT_EQ(s.taskText, engine.taskText) << "the task text is in the chosen language";
        }
    }
    EXPECT_GT(passedOver, 0) << "twelve tasks from 48 fragments repeat one now and then";
}

// 48 fragments: a variant of 100 tasks has each of them in its first 48
// tasks and again in the next 48.
TEST(VariantDraw, LongVariantHasEveryFragmentOnceBeforeAnyComesAgain) {
    tiklar::VariantDraw draw(5, 0);
    draw.StartVariant();
    for (int round = 0; round < 2; ++round) {
        std::set<Fragment> seen;
        for (int n = 0; n < 48; ++n)
            seen.insert(FragmentOfTask(draw.NextTask()));
        EXPECT_EQ(seen.size(), 48u) << "round " << round + 1;
    }
}

} // namespace
