#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Journal.h"

namespace {

constexpr int64_t kStart = 1'800'000'000;

// A student's works, each a list of answers: 'r' right, or the misreading
// code of a wrong one ("-" for a wrong answer no misreading gives).
tiklar::StudentJournalData Student(const std::vector<std::vector<std::string>>& works) {
    tiklar::StudentJournalData journal;
    journal.student = {1, 1, "9А", "Петров", "Пётр"};
    for (std::size_t w = 0; w < works.size(); ++w) {
        tiklar::Work work;
        work.id = static_cast<int64_t>(w) + 1;
        work.title = "Работа " + std::to_string(w + 1);
        work.taskCount = static_cast<int>(works[w].size());
        journal.works.push_back(work);
        tiklar::AttemptAnswers record;
        record.attempt.id = work.id;
        record.attempt.workId = work.id;
        record.attempt.student = {"Петров", "Пётр", "9А"};
        record.attempt.started = kStart + work.id * 86'400;
        for (std::size_t t = 0; t < works[w].size(); ++t) {
            record.fragments.push_back({1, 0, 0});
            const std::string& mark = works[w][t];
            tiklar::GivenAnswer given{static_cast<int>(t) + 1, " 1", mark == "r",
                                      record.attempt.started + static_cast<int64_t>(t)};
            if (mark != "r" && mark != "-")
                given.diagnosis = {mark};
            record.answers.push_back(given);
        }
        journal.attempts.push_back(record);
    }
    return journal;
}

// Whether a misreading fades is told by the share of the student's answers it
// explains in the later half of his works against the earlier half.
TEST(ClassJournalTrend, MisreadingsFadeStayOrGrow) {
    const tiklar::StudentJournalData journal = Student({
        {"no-exchange", "no-exchange", "start-zero", "r"},
        {"no-exchange", "r", "r", "r"},
        {"start-zero", "r", "other-pair", "r"},
        {"r", "r", "other-pair", "r", "r", "r", "r", "r"},
    });
    const nlohmann::json page = tiklar::StudentJournalJson(journal);
    std::string trends;
    for (const nlohmann::json& m : page["misreadings"])
        trends += m["code"].get<std::string>() + ' ' + std::to_string(m["count"].get<int>()) + ' ' +
                  std::to_string(m["works"].get<int>()) + ' ' + m["trend"].get<std::string>() + ';';
    // no-exchange: 3 of 8 answers before, 0 of 12 after; start-zero: 1 of 8 and
    // 1 of 12; other-pair: none before, 2 after.
    EXPECT_EQ(trends, "no-exchange 3 2 fading;other-pair 2 2 growing;start-zero 2 2 fading;");
    EXPECT_EQ(page["misreadings"][0]["last"], "2027-01-17T08:00:00Z");

    const nlohmann::json single = tiklar::StudentJournalJson(Student({{"no-exchange", "r"}}));
    EXPECT_EQ(single["misreadings"][0]["trend"], nullptr) << "one work tells no trend";
    const nlohmann::json even =
        tiklar::StudentJournalJson(Student({{"start-zero", "r"}, {"start-zero", "r"}}));
    EXPECT_EQ(even["misreadings"][0]["trend"], "steady");
}

} // namespace
