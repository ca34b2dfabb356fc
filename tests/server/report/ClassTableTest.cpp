#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ClassTable.h"
#include "Misreadings.h"
#include "ResultsTable.h"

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
        Record(1, {{1, 0, 0}, {6, 6, 0}},
               {{1, " 4", true, kStart + 60}, {2, " 7", false, kStart + 100}}),
        Record(2, {{1, 3, 0}, {6, 7, 1}},
               {{1, " 5", false, kStart + 350}, {2, " 7", false, kStart + 200}}),
        Record(3, {{2, 0, 2}, {6, 6, 0}}, {{2, " 30", true, kStart + 90}}, kStart + 120),
    };
    const json table = tiklar::WorkTableJson(work, attempts, {}, kStart + 400);

    EXPECT_EQ(table["families"], json::parse(R"([
      {"family": 1, "name": "обмен соседних, если левый меньше, счёт обменов",
       "group": 1, "part": "счёт обменов",
       "given": 2, "answered": 2, "right": 1, "share": 0.5,
       "wrong": [{"answer": " 5", "count": 1, "diagnosis": null, "diagnosisName": null}]},
      {"family": 7, "name": "обмен соседних при сравнении разности с m, сумма разностей",
       "group": 2, "part": "сумма разностей",
       "given": 1, "answered": 0, "right": 0, "share": 0.0, "wrong": []},
      {"family": 25, "name": "два массива: знак B[i]", "group": 7, "part": "знак B[i]",
       "given": 3, "answered": 3, "right": 1, "share": 0.3333333333333333,
       "wrong": [{"answer": " 7", "count": 2, "diagnosis": null, "diagnosisName": null}]}])"));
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

// The summary a teacher reads first: families summed by what the condition
// compares, their parts inside, each common wrong answer with the misreading
// that most often explains it, worked out by hand for a scripted class.
TEST(ClassTable, FamiliesAreGroupedByWhatTheConditionCompares) {
    tiklar::Work work;
    work.taskCount = 2;
    const std::vector<std::string> noExchange = {"no-exchange", "start-zero"};
    const std::vector<AttemptAnswers> attempts = {
        // kind 1 with actions 0 and 1 (families 1 and 2), kind 5 (family 17)
        Record(1, {{1, 0, 0}, {5, 0, 0}}, {{1, " 5", false, kStart, noExchange}}),
        Record(2, {{1, 2, 1}, {5, 1, 0}}, {{1, " 5", false, kStart, {"start-zero"}}}),
        Record(3, {{1, 4, 1}, {5, 2, 0}},
               {{1, " 5", false, kStart, noExchange}, {2, " 9", true, kStart}}),
    };
    const json groups = tiklar::WorkTableJson(work, attempts, {}, kStart + 60)["familyGroups"];
    EXPECT_EQ(groups, json::parse(R"([
      {"group": 1, "name": "обмен соседних, если левый меньше", "families": [1, 2],
       "given": 3, "answered": 3, "right": 0, "share": 0.0,
       "wrong": [{"answer": " 5", "count": 3, "diagnosis": "no-exchange",
                  "diagnosisName": "не учтено, что обмен меняет массив"}]},
      {"group": 5, "name": "обмен соседних при сравнении с m", "families": [17],
       "given": 3, "answered": 1, "right": 1, "share": 0.3333333333333333, "wrong": []}])"))
        << groups.dump(1);
}

// The CSV names each wrong answer's misreadings as the page does, their
// codes in a column of their own; an answer with a decimal comma, negative
// or not, stays a number for the spreadsheet.
TEST(ClassTable, ResultsNameTheMisreadingsAndKeepNumbersNumbers) {
    tiklar::Work work;
    work.taskCount = 3;
    const std::vector<AttemptAnswers> attempts = {
        Record(1, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
               {{1, " 5", false, kStart, {"no-exchange", "start-zero"}},
                {2, "-12,5", false, kStart},
                {3, " 7,25", false, kStart, {"stopped-early"}}})};
    const std::string csv = tiklar::ResultsCsvText(work, attempts);
    const std::string row = csv.substr(csv.find("\r\n") + 2);
    const std::string names = std::string(tiklar::MisreadingName("no-exchange")) + " / " +
                              std::string(tiklar::MisreadingName("start-zero"));
    EXPECT_NE(row.find(";5;✗;-12,5;✗;7,25;✗;0;0;\"1: " + names +
                       "; 3: " + std::string(tiklar::MisreadingName("stopped-early")) +
                       "\";\"1: no-exchange start-zero; 3: stopped-early\"\r\n"),
              std::string::npos)
        << row;
    EXPECT_NE(csv.find(";Верно;Процент;Ошибки;Коды ошибок\r\n"), std::string::npos);
}

} // namespace
