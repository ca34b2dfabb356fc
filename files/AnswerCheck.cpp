#include "AnswerCheck.h"

#include "AnswerJudgement.h"
#include "AnswerNormalisation.h"
#include "ResultsLog.h"
#include "TrainerTexts.h"
#include "WorkingFolder.h"

namespace tiklar {

CheckOutcome CheckAnswer(TaskState& s, const QString& answerText, MessageBoxes& boxes,
                         const QLocale& locale, const QDateTime& now, bool explainable,
                         const ReplacementHook& waiting) {
    const AnswerJudgement judged =
        JudgeAnswer(NormaliseAnswer(answerText, locale), s.expectedAnswer);
    // Nothing is written before the answer is known to be a number.
    if (!judged.Judged()) {
        boxes.Inform(QString::fromUtf8(judged.title), QString::fromStdString(judged.text));
        return CheckOutcome::TaskStillOpen;
    }
    s.userAnswer = judged.answer;
    const bool right = judged.IsRight();
    const BoxAnswer chosen =
        boxes.Ask(QString::fromUtf8(judged.title), QString::fromStdString(judged.text),
                  explainable ? BoxButtons::OkExplain : BoxButtons::Ok);
    // The verdict has been given, so the task closes even when the log cannot
    // take it; the user is told, and the old log stays as it was.
    FindWorkingFolderAgain();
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
