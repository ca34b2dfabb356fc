/*
 * Turns a checked answer into the lines shown for it. DiagnoseAnswer looks for misreadings that
 * lead to the same number, and DiagnosisLines joins them into sentences, with AfterIf fitting each
 * one to follow «если».
 */
#include "DiagnosisText.h"

namespace tiklar {

std::string AfterIf(std::string_view sentence) {
    constexpr std::string_view kCapital = "Вы";
    if (sentence.starts_with(kCapital))
        return "вы" + std::string(sentence.substr(kCapital.size()));
    return std::string(sentence);
}

std::string DiagnosisLines(std::string_view answer, const std::vector<Diagnosis>& found) {
    if (found.empty())
        return std::string(kNoMisreading) + '\n';
    while (!answer.empty() && answer.front() == ' ')
        answer.remove_prefix(1);
    std::string text;
    for (std::size_t n = 0; n < found.size(); ++n) {
        text += n == 0 ? "Ваш ответ " + std::string(answer) + " получается, если " : "Или, если ";
        text += AfterIf(found[n].text);
        text += '\n';
    }
    return text;
}

AnswerDiagnosis DiagnoseAnswer(const TaskState& ran, const Explanation& e,
                               std::string_view answer) {
    // This compares text, not numbers, so the answer must already be normalised, leading space
    // included.
    if (answer == e.expectedAnswer)
        return {};
    AnswerDiagnosis d;
    // When WholeAnswer yields no number, found stays empty and the text becomes the kNoMisreading
    // line.
    if (const std::optional<int> number = WholeAnswer(answer))
        d.found = Diagnose(StartOf(ran, e), *number);
    d.lines = DiagnosisLines(answer, d.found);
    return d;
}

} // namespace tiklar
