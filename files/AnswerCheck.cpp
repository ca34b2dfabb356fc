#include "AnswerCheck.h"

#include "AnswerNormalisation.h"
#include "ResultsLog.h"
#include "TrainerTexts.h"
#include "WorkingFolder.h"

namespace tiklar {

namespace {

// Shows why nothing was checked; true when the answer can be checked.
bool AcceptAnswer(const NormalisedAnswer& answer, MessageBoxes& boxes) {
    switch (answer.kind) {
    case NormalisedAnswer::Kind::Empty:
        boxes.Inform(QString::fromUtf8(kErrorTitle), QString::fromUtf8(kEmptyAnswerText));
        return false;
    case NormalisedAnswer::Kind::NotANumber:
        boxes.Inform(QString::fromUtf8(kErrorTitle), QString::fromUtf8(kNotANumberText));
        return false;
    case NormalisedAnswer::Kind::Number:
        return true;
    }
    return false;
}

} // namespace

CheckOutcome CheckAnswer(TaskState& s, const QString& answerText, MessageBoxes& boxes,
                         const QLocale& locale, const QDateTime& now, bool explainable,
                         const ReplacementHook& waiting) {
    const NormalisedAnswer answer = NormaliseAnswer(answerText, locale);
    // Nothing is written before the answer is known to be a number.
    if (!AcceptAnswer(answer, boxes))
        return CheckOutcome::TaskStillOpen;
    s.userAnswer = answer.text;
    const bool right = s.userAnswer == s.expectedAnswer;
    const BoxAnswer chosen =
        boxes.Ask(QString::fromUtf8(kVerdictTitle), QString::fromStdString(VerdictText(s, right)),
                  explainable ? BoxButtons::OkExplain : BoxButtons::Ok);
    // The verdict has been given, so the task closes even when the log cannot
    // take it; the user is told, and the old log stays as it was.
    const ReplacementResult saved =
        PrependResultLine(ComposeResultLine(now, locale, right), waiting);
    if (!saved)
        boxes.Inform(
            QString::fromUtf8(kErrorTitle),
            QStringLiteral("Результат не сохранён в файл \"") + QString::fromUtf8(kResultsLogName) +
                QStringLiteral("\".\rПрежние записи файла не изменены. ") + WhatToCheck(saved));
    if (chosen == BoxAnswer::Explain)
        return CheckOutcome::ExplainWanted;
    return chosen == BoxAnswer::Progress ? CheckOutcome::ProgressWanted : CheckOutcome::TaskClosed;
}

} // namespace tiklar
