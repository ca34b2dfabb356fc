/*
 * Holds the desktop's message boxes to the shared texts in TrainerTexts. Recorded boxes stand in
 * for real ones: they give prepared answers and keep each title and text, which the tests compare
 * after running the answer check and the export.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "AnswerCheck.h"
#include "FormatAnswer.h"
#include "ListingTable.h"
#include "RecordedBoxes.h"
#include "ScratchDirectory.h"
#include "TaskExport.h"
#include "TaskParams.h"
#include "TrainerTexts.h"

namespace {

using namespace tiklar;
using namespace tiklar::testing;

// The web page takes its box texts from TrainerTexts; the desktop composes
// its own. Both must show the very same texts.

TEST(BoxTexts, TheAnswerCheckShowsTheTextsOfThePage) {
    ScratchDirectory scratch;
    // Verdict rows have no fixed text, because their sentence is composed from both answers once
    // the check has run.
    const struct {
        const char* typed;
        const char* title;
        bool verdict; // the text is the verdict sentence of the outcome
        bool right;
        const char* text;
    } cases[] = {
        {"", kErrorTitle, false, false, kEmptyAnswerText},
        {"семь", kErrorTitle, false, false, kNotANumberText},
        {"+07", kVerdictTitle, true, true, nullptr},
        {"-7", kVerdictTitle, true, false, nullptr},
    };
    for (const auto& c : cases) {
        TaskState s;
        s.expectedAnswer = FormatAnswer(7);
        RecordedBoxes boxes;
        // Locale and time are passed in, so the outcome does not depend on the settings or clock
        // of the machine.
        CheckAnswer(s, QString::fromUtf8(c.typed), boxes,
                    QLocale(QLocale::Russian, QLocale::Russia),
                    QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        ASSERT_FALSE(boxes.asked.empty()) << c.typed;
        EXPECT_EQ(boxes.asked[0].title, c.title) << c.typed;
        // The check must run first, as it fills in the user's answer used here. The null text is
        // never read, since verdict rows take the other branch.
        EXPECT_EQ(boxes.asked[0].text,
                  c.verdict ? VerdictSentence(s.userAnswer, s.expectedAnswer, c.right) : c.text)
            << c.typed;
    }
}

TEST(BoxTexts, TheExportAsksTheQuestionsOfThePage) {
    ScratchDirectory scratch;
    TaskState s = MakeTask({});
    FillListing(s);
    // Two refusals are prepared because a No to the first question leads to the second, about all
    // languages.
    RecordedBoxes boxes({BoxAnswer::No, BoxAnswer::No});
    ExportTask(s, QStringLiteral("Питон"), boxes);
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[0].title, kExportTitle);
    EXPECT_EQ(boxes.asked[0].text, FirstExportQuestion("Питон"));
    EXPECT_EQ(boxes.asked[1].title, kExportTitle);
    EXPECT_EQ(boxes.asked[1].text, AllLanguagesQuestion(s));
}

} // namespace
