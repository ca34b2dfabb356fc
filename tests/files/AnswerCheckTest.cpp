/*
 * Each test gives CheckAnswer a task, a typed text, a locale and a fixed time, then looks at three
 * results: the returned outcome, the boxes it asked for and the log file. RecordedBoxes stands in
 * for the user and keeps what was shown. A readable answer brings a verdict box followed by a new
 * first line in the log, while an unreadable one brings an error box and leaves the task open.
 * File names are relative, so a ScratchDirectory has to exist before the first file is touched.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QStringDecoder>

#include <filesystem>
#include <string>
#include <vector>

#include "AnswerCheck.h"
#include "FormatAnswer.h"
#include "RecordedBoxes.h"
#include "ResultsLog.h"
#include "ScratchDirectory.h"

namespace {

using tiklar::CheckAnswer;
using tiklar::CheckOutcome;
using tiklar::kResultsLogName;
using namespace tiklar::testing;

// A fixed moment makes the log lines exact. Day and month differ and the hour is past noon, so the
// Russian form 05.03.2024 14:07:09 cannot be confused with the American 3/5/24 2:07:09 PM.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));
const QLocale kRussian(QLocale::Russian, QLocale::Russia);
const QLocale kAmerican(QLocale::English, QLocale::UnitedStates);

// Sets just the expected answer, passed through FormatAnswer so that it has the same form as a
// normalised typed answer.
tiklar::TaskState TaskWithAnswer(int c) {
    tiklar::TaskState s;
    s.expectedAnswer = tiklar::FormatAnswer(c);
    return s;
}

// The decoder returns a proxy, and the conversion to QString does the decoding while the temporary
// byte array is still alive. The result is UTF-8, like the literals it is compared with.
std::string FromWindows1251(const std::string& bytes) {
    QStringDecoder decoder("windows-1251");
    return QString(decoder(QByteArray::fromStdString(bytes))).toStdString();
}

struct VerdictCase {
    int expected;
    const char* typed;
    const QLocale* locale;
    const char* message;
    const char* logLine;
};

// A number without a minus has a space in the sign's place, which is why two spaces precede 7 and
// one precedes -3. In the Russian locale "7,5" is a readable number, so it counts as a wrong
// answer and is logged, not refused. "-03" and "+7" are accepted as right, because the spelling is
// normalised before the comparison.
const VerdictCase kVerdicts[] = {
    {7, "7", &kRussian, "Ваш ответ:  7, ответ правильный",
     "05.03.2024 14:07:09 Тиклар - ответ верный."},
    {0, "0", &kRussian, "Ваш ответ:  0, ответ правильный",
     "05.03.2024 14:07:09 Тиклар - ответ верный."},
    {-3, "-03", &kRussian, "Ваш ответ: -3, ответ правильный",
     "05.03.2024 14:07:09 Тиклар - ответ верный."},
    {12, "5", &kRussian, "Вы ответили неправильно, правильный ответ:  12",
     "05.03.2024 14:07:09 Тиклар - ответ НЕВЕРНЫЙ."},
    {-4, "4", &kRussian, "Вы ответили неправильно, правильный ответ: -4",
     "05.03.2024 14:07:09 Тиклар - ответ НЕВЕРНЫЙ."},
    {7, "7,5", &kRussian, "Вы ответили неправильно, правильный ответ:  7",
     "05.03.2024 14:07:09 Тиклар - ответ НЕВЕРНЫЙ."},
    {7, "+7", &kAmerican, "Ваш ответ:  7, ответ правильный",
     "3/5/24 2:07:09 PM Тиклар - ответ верный."},
    {7, "-7", &kAmerican, "Вы ответили неправильно, правильный ответ:  7",
     "3/5/24 2:07:09 PM Тиклар - ответ НЕВЕРНЫЙ."},
};

TEST(AnswerCheck, VerdictIsShownThenWrittenAsTheFirstLogLine) {
    for (const VerdictCase& c : kVerdicts) {
        const std::string context = std::string("typed \"") + c.typed + "\"";
        ScratchDirectory scratch;
        // The older line shows that a new result goes in front of the existing log instead of
        // replacing it.
        WriteBytes(kResultsLogName, "older\r\n");
        tiklar::TaskState s = TaskWithAnswer(c.expected);
        RecordedBoxes boxes;
        std::string logWhileShown;
        // Runs while the verdict box is open and takes a copy of the log at that moment. Finding
        // just the older line there proves that the verdict is shown before the result is written.
        boxes.onAsk = [&] { logWhileShown = ReadBytes(kResultsLogName).value_or("<no log>"); };

        EXPECT_EQ(CheckAnswer(s, QString::fromUtf8(c.typed), boxes, *c.locale, kNow),
                  CheckOutcome::TaskClosed)
            << context;
        // An assertion, not an expectation, because the next lines index the first box.
        ASSERT_EQ(boxes.asked.size(), 1u) << context;
        EXPECT_EQ(boxes.asked[0].title, "Проверка ответа") << context;
        EXPECT_EQ(boxes.asked[0].text, c.message) << context;
        EXPECT_EQ(logWhileShown, "older\r\n") << context << ": log written before the verdict";
        const std::string log = ReadBytes(kResultsLogName).value_or("<no log>");
        ExpectRows(CrLfLines(FromWindows1251(log)), {c.logLine, "older"}, context);
    }
}

TEST(AnswerCheck, LogLineIsWindows1251) {
    ScratchDirectory scratch;
    tiklar::TaskState s = TaskWithAnswer(7);
    RecordedBoxes boxes;
    CheckAnswer(s, "7", boxes, kRussian, kNow);
    // Compares raw bytes without FromWindows1251, so the encoding itself is under test. There was
    // no log before, so this one line with its CR LF is the whole file.
    EXPECT_EQ(ReadBytes(kResultsLogName),
              "05.03.2024 14:07:09 \xD2\xE8\xEA\xEB\xE0\xF0 - \xEE\xF2\xE2\xE5\xF2 "
              "\xE2\xE5\xF0\xED\xFB\xE9.\r\n");
}

struct UnreadCase {
    const char* typed;
    const char* message;
};
constexpr const char* kNotANumber =
    "Ответ должен быть числом, записанным цифрами,\rнапример 25 или -3.";
// An empty field has its own message, whereas spaces alone count as text that is not a number.
// General number parsers often accept "1e3", "inf" and "nan", and here they must be refused.
const UnreadCase kUnread[] = {
    {"", "Не введен ответ"}, {"   ", kNotANumber}, {"семь", kNotANumber},
    {"1e3", kNotANumber},    {"inf", kNotANumber}, {"nan", kNotANumber},
};

TEST(AnswerCheck, AnswerThatIsNotANumberKeepsTheTaskOpenAndTouchesNoFile) {
    for (const UnreadCase& c : kUnread) {
        const std::string context = std::string("typed \"") + c.typed + "\"";
        ScratchDirectory scratch;
        tiklar::TaskState s = TaskWithAnswer(7);
        RecordedBoxes boxes;

        EXPECT_EQ(CheckAnswer(s, QString::fromUtf8(c.typed), boxes, kRussian, kNow),
                  CheckOutcome::TaskStillOpen)
            << context;
        ASSERT_EQ(boxes.asked.size(), 1u) << context;
        EXPECT_EQ(boxes.asked[0].title, "Ошибка!") << context;
        EXPECT_EQ(boxes.asked[0].text, c.message) << context;
        EXPECT_EQ(scratch.Entries(), "") << context;

        // Uses the same state again: the refused attempt must not have spoiled the task, and the
        // log comes into being with this second answer.
        EXPECT_EQ(CheckAnswer(s, "7", boxes, kRussian, kNow), CheckOutcome::TaskClosed)
            << context << ": the same task answered afterwards";
        EXPECT_EQ(scratch.Entries(), kResultsLogName) << context;
    }
}

TEST(AnswerCheck, LogThatCannotBeWrittenClosesTheTaskAndSaysTheResultWasNotSaved) {
    ScratchDirectory scratch;
    // A directory under the log's name blocks the write for whichever user runs the test, while
    // permission bits would not stop root.
    std::filesystem::create_directory(kResultsLogName);
    tiklar::TaskState s = TaskWithAnswer(7);
    RecordedBoxes boxes;

    EXPECT_EQ(CheckAnswer(s, "7", boxes, kRussian, kNow), CheckOutcome::TaskClosed);
    // The verdict still comes first, and the failed save is reported in a second box. The outcome
    // stays TaskClosed, so a log problem does not let the user answer the same task again.
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[0].text, "Ваш ответ:  7, ответ правильный");
    EXPECT_EQ(boxes.asked[1].title, "Ошибка!");
    EXPECT_EQ(boxes.asked[1].text, "Результат не сохранён в файл \"Результаты.txt\".\r"
                                   "Прежние записи файла не изменены. \"Результаты.txt\" не "
                                   "обычный файл: записать в него нельзя.");
    EXPECT_TRUE(std::filesystem::is_directory(kResultsLogName));
    EXPECT_EQ(scratch.Entries(), kResultsLogName);
}

// "Разбор" is offered only for a task that can be explained, and choosing it
// changes nothing of the check but its outcome.
TEST(AnswerCheck, ExplanationIsOfferedBesideOkAndChangesOnlyTheOutcome) {
    using tiklar::BoxAnswer;
    using tiklar::BoxButtons;
    struct Case {
        const char* name;
        bool explainable;
        std::vector<BoxAnswer> chosen;
        BoxButtons offered;
        CheckOutcome outcome;
    };
    // In the first row the recorded user chooses Explain although just OK was offered, and the
    // outcome must still be TaskClosed. An empty list of choices stands for a box closed without
    // pressing anything, which counts as OK.
    const Case cases[] = {
        {"cannot be explained",
         false,
         {BoxAnswer::Explain},
         BoxButtons::Ok,
         CheckOutcome::TaskClosed},
        {"OK", true, {BoxAnswer::Ok}, BoxButtons::OkExplain, CheckOutcome::TaskClosed},
        {"closed without a choice", true, {}, BoxButtons::OkExplain, CheckOutcome::TaskClosed},
        {"Разбор", true, {BoxAnswer::Explain}, BoxButtons::OkExplain, CheckOutcome::ExplainWanted},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        WriteBytes(kResultsLogName, "older\r\n");
        tiklar::TaskState s = TaskWithAnswer(12);
        RecordedBoxes boxes(c.chosen);

        EXPECT_EQ(CheckAnswer(s, "5", boxes, kRussian, kNow, c.explainable), c.outcome) << c.name;
        ASSERT_EQ(boxes.asked.size(), 1u) << c.name;
        EXPECT_EQ(boxes.asked[0].buttons, c.offered) << c.name;
        EXPECT_EQ(boxes.asked[0].title, "Проверка ответа") << c.name;
        EXPECT_EQ(boxes.asked[0].text, "Вы ответили неправильно, правильный ответ:  12") << c.name;
        // The typed "5" is stored in normalised form, with the space in the sign's place.
        EXPECT_EQ(s.userAnswer, " 5") << c.name;
        ExpectRows(CrLfLines(FromWindows1251(ReadBytes(kResultsLogName).value_or(""))),
                   {"05.03.2024 14:07:09 Тиклар - ответ НЕВЕРНЫЙ.", "older"}, c.name);
    }
}

} // namespace
