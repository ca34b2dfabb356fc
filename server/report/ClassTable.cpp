/*
 * Builds the JSON of the teacher's table for one work: a row per attempt, the share right per
 * task, and summaries by family, by family group and by misreading. WorkTableJson is the entry
 * point; it counts the families once and hands the same counts to Families and FamilyGroups, which
 * both format them through CountJson. The code keeps no state between calls, and the current time
 * is passed in. Rows and counts walk the answers beside the task numbers, so the answers of an
 * attempt must come sorted by task.
 */
#include "ClassTable.h"

#include <algorithm>
#include <map>
#include <string>

#include "AimedWork.h"
#include "ApiFields.h"
#include "ClassLimits.h"
#include "Misreadings.h"
#include "ResultsTable.h"
#include "TaskFamily.h"

namespace tiklar {

namespace {

// The wrong answers of a family shown to the teacher, the most frequent first.
constexpr std::size_t kWrongAnswersShown = 3;

// A row of the table, written key by key: with a thousand students it is
// built a thousand times a second, and initializer lists copy what they hold.
nlohmann::json StudentJson(const Work& work, const AttemptAnswers& record, int64_t now) {
    const Attempt& a = record.attempt;
    nlohmann::json answers = nlohmann::json::array();
    // The JSON type has no reserve of its own, so the array inside is reached; get_ref would throw
    // if the value were not already an array.
    answers.get_ref<nlohmann::json::array_t&>().reserve(static_cast<std::size_t>(work.taskCount));
    int right = 0;
    int answered = 0;
    // Starts at the beginning of the attempt, so a student without any answer is measured as idle
    // from then on.
    int64_t lastActivity = a.started;
    auto given = record.answers.begin();
    for (int task = 1; task <= work.taskCount; ++task) {
        nlohmann::json& cell = answers.emplace_back(nlohmann::json::value_t::object);
        cell.emplace("task", task);
        // Moves both sequences forward together, in one pass. With answers to tasks 1 and 3 of
        // three, task 2 finds the iterator already at 3 and gets a cell of nulls, and task 3 then
        // matches. Unsorted answers would be skipped and shown as not given.
        while (given != record.answers.end() && given->task < task)
            ++given;
        if (given != record.answers.end() && given->task == task) {
            cell.emplace("answer", given->answer);
            cell.emplace("right", given->right);
            // A right answer has null here, while a wrong one has its list of codes, even when
            // that is empty.
            if (given->right)
                cell.emplace("diagnosis", nullptr);
            else
                cell.emplace("diagnosis", given->diagnosis);
            right += given->right ? 1 : 0;
            ++answered;
            lastActivity = std::max(lastActivity, given->time);
        } else {
            cell.emplace("answer", nullptr);
            cell.emplace("right", nullptr);
            cell.emplace("diagnosis", nullptr);
        }
    }
    const std::optional<int64_t> finished = EndOf(work, a);
    const std::optional<int64_t> deadline = Deadline(work, a);
    nlohmann::json row(nlohmann::json::value_t::object);
    row.emplace("attempt", a.id);
    row.emplace("surname", a.student.surname);
    row.emplace("name", a.student.name);
    row.emplace("class", a.student.className);
    row.emplace("lang", a.lang);
    row.emplace("started", IsoTime(a.started));
    row.emplace("finished", IsoTimeOrNull(finished));
    // True only with both a deadline and a stored finish; a finish exactly at the deadline counts
    // as over.
    row.emplace("timeOver", deadline && a.finished && *a.finished >= *deadline);
    // Written as text to keep every digit: a JavaScript number is exact only up to 2^53.
    row.emplace("seed", std::to_string(a.seed));
    row.emplace("sheetCommand", SheetCommand(work, a));
    row.emplace("answers", std::move(answers));
    row.emplace("answered", answered);
    row.emplace("right", right);
    row.emplace("student", a.studentId);
    row.emplace("aim", AimJson(a.aim));
    row.emplace("lastActivity", IsoTime(lastActivity));
    // Nobody is idle in a closed work or after the end of his attempt. Otherwise a pause of
    // exactly kIdleSeconds is already enough.
    row.emplace("idle", !work.closed && !finished && now - lastActivity >= kIdleSeconds);
    return row;
}

// The share right per task number among every student of the work.
nlohmann::json Shares(const Work& work, const std::vector<AttemptAnswers>& attempts) {
    std::vector<int> right(static_cast<std::size_t>(work.taskCount));
    // The range check guards the index below it: task 1 goes to slot 0, and a number outside the
    // work is passed over.
    for (const AttemptAnswers& record : attempts)
        for (const GivenAnswer& given : record.answers)
            if (given.task >= 1 && given.task <= work.taskCount && given.right)
                ++right[static_cast<std::size_t>(given.task - 1)];
    nlohmann::json shares = nlohmann::json::array();
    // The divisor is the number of attempts, so a task left unanswered lowers the share: 3 right
    // among 4 attempts give 0.75 even if the fourth student gave no answer. Without attempts each
    // share is null instead of 0 divided by 0.
    for (const int count : right)
        shares.push_back(attempts.empty() ? nlohmann::json(nullptr)
                                          : nlohmann::json(double(count) / attempts.size()));
    return shares;
}

// Tallies for one family, or for a group once Add has summed its families. Right is at most
// answered, and answered at most given; the counts in wrong add up to answered minus right. The
// counts in diagnosed may add up to less, as a wrong answer without a diagnosis enters only wrong.
struct FamilyCount {
    int given = 0;
    int answered = 0;
    int right = 0;
    std::map<std::string, int> wrong; // answer → how many gave it
    // answer → the first misreading of each time it was given → how often
    std::map<std::string, std::map<std::string, int>> diagnosed;
};

// The misreading that most often came first for an answer; null when none did.
nlohmann::json CommonDiagnosis(const std::map<std::string, int>* codes) {
    if (!codes || codes->empty())
        return nullptr;
    // Of equal counts max_element takes the first, and the map is ordered by code, so a tie goes
    // to the code that sorts first and the result does not change between calls.
    const auto most =
        std::max_element(codes->begin(), codes->end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return most->first;
}

// Per misreading, how many wrong answers of the class it explains and whose
// they are, the most frequent first.
nlohmann::json Misreadings(const std::vector<AttemptAnswers>& attempts) {
    struct Explained {
        int count = 0;
        std::vector<std::string> students;
    };
    std::map<std::string, Explained> byCode;
    for (const AttemptAnswers& record : attempts) {
        const Student& who = record.attempt.student;
        const std::string name = who.surname + " " + who.name + " (" + who.className + ")";
        // Every code of an answer is counted here, not only the first as in FamilyCounts. An
        // answer with two codes adds one to both, so the counts can add up to more than the number
        // of answers.
        for (const GivenAnswer& given : record.answers)
            for (const std::string& code : given.diagnosis) {
                Explained& explained = byCode[code];
                ++explained.count;
                // The answers of one attempt are handled in a row, so comparing with the last name
                // is enough to list it once per attempt, however many answers share the code.
                if (explained.students.empty() || explained.students.back() != name)
                    explained.students.push_back(name);
            }
    }
    std::vector<std::pair<std::string, Explained>> sorted(byCode.begin(), byCode.end());
    // Equal counts in the order of precedence, the most specific first.
    const auto rank = [](const std::string& code) { return PrecedenceOf(code); };
    std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
        return a.second.count != b.second.count ? a.second.count > b.second.count
                                                : rank(a.first) < rank(b.first);
    });
    nlohmann::json list = nlohmann::json::array();
    for (auto& [code, explained] : sorted)
        list.push_back({{"code", code},
                        {"name", std::string(MisreadingName(code))},
                        {"count", explained.count},
                        {"students", std::move(explained.students)}});
    return list;
}

// What the summary shows of a count: how many were given, answered and
// right, and the most common wrong answers, each with the misreading that
// most often explains it.
nlohmann::json CountJson(const FamilyCount& count) {
    // The map gives the answers in text order, and the stable sort keeps that order among equal
    // counts, so the cut below always keeps the same ones.
    std::vector<std::pair<std::string, int>> wrong(count.wrong.begin(), count.wrong.end());
    std::stable_sort(wrong.begin(), wrong.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    wrong.resize(std::min(wrong.size(), kWrongAnswersShown));
    nlohmann::json common = nlohmann::json::array();
    for (const auto& [answer, times] : wrong) {
        const auto codes = count.diagnosed.find(answer);
        const nlohmann::json diagnosis =
            CommonDiagnosis(codes == count.diagnosed.end() ? nullptr : &codes->second);
        const std::string_view name =
            diagnosis.is_string() ? MisreadingName(diagnosis.get<std::string>()) : "";
        common.push_back({{"answer", answer},
                          {"count", times},
                          {"diagnosis", diagnosis},
                          {"diagnosisName", name.empty() ? nlohmann::json(nullptr)
                                                         : nlohmann::json(std::string(name))}});
    }
    // The share is taken of the tasks given, not of those answered: 10 given, 8 answered and 6
    // right make 0.6. The divisor is at least 1, since FamilyCounts creates an entry only to raise
    // its given at once, and a group sums such entries.
    return {{"given", count.given},
            {"answered", count.answered},
            {"right", count.right},
            {"share", double(count.right) / count.given},
            {"wrong", std::move(common)}};
}

// Sums whole tallies, including wrong answers that CountJson would cut off; a key that is new to
// the target starts from zero.
void Add(FamilyCount& into, const FamilyCount& count) {
    into.given += count.given;
    into.answered += count.answered;
    into.right += count.right;
    for (const auto& [answer, times] : count.wrong)
        into.wrong[answer] += times;
    for (const auto& [answer, codes] : count.diagnosed)
        for (const auto& [code, times] : codes)
            into.diagnosed[answer][code] += times;
}

std::map<int, FamilyCount> FamilyCounts(const std::vector<AttemptAnswers>& attempts) {
    std::map<int, FamilyCount> counts;
    for (const AttemptAnswers& record : attempts) {
        // Walks fragments and answers together as StudentJson does, and needs the same order by
        // task.
        auto given = record.answers.begin();
        for (std::size_t at = 0; at < record.fragments.size(); ++at) {
            FamilyCount& count = counts[FamilyOf(record.fragments[at])];
            ++count.given;
            // The fragment at index 0 is task 1.
            const int task = static_cast<int>(at) + 1;
            while (given != record.answers.end() && given->task < task)
                ++given;
            if (given == record.answers.end() || given->task != task)
                continue;
            ++count.answered;
            if (given->right)
                ++count.right;
            else {
                ++count.wrong[given->answer];
                // Only the first code is counted, so an answer adds at most one to its diagnoses.
                if (!given->diagnosis.empty())
                    ++count.diagnosed[given->answer][given->diagnosis.front()];
            }
        }
    }
    return counts;
}

// Every task handed out counts for its family, answered or not.
nlohmann::json Families(const std::map<int, FamilyCount>& counts) {
    nlohmann::json families = nlohmann::json::array();
    for (const auto& [family, count] : counts) {
        nlohmann::json entry = {{"family", family},
                                {"name", FamilyName(family)},
                                {"group", FamilyGroupOf(family)},
                                {"part", FamilyPartName(family)}};
        // Merges the tallies into the same object, next to the family's names, instead of nesting
        // them.
        entry.update(CountJson(count));
        families.push_back(std::move(entry));
    }
    return families;
}

// The families summed by what their condition compares.
nlohmann::json FamilyGroups(const std::map<int, FamilyCount>& counts) {
    std::map<int, std::pair<FamilyCount, std::vector<int>>> groups;
    for (const auto& [family, count] : counts) {
        // The first family of a group creates its empty entry. The map of counts is ordered, so
        // the members are listed by rising family number.
        auto& [sum, members] = groups[FamilyGroupOf(family)];
        Add(sum, count);
        members.push_back(family);
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [group, entry] : groups) {
        nlohmann::json row = {
            {"group", group}, {"name", FamilyGroupName(group)}, {"families", entry.second}};
        // The common answers are chosen anew from the sums. If one family explains an answer twice
        // by one code and another family explains it three times by a second code, the group shows
        // the second.
        row.update(CountJson(entry.first));
        list.push_back(std::move(row));
    }
    return list;
}

} // namespace

// A time limit, due date, class or class id that is not set becomes null, so the keys are the same
// for every work.
nlohmann::json WorkJson(const Work& work) {
    return {{"id", work.id},
            {"title", work.title},
            {"code", work.code},
            {"mode", ModeName(work.mode)},
            {"taskCount", work.taskCount},
            {"lang", work.lang},
            {"timeLimit", work.timeLimit ? nlohmann::json(*work.timeLimit) : nullptr},
            {"closed", work.closed},
            {"resultsShown", work.resultsShown},
            {"archived", work.archived},
            {"created", IsoTime(work.created)},
            {"students", work.students},
            {"due", IsoTimeOrNull(work.due)},
            {"class",
             work.className.empty() ? nlohmann::json(nullptr) : nlohmann::json(work.className)},
            {"classId", work.classId ? nlohmann::json(*work.classId) : nlohmann::json(nullptr)},
            {"aimed", work.aimed}};
}

nlohmann::json WorkTableJson(const Work& work, const std::vector<AttemptAnswers>& attempts,
                             const std::vector<JoinRequest>& requests, int64_t now) {
    nlohmann::json students = nlohmann::json::array();
    students.get_ref<nlohmann::json::array_t&>().reserve(attempts.size());
    for (const AttemptAnswers& record : attempts)
        students.push_back(StudentJson(work, record, now));
    nlohmann::json waiting = nlohmann::json::array();
    for (const JoinRequest& request : requests)
        waiting.push_back({{"id", request.id},
                           {"surname", request.student.surname},
                           {"name", request.student.name},
                           {"class", request.student.className},
                           {"time", IsoTime(request.time)},
                           {"browser", request.browser}});
    const std::map<int, FamilyCount> counts = FamilyCounts(attempts);
    return {{"work", WorkJson(work)},
            {"students", std::move(students)},
            {"share", Shares(work, attempts)},
            {"families", Families(counts)},
            {"familyGroups", FamilyGroups(counts)},
            {"misreadings", Misreadings(attempts)},
            {"requests", std::move(waiting)}};
}

} // namespace tiklar
