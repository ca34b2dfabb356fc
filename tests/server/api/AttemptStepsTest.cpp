#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "AttemptDraw.h"

namespace {

// Every task of an attempt, in every language, comes back step by step as
// JSON the page can read: one frame per step, each naming its place.
TEST(AttemptSteps, EveryTaskComesBackAsFramesThePageReads) {
    for (int lang = 0; lang < 5; ++lang) {
        SCOPED_TRACE(lang);
        const uint64_t seed = 2024 + static_cast<uint64_t>(lang);
        const std::vector<tiklar::DrawnTask> tasks = tiklar::DrawAttemptTasks(seed, lang, 12);
        for (int number = 1; number <= 12; ++number) {
            SCOPED_TRACE(number);
            const std::string text = tiklar::AttemptTaskSteps(
                seed, lang, number, tasks[static_cast<std::size_t>(number - 1)]);
            const nlohmann::json steps = nlohmann::json::parse(text);
            ASSERT_GE(steps["listing"].size(), 5u);
            const nlohmann::json& frames = steps["frames"];
            ASSERT_GE(frames.size(), 4u);
            for (std::size_t k = 0; k < frames.size(); ++k) {
                EXPECT_EQ(frames[k]["step"], k);
                EXPECT_EQ(frames[k]["position"],
                          "Шаг " + std::to_string(k + 1) + " из " + std::to_string(frames.size()));
                EXPECT_FALSE(frames[k]["guessing"].get<bool>());
            }
        }
    }
}

// A stored task the draw no longer gives, as after a change of the engine,
// gets no steps rather than another task's.
TEST(AttemptSteps, ATaskDrawnOtherwiseGetsNone) {
    std::vector<tiklar::DrawnTask> tasks = tiklar::DrawAttemptTasks(7, 0, 3);
    tasks[1].text += "\nс другим массивом";
    EXPECT_EQ(tiklar::AttemptTaskSteps(7, 0, 2, tasks[1]), "");
    EXPECT_NE(tiklar::AttemptTaskSteps(7, 0, 3, tasks[2]), "");
}

} // namespace
