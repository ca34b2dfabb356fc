/*
 * Checks the life of an answer record: made from a judged answer, written as a line of
 * tab-separated text, read back, and merged with records from another history. Real drawn tasks
 * are used where the misreadings matter, hand-made records where the exact text does. The reader
 * is held to two levels of tolerance: a damaged line costs only itself, while a text that is no
 * history, or has a newer format, is refused as a whole with a message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnswerHistory.h"
#include "Explanation.h"
#include "FormatAnswer.h"
#include "Misreadings.h"
#include "NewTask.h"
#include "SheetRandom.h"
#include "TaskFamilies.h"

namespace {

using tiklar::HistoryReading;
using tiklar::HistoryRecord;
using tiklar::NormalisedAnswer;

constexpr int64_t kNoon = 1'799'064'000; // 2027-01-04T12:00:00Z

// Keeps a task together with the explanation made from its own draw; the misreadings are worked
// out from the two as a pair.
struct Checked {
    tiklar::TaskState task;
    tiklar::Explanation explanation;
};

// The first task from the seed that some misreading gets wrong.
Checked TaskWithAMisreading() {
    // The fixed seed makes each run stop at the same task. The generator lives outside the loop,
    // so each round draws a further task instead of repeating the first.
    tiklar::SheetRandom random(37);
    for (;;) {
        Checked checked;
        tiklar::ExplanationTrace trace;
        tiklar::NewTask(checked.task, random, &trace);
        checked.explanation = *trace.Explain(checked.task, checked.task.langIndex);
        if (!tiklar::Misreadings(tiklar::StartOf(checked.task, checked.explanation)).empty())
            return checked;
    }
}

NormalisedAnswer Number(std::string text) {
    return {NormalisedAnswer::Kind::Number, std::move(text)};
}

// Runs one task through right, wrong and unreadable answers. The typed text and its normalised
// form are passed separately, which lets the cases show that the verdict follows the normalised
// form while the record keeps what was typed.
TEST(AnswerHistory, RecordOfEachKindOfAnswer) {
    const Checked checked = TaskWithAMisreading();
    const tiklar::TaskState& s = checked.task;
    // Taking the first entry relies on the helper returning only tasks whose list is not empty.
    const tiklar::Diagnosis misread =
        tiklar::Misreadings(tiklar::StartOf(s, checked.explanation)).front();
    // The misread result is narrowed to 16 bits before it is formatted, as a student's answer
    // would be written in the answer format.
    const std::string misreadText = tiklar::FormatAnswer(static_cast<int16_t>(misread.c));

    struct Case {
        const char* name;
        std::string typed;
        NormalisedAnswer answer;
        bool recorded;
        bool right;
        bool withMisreading; // the misreading's code is among the record's codes
    };
    // An expected " 7" is typed as " +07" in the first row, so a record that stored the normalised
    // text would fail. The fraction in the third row can match no misreading, because their
    // results are whole numbers.
    const Case cases[] = {
        {"right", " +0" + s.expectedAnswer.substr(1), Number(s.expectedAnswer), true, true, false},
        {"wrong by a misreading", misreadText, Number(misreadText), true, false, true},
        {"wrong by no misreading", "1e9", Number(" 30000,5"), true, false, false},
        {"not a number", "пять", {NormalisedAnswer::Kind::NotANumber, {}}, false, false, false},
        {"empty", "", {NormalisedAnswer::Kind::Empty, {}}, false, false, false},
    };
    for (const Case& c : cases) {
        const auto record =
            tiklar::RecordOfAnswer(s, &checked.explanation, c.typed, c.answer, kNoon);
        // Text that is no number and an empty box leave no record at all, so they count neither as
        // right nor as wrong.
        ASSERT_EQ(record.has_value(), c.recorded) << c.name;
        if (!record)
            continue;
        EXPECT_EQ(record->right, c.right) << c.name;
        EXPECT_EQ(record->answer, c.typed) << c.name;
        EXPECT_EQ(record->family, tiklar::TaskFamilyOf(s.kind, s.variant, s.action)) << c.name;
        // Packs the three parts into one number for a single comparison: 6, 3 and 1 give 631.
        EXPECT_EQ(record->kind * 100 + record->variant * 10 + record->action,
                  s.kind * 100 + s.variant * 10 + s.action)
            << c.name;
        EXPECT_EQ(record->language, s.langIndex) << c.name;
        // Searched for, not compared with the whole list, since several misreadings may lead to
        // the same wrong answer.
        const bool hasCode = std::find(record->codes.begin(), record->codes.end(), misread.code) !=
                             record->codes.end();
        EXPECT_EQ(hasCode, c.withMisreading) << c.name;
        EXPECT_EQ(record->codes.empty(), !c.withMisreading) << c.name;
        // Whatever was answered, the misreadings that would have changed it are kept.
        EXPECT_NE(std::find(record->atStake.begin(), record->atStake.end(), misread.code),
                  record->atStake.end())
            << c.name;
    }
}

// Builds a record with fixed task fields, so that tests differ only in time, verdict and answer.
// Wrong records get two codes, which makes the written list need its comma.
HistoryRecord Sample(int64_t time, bool right, std::string answer = " 7") {
    HistoryRecord r;
    r.time = time;
    r.kind = 6;
    r.variant = 3;
    r.action = 1;
    r.side = 1;
    r.family = tiklar::TaskFamilyOf(6, 3, 1);
    r.language = 4;
    r.right = right;
    r.answer = std::move(answer);
    if (!right)
        r.codes = {"other-end", "one-missed"};
    r.atStake = {"no-exchange", "other-end", "one-missed"};
    return r;
}

TEST(AnswerHistory, WrittenLinesReadBackAsTheRecords) {
    // The second answer holds a tab, a backslash, a CR and an LF, each of which would break the
    // line or its fields if written as it is. The third has time 0 and an empty answer, and stands
    // last although it is the earliest: reading back must keep the written order.
    const std::vector<HistoryRecord> records = {
        Sample(kNoon, true), Sample(kNoon + 61, false, "a\tb\\c\r\nd"), Sample(0, false, "")};
    const std::string text = tiklar::HistoryText(records);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "tiklar-history 1\r\n");
    // 61 seconds after noon is written as 12:01:01, and the codes made come before those at stake.
    EXPECT_EQ(tiklar::HistoryLine(records[1]),
              "2027-01-04T12:01:01Z\t6.3.1.1\t22\t4\twrong\ta\\tb\\\\c\\r\\nd\tother-end,one-missed"
              "\tno-exchange,other-end,one-missed");
    const HistoryReading reading = tiklar::ReadHistory(text);
    ASSERT_TRUE(reading) << reading.errorText;
    EXPECT_EQ(reading.records, records);
    EXPECT_EQ(reading.skippedLines, 0);
}

TEST(AnswerHistory, ReaderPassesOverTornAndForeignLinesAndRefusesWhatIsNoHistory) {
    const std::string header = "tiklar-history 1\r\n";
    // A line comes without its line end, so the cases below can add LF, CR LF or nothing.
    const std::string one = tiklar::HistoryLine(Sample(kNoon, true));
    const std::string two = tiklar::HistoryLine(Sample(kNoon + 1, false));
    struct Case {
        const char* name;
        std::string text;
        HistoryReading::Outcome outcome;
        std::size_t records;
        int skipped;
    };
    using O = HistoryReading::Outcome;
    // A record line with one field made wrong: it is passed over.
    const auto bad = [&header](std::string_view fragment, std::string_view answer,
                               std::string_view codes) {
        // The other fields are valid, so a line that is passed over can be blamed on the one
        // argument a case spoils.
        return header + "2027-01-04T12:00:00Z\t" + std::string(fragment) + "\t1\t0\twrong\t" +
               std::string(answer) + "\t" + std::string(codes) + "\tm-zero\r\n";
    };
    // Cutting a line to 30 characters ends it inside the family field: 20 for the time, a tab, 7
    // for the fragment, a tab and the first digit of 22. A last line without its line end is
    // passed over even when complete, since its last field could have been cut unnoticed. The
    // binary case gives its length of 10, as the zero bytes would otherwise end the string early.
    const Case cases[] = {
        {"empty: nothing answered yet", "", O::Read, 0, 0},
        {"a header cut short", "tiklar-hist", O::Read, 0, 0},
        {"header alone, LF line ends", "tiklar-history 1\n", O::Read, 0, 0},
        {"LF and CR LF mixed", header + one + "\n" + two + "\r\n", O::Read, 2, 0},
        {"a byte-order mark first", "\xEF\xBB\xBF" + header + one + "\r\n", O::Read, 1, 0},
        {"last line torn", header + one + "\r\n" + two.substr(0, 30), O::Read, 1, 1},
        {"last line whole but its line end torn", header + one + "\r\n" + two, O::Read, 1, 1},
        {"a torn line followed by later records",
         header + two.substr(0, 30) + "\r\n" + one + "\r\n", O::Read, 1, 1},
        {"a line with a family out of range",
         header + "2027-01-04T12:00:00Z\t1.0.0.0\t26\t0\tright\t 1\t\t\r\n", O::Read, 0, 1},
        {"an impossible date", header + "2027-02-30T12:00:00Z\t1.0.0.0\t1\t0\tright\t 1\t\t\r\n",
         O::Read, 0, 1},
        {"a fragment of three parts", bad("1.0.0", "5", ""), O::Read, 0, 1},
        {"a fragment of five parts", bad("1.0.0.0.0", "5", ""), O::Read, 0, 1},
        {"an answer ending in a lone backslash", bad("1.0.0.0", "5\\", ""), O::Read, 0, 1},
        {"an unknown escape in the answer", bad("1.0.0.0", "5\\x", ""), O::Read, 0, 1},
        {"a code list starting with a comma", bad("1.0.0.0", "5", ",m-zero"), O::Read, 0, 1},
        {"two commas in a row", bad("1.0.0.0", "5", "m-zero,,other-end"), O::Read, 0, 1},
        {"a code in capitals", bad("1.0.0.0", "5", "M-zero"), O::Read, 0, 1},
        {"fields of a newer trainer after the known ones", header + one + "\textra\r\n", O::Read, 1,
         0},
        {"the results log", "04.01.2027 12:00:00 Тиклар - ответ верный.\r\n", O::NotAHistory, 0, 0},
        {"binary bytes", std::string("\x89PNG\r\n\x1a\n\0\0", 10), O::NotAHistory, 0, 0},
        {"a newer format", "tiklar-history 2\r\n" + one + "\r\n", O::NewerVersion, 0, 0},
    };
    for (const Case& c : cases) {
        const HistoryReading reading = tiklar::ReadHistory(c.text);
        EXPECT_EQ(reading.outcome, c.outcome) << c.name;
        EXPECT_EQ(reading.records.size(), c.records) << c.name;
        EXPECT_EQ(reading.skippedLines, c.skipped) << c.name;
        // Skipped lines are reported by their number alone; a message belongs to a refusal of the
        // whole text.
        EXPECT_EQ(reading.errorText.empty(), c.outcome == O::Read) << c.name;
    }
}

TEST(AnswerHistory, MergeKeepsEachRecordOnceInTheOrderOfTime) {
    // The records b and c share a second but differ in verdict, so they are two answers and both
    // must survive the merge.
    const HistoryRecord a = Sample(kNoon, true), b = Sample(kNoon + 5, false),
                        c = Sample(kNoon + 5, true), d = Sample(kNoon + 9, true);
    // The second list is out of order and repeats a and b, so joining the lists or merging them as
    // if sorted would not give the expected result.
    const auto merged = tiklar::MergeHistories({a, b, d}, {b, c, a});
    EXPECT_EQ(merged, (std::vector<HistoryRecord>{a, b, c, d}));
}

} // namespace
