#include "AnswerCheck.h"

#include "AnswerNormalisation.h"
#include "ResultsLog.h"
#include "WorkingFolder.h"

namespace tiklar {

namespace {

const QString kErrorTitle = QStringLiteral("Ошибка!");
const QString kVerdictTitle = QStringLiteral("Проверка ответа");

// Shows why nothing was checked; true when the answer can be checked.
bool AcceptAnswer(const NormalisedAnswer& answer, MessageBoxes& boxes) {
    switch (answer.kind) {
    case NormalisedAnswer::Kind::Empty:
        boxes.Inform(kErrorTitle, QStringLiteral("Не введен ответ"));
        return false;
    case NormalisedAnswer::Kind::NotANumber:
        // Broken where a reader pauses, so that "-3." never wraps onto a line of its own.
        boxes.Inform(kErrorTitle, QStringLiteral("Ответ должен быть числом, записанным цифрами,\r"
                                                 "например 25 или -3."));
        return false;
    case NormalisedAnswer::Kind::Number:
        return true;
    }
    return false;
}

QString VerdictMessage(const TaskState& s, bool right) {
    if (right)
        return QStringLiteral("Ваш ответ: ") + QString::fromStdString(s.userAnswer) +
               QStringLiteral(", ответ правильный");
    return QStringLiteral("Вы ответили неправильно, правильный ответ: ") +
           QString::fromStdString(s.expectedAnswer);
}

} // namespace

CheckOutcome CheckAnswer(TaskState& s, const QString& answerText, MessageBoxes& boxes,
                         const QLocale& locale, const QDateTime& now, bool explainable) {
    const NormalisedAnswer answer = NormaliseAnswer(answerText, locale);
    // Nothing is written before the answer is known to be a number.
    if (!AcceptAnswer(answer, boxes))
        return CheckOutcome::TaskStillOpen;
    s.userAnswer = answer.text;
    const bool right = s.userAnswer == s.expectedAnswer;
    const BoxAnswer chosen = boxes.Ask(kVerdictTitle, VerdictMessage(s, right),
                                       explainable ? BoxButtons::OkExplain : BoxButtons::Ok);
    // The verdict has been given, so the task closes even when the log cannot
    // take it; the user is told, and the old log stays as it was.
    if (PrependResultLine(ComposeResultLine(now, locale, right)) == LogUpdate::NotSaved)
        boxes.Inform(kErrorTitle, QStringLiteral("Результат не сохранён в файл \"") +
                                      QString::fromUtf8(kResultsLogName) +
                                      QStringLiteral("\".\rПрежние записи файла не изменены. "
                                                     "Проверьте, что ") +
                                      InWorkingFolder() +
                                      QStringLiteral(" можно создавать файлы и на диске есть "
                                                     "место."));
    return chosen == BoxAnswer::Explain ? CheckOutcome::ExplainWanted : CheckOutcome::TaskClosed;
}

} // namespace tiklar
