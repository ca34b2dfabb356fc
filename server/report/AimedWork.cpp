/*
 * Turns a student's past answers into the text that weights his next draw, and turns that text
 * back into an explanation for the teacher. AimOf converts the answers to history records and
 * writes their weights as text; AimJson reads such text again and keeps the heaviest entries. The
 * text is the only link between the two, so they must agree on the format that AimText and
 * ReadAimText share.
 */
#include "AimedWork.h"

#include <algorithm>

#include "AimText.h"
#include "AnswerHistory.h"
#include "Misreadings.h"
#include "TaskFamilies.h"

namespace tiklar {

namespace {

// The families and misreadings the table names: the heaviest few.
constexpr std::size_t kAimShown = 3;

HistoryRecord RecordOf(const AnsweredTask& task) {
    HistoryRecord record;
    record.time = task.time;
    record.kind = task.fragment.kind;
    record.variant = task.fragment.variant;
    record.action = task.fragment.action;
    // The answered task carries no family here, so it is worked out from the three fields of its
    // fragment.
    record.family = TaskFamilyOf(task.fragment.kind, task.fragment.variant, task.fragment.action);
    record.right = task.right;
    record.answer = task.answer;
    record.codes = task.diagnosis;
    record.atStake = task.atStake;
    return record;
}

std::string Quoted(const std::vector<std::string>& names) {
    // Two names give "«A», «B»"; an empty list gives an empty text.
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "«" : ", «") + name + "»";
    return text;
}

} // namespace

std::string AimOf(const std::vector<AnsweredTask>& answers) {
    if (answers.empty())
        return {};
    std::vector<HistoryRecord> records;
    records.reserve(answers.size());
    for (const AnsweredTask& task : answers)
        records.push_back(RecordOf(task));
    return AimText(WeightsFromHistory(records));
}

nlohmann::json AimJson(const std::string& aim) {
    // Text that cannot be read is treated like an empty one: both end in null.
    const std::optional<DrawWeights> weights = aim.empty() ? std::nullopt : ReadAimText(aim);
    if (!weights)
        return nullptr;
    std::vector<std::pair<double, int>> heavy;
    // Families are numbered from 1 and index the weights directly. A weight of exactly 1 or less
    // is not raised and is left out.
    for (int f = 1; f <= kTaskFamilyCount; ++f)
        if (const double weight = weights->family[static_cast<std::size_t>(f)]; weight > 1)
            heavy.emplace_back(weight, f);
    // The stable sort keeps equal weights in order of family number: weights 2, 3, 2 and 1.5 for
    // families 1, 4, 6 and 9 leave 4, 1 and 6 after the cut.
    std::stable_sort(heavy.begin(), heavy.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    heavy.resize(std::min(heavy.size(), kAimShown));
    nlohmann::json families = nlohmann::json::array();
    std::vector<std::string> familyNames;
    for (const auto& [weight, family] : heavy) {
        familyNames.push_back(TaskFamilyName(family));
        families.push_back({{"family", family}, {"name", familyNames.back()}, {"weight", weight}});
    }
    // Sorted in a copy; unlike the families, these have no lower bound, only the cut to kAimShown.
    std::vector<std::pair<std::string, double>> aimed = weights->misreadings;
    std::stable_sort(aimed.begin(), aimed.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    aimed.resize(std::min(aimed.size(), kAimShown));
    nlohmann::json misreadings = nlohmann::json::array();
    std::vector<std::string> misreadingNames;
    for (const auto& [code, share] : aimed) {
        misreadingNames.emplace_back(MisreadingName(code));
        misreadings.push_back({{"code", code}, {"name", misreadingNames.back()}, {"share", share}});
    }
    std::string why;
    if (!familyNames.empty())
        why = "Чаще даны задания, где в последних ответах были ошибки или которых ещё не было: " +
              Quoted(familyNames) + ".";
    if (!misreadingNames.empty())
        why += (why.empty() ? "" : " ") +
               std::string("Есть задания, ответ которых меняют частые ошибки ученика: ") +
               Quoted(misreadingNames) + ".";
    // Reached with an empty text only when neither list has an entry, so the sentence is never
    // missing.
    if (why.empty())
        why = "Ошибок в последних ответах нет: вариант почти как обычный.";
    return {
        {"families", std::move(families)}, {"misreadings", std::move(misreadings)}, {"why", why}};
}

} // namespace tiklar
