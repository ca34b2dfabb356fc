#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ClassTable.h"

namespace {

using nlohmann::json;
using tiklar::AttemptAnswers;
using tiklar::FragmentKind;
using tiklar::GivenAnswer;

constexpr int64_t kStart = 1'800'000'000;

AttemptAnswers Record(int64_t id, std::vector<FragmentKind> fragments,
                      std::vector<GivenAnswer> answers, std::optional<int64_t> finished = {}) {
    AttemptAnswers record;
    record.attempt.id = id;
    record.attempt.student = {"Ученик" + std::to_string(id), "Имя", "9А"};
    record.attempt.started = kStart;
    record.attempt.finished = finished;
    record.answers = std::move(answers);
    record.fragments = std::move(fragments);
    return record;
}

// A scripted class of three, two tasks each, worked out by hand: the
// families by what the fragments are, whoever had which task number.
TEST(ClassTable, SummaryByFamilyCountsEveryStudentGivenSuchATask) {
    tiklar::Work work;
    work.taskCount = 2;
    const std::vector<AttemptAnswers> attempts = {
        Record(1, {{1, 0, 0}, {6, 6, 0}}, {{1, " 4", true, kStart + 60}, {2, " 7", false, kStart + 100}}),
        Record(2, {{1, 3, 0}, {6, 7, 1}}, {{1, " 5", false, kStart + 350}, {2, " 7", false, kStart + 200}}),
        Record(3, {{2, 0, 2}, {6, 6, 0}}, {{2, " 30", true, kStart + 90}}, kStart + 120),
    };
    const json table = tiklar::WorkTableJson(work, attempts, {}, kStart + 400);

    EXPECT_EQ(table["families"], json::parse(R"([
      {"family": 1, "name": "обмен соседних, если левый меньше, счёт обменов",
       "given": 2, "answered": 2, "right": 1, "share": 0.5,
       "wrong": [{"answer": " 5", "count": 1, "diagnosis": null}]},
      {"family": 7, "name": "обмен соседних при сравнении разности с m, сумма разностей",
       "given": 1, "answered": 0, "right": 0, "share": 0.0, "wrong": []},
      {"family": 25, "name": "два массива: знак B[i]",
       "given": 3, "answered": 3, "right": 1, "share": 0.3333333333333333,
       "wrong": [{"answer": " 7", "count": 2, "diagnosis": null}]}])"));
    EXPECT_EQ(table["share"], json::parse("[0.3333333333333333, 0.3333333333333333]"));

    // answered, right, last activity, and who has said nothing for five minutes.
    const std::vector<std::tuple<int, int, std::string, bool>> rows = {
        {2, 1, "2027-01-15T08:01:40Z", true},
        {2, 0, "2027-01-15T08:05:50Z", false},
        {1, 1, "2027-01-15T08:01:30Z", false}, // finished: never idle
    };
    for (std::size_t at = 0; at < rows.size(); ++at) {
        SCOPED_TRACE(at);
        const json& row = table["students"][at];
        EXPECT_EQ(row["answered"], std::get<0>(rows[at]));
        EXPECT_EQ(row["right"], std::get<1>(rows[at]));
        EXPECT_EQ(row["lastActivity"], std::get<2>(rows[at]));
        EXPECT_EQ(row["idle"], std::get<3>(rows[at]));
    }

    // A closed work ends every attempt at its close and marks no one idle.
    work.closed = true;
    work.closedAt = kStart + 380;
    const json closed = tiklar::WorkTableJson(work, attempts, {}, kStart + 400);
    EXPECT_EQ(closed["students"][0]["finished"], "2027-01-15T08:06:20Z");
    EXPECT_EQ(closed["students"][0]["idle"], false);
    EXPECT_EQ(closed["students"][2]["finished"], "2027-01-15T08:02:00Z");
}

} // namespace
