/*
 * Turns a class's or a student's stored attempts into JSON, a CSV table, a printable HTML page and
 * SVG charts. ClassJournalJson and StudentJournalJson walk the attempts once, score them with
 * ScoreOf, tally families through CountFamilies, then order the tallies with Weakest and
 * MostMadeFirst. The CSV and the print page share RowsOf, which lays the scores out in the order
 * of the journal's students and works. The two charts read the JSON of the matching journal
 * function, so its key names must change together with them. Nothing is kept between calls, and
 * the pointers held along the way point into the journal passed in.
 */
#include "Journal.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "ApiFields.h"
#include "HtmlText.h"
#include "Misreadings.h"
#include "ResultsTable.h"
#include "StudentName.h"
#include "TaskFamily.h"

namespace tiklar {

namespace {

// Counts of one attempt, or sums over several. An attempt with 10 fragments and 7 answers, 5 of
// them right, gives right 5, answered 7, given 10. Sums kept per work or per family fill only
// right and given and leave answered at 0.
struct Score {
    int right = 0;
    int answered = 0;
    int given = 0;
};

Score ScoreOf(const AttemptAnswers& record) {
    Score score;
    score.given = static_cast<int>(record.fragments.size());
    for (const GivenAnswer& given : record.answers) {
        ++score.answered;
        score.right += given.right ? 1 : 0;
    }
    return score;
}

// Null means that no task was handed out, which a reader must tell apart from 0, tasks handed out
// and none right. The cast keeps the division from being a whole-number one: 3 of 4 gives 0.75.
nlohmann::json ShareOrNull(int right, int given) {
    return given ? nlohmann::json(double(right) / given) : nlohmann::json(nullptr);
}

// The answer given to each task of an attempt, by task number from 1.
const GivenAnswer* AnswerTo(const AttemptAnswers& record, int task) {
    // The binary search needs the answers sorted by ascending task number. With answers to tasks 1
    // and 3, a search for 2 lands on 3, so the number is compared again before the answer is
    // returned; an unanswered task gives a null pointer.
    const auto found =
        std::lower_bound(record.answers.begin(), record.answers.end(), task,
                         [](const GivenAnswer& given, int number) { return given.task < number; });
    return found != record.answers.end() && found->task == task ? &*found : nullptr;
}

// Totals of one family. Only the class's JSON fills byWork, with one slot per work; the student's
// journal and RowsOf leave it empty, so it must not be indexed there.
struct FamilyTally {
    int given = 0;
    int right = 0;
    std::vector<Score> byWork;
};

// Every task handed out counts for its family, answered or not.
template <typename Each> void CountFamilies(const AttemptAnswers& record, Each each) {
    // Task numbers start at 1 and fragments at 0, so the fragment at index 0 belongs to task 1.
    // The callback runs once per fragment, and a missing answer reaches it as not right, which
    // keeps unanswered tasks in the denominator of the share.
    for (std::size_t at = 0; at < record.fragments.size(); ++at) {
        const GivenAnswer* given = AnswerTo(record, static_cast<int>(at) + 1);
        each(FamilyOf(record.fragments[at]), given && given->right);
    }
}

// The weakest first; equal shares in the catalogue's order.
template <typename Tally>
std::vector<std::pair<int, Tally>> Weakest(std::map<int, Tally> byFamily) {
    // The map already yields families by ascending number, and the stable sort keeps that order
    // where shares are equal.
    std::vector<std::pair<int, Tally>> sorted(byFamily.begin(), byFamily.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        // Shares are compared by cross-multiplying, with no rounding: 1 of 2 against 2 of 3
        // becomes 1*3 < 2*2, so 1 of 2 comes first. This needs given above 0 in each tally, which
        // holds because a tally is created only when a task is being counted.
        return int64_t{a.second.right} * b.second.given < int64_t{b.second.right} * a.second.given;
    });
    return sorted;
}

// The misreadings made most often first; equal counts in the order of
// precedence, the most specific first.
template <typename Tally>
std::vector<std::pair<std::string, Tally>>
MostMadeFirst(const std::map<std::string, Tally>& byCode) {
    // The two journals each pass their own MisreadingTally; the template asks no more of it than a
    // count member.
    std::vector<std::pair<std::string, Tally>> sorted(byCode.begin(), byCode.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.second.count != b.second.count ? a.second.count > b.second.count
                                                : PrecedenceOf(a.first) < PrecedenceOf(b.first);
    });
    return sorted;
}

// Maps a work's id to its index in the journal's list, the column used in each per-work vector.
// Should an id occur twice, the later index wins.
std::map<int64_t, std::size_t> WorkColumns(const std::vector<Work>& works) {
    std::map<int64_t, std::size_t> column;
    for (std::size_t at = 0; at < works.size(); ++at)
        column[works[at].id] = at;
    return column;
}

} // namespace

// One pass over the attempts fills all the tallies, then each list is written out. The byWork
// arrays follow the order of the works list, so a reader matches them by position.
nlohmann::json ClassJournalJson(const ClassJournalData& journal) {
    const std::map<int64_t, std::size_t> column = WorkColumns(journal.works);
    const std::size_t workCount = journal.works.size();
    // The rows hold pointers into journal.attempts, which the caller keeps alive for the whole
    // call. A student without a counted attempt has no entry here.
    std::map<int64_t, std::vector<const AttemptAnswers*>> byStudent;
    std::vector<Score> workTotals(workCount);
    std::vector<int> joined(workCount);
    std::map<int, FamilyTally> families;
    struct MisreadingTally {
        int count = 0;
        std::set<int64_t> students;
        std::vector<int> byWork;
    };
    std::map<std::string, MisreadingTally> misreadings;
    for (const JournalAttempt& attempt : journal.attempts) {
        // An attempt at a work that is not in the journal's list has no column, so it is left out
        // of every tally, not just out of the student's row.
        const auto found = column.find(attempt.record.attempt.workId);
        if (found == column.end())
            continue;
        const std::size_t at = found->second;
        std::vector<const AttemptAnswers*>& row = byStudent[attempt.studentId];
        // Sizes the row on the student's first attempt; on later ones the length already fits and
        // the stored pointers stay.
        row.resize(workCount, nullptr);
        // A student with two attempts in a work (kept apart before the roster) shows the first.
        if (!row[at])
            row[at] = &attempt.record;
        const Score score = ScoreOf(attempt.record);
        // Totals take in each attempt, a second one by the same student included, though the
        // student's row shows only the first.
        workTotals[at].right += score.right;
        workTotals[at].given += score.given;
        ++joined[at];
        CountFamilies(attempt.record, [&](int family, bool right) {
            FamilyTally& tally = families[family];
            // A new tally gets a zeroed slot per work, and later calls change nothing. It must
            // come before byWork[at] is touched, or the index would run past an empty vector.
            tally.byWork.resize(workCount);
            ++tally.given;
            ++tally.byWork[at].given;
            if (right) {
                ++tally.right;
                ++tally.byWork[at].right;
            }
        });
        // An answer with two codes in its diagnosis adds one to each of them, so the counts of all
        // codes together can exceed the number of answers. The set counts a student once however
        // often the code recurs.
        for (const GivenAnswer& given : attempt.record.answers)
            for (const std::string& code : given.diagnosis) {
                MisreadingTally& tally = misreadings[code];
                tally.byWork.resize(workCount);
                ++tally.count;
                ++tally.byWork[at];
                tally.students.insert(attempt.studentId);
            }
    }

    nlohmann::json works = nlohmann::json::array();
    for (std::size_t at = 0; at < workCount; ++at) {
        const Work& work = journal.works[at];
        works.push_back({{"id", work.id},
                         {"title", work.title},
                         {"created", IsoTime(work.created)},
                         {"due", IsoTimeOrNull(work.due)},
                         {"taskCount", work.taskCount},
                         {"students", joined[at]},
                         {"share", ShareOrNull(workTotals[at].right, workTotals[at].given)}});
    }
    nlohmann::json students = nlohmann::json::array();
    for (const RosterStudent& student : journal.students) {
        nlohmann::json scores = nlohmann::json::array();
        // The roster decides which students are listed and in what order. A student who has
        // attempted nothing still gets a row, with null for every work, so scores always has as
        // many entries as works.
        const auto row = byStudent.find(student.id);
        for (std::size_t at = 0; at < workCount; ++at) {
            const AttemptAnswers* record =
                row == byStudent.end() || row->second.size() <= at ? nullptr : row->second[at];
            if (!record) {
                scores.push_back(nullptr);
                continue;
            }
            const Score score = ScoreOf(*record);
            scores.push_back({{"right", score.right},
                              {"answered", score.answered},
                              {"taskCount", journal.works[at].taskCount}});
        }
        students.push_back({{"id", student.id},
                            {"surname", student.surname},
                            {"name", student.name},
                            {"scores", std::move(scores)}});
    }
    nlohmann::json familyList = nlohmann::json::array();
    // A family that was not handed out in some work has given 0 in that slot, so its byWork entry
    // is null and not 0.
    for (const auto& [family, tally] : Weakest(families)) {
        nlohmann::json byWork = nlohmann::json::array();
        for (const Score& score : tally.byWork)
            byWork.push_back(ShareOrNull(score.right, score.given));
        familyList.push_back({{"family", family},
                              {"name", FamilyName(family)},
                              {"given", tally.given},
                              {"right", tally.right},
                              {"share", ShareOrNull(tally.right, tally.given)},
                              {"byWork", std::move(byWork)}});
    }
    auto sorted = MostMadeFirst(misreadings);
    nlohmann::json misreadingList = nlohmann::json::array();
    for (const auto& [code, tally] : sorted)
        misreadingList.push_back({{"code", code},
                                  {"name", std::string(MisreadingName(code))},
                                  {"count", tally.count},
                                  {"students", tally.students.size()},
                                  {"byWork", tally.byWork}});
    return {{"class", {{"id", journal.schoolClass.id}, {"name", journal.schoolClass.name}}},
            {"works", std::move(works)},
            {"students", std::move(students)},
            {"families", std::move(familyList)},
            {"misreadings", std::move(misreadingList)}};
}

namespace {

// Whether a misreading fades: the share of the answers it explains in the
// later half of the student's works with answers against the earlier half.
nlohmann::json Trend(const std::vector<int>& explained, const std::vector<int>& answered) {
    // One work with answers cannot be split into two halves, so the trend is null.
    if (answered.size() < 2)
        return nullptr;
    // With an odd number of works the middle one falls into the later half: three works split into
    // one and two.
    const std::size_t half = answered.size() / 2;
    int64_t earlier = 0, earlierAnswered = 0, later = 0, laterAnswered = 0;
    for (std::size_t at = 0; at < answered.size(); ++at) {
        (at < half ? earlier : later) += explained[at];
        (at < half ? earlierAnswered : laterAnswered) += answered[at];
    }
    // later / laterAnswered against earlier / earlierAnswered, in whole numbers.
    const int64_t lhs = later * earlierAnswered;
    // For explained {3, 1, 1} and answered {6, 5, 5} the halves are 3 of 6 and 2 of 10; lhs is 2*6
    // = 12, rhs is 3*10 = 30, so the result is fading. Both denominators are above 0 because the
    // caller passes only works with answers.
    const int64_t rhs = earlier * laterAnswered;
    return lhs < rhs ? "fading" : lhs > rhs ? "growing" : "steady";
}

} // namespace

// Walks the attempts in the order given, and that order is also the order of the works list and
// what Trend takes for earlier and later. The caller must therefore pass them oldest first for the
// trend to mean anything.
nlohmann::json StudentJournalJson(const StudentJournalData& journal) {
    std::map<int64_t, const Work*> workOf;
    for (const Work& work : journal.works)
        workOf[work.id] = &work;
    nlohmann::json works = nlohmann::json::array();
    std::map<int, FamilyTally> families;
    // The works with answers, in order: how many answers each had, and per
    // misreading how many of them it explains.
    std::vector<int> answeredPerWork;
    // Tally of one code over the student's answers. The set holds the different works it occurred
    // in, while perWork is indexed like answeredPerWork and not like the works list, which also
    // has attempts without answers.
    struct MisreadingTally {
        int count = 0;
        std::set<int64_t> works;
        int64_t last = 0;
        std::vector<int> perWork;
    };
    std::map<std::string, MisreadingTally> misreadings;
    // A form in which the student's name was entered: attempts with the same StudentKey are
    // grouped, and the first of them supplies the text and the attempt id shown.
    struct Spelling {
        const Attempt* first = nullptr;
        int works = 0;
    };
    std::map<std::string, Spelling> spellings;
    for (const AttemptAnswers& record : journal.attempts) {
        const Attempt& attempt = record.attempt;
        const auto found = workOf.find(attempt.workId);
        if (found == workOf.end())
            continue;
        const Work& work = *found->second;
        Spelling& spelling = spellings[StudentKey(attempt.student)];
        if (!spelling.first)
            spelling.first = &attempt;
        ++spelling.works;
        const Score score = ScoreOf(record);
        works.push_back({{"work", work.id},
                         {"attempt", attempt.id},
                         {"title", work.title},
                         {"started", IsoTime(attempt.started)},
                         {"due", IsoTimeOrNull(work.due)},
                         {"taskCount", work.taskCount},
                         {"answered", score.answered},
                         {"right", score.right},
                         {"aimed", work.aimed}});
        CountFamilies(record, [&](int family, bool right) {
            FamilyTally& tally = families[family];
            ++tally.given;
            tally.right += right ? 1 : 0;
        });
        // Attempts without answers stop here, after they have been listed and counted for
        // spellings and families. They get no column in answeredPerWork, since a work with nothing
        // answered says nothing about a trend.
        if (score.answered == 0)
            continue;
        const std::size_t column = answeredPerWork.size();
        answeredPerWork.push_back(score.answered);
        for (const GivenAnswer& given : record.answers)
            for (const std::string& code : given.diagnosis) {
                MisreadingTally& tally = misreadings[code];
                // Columns only grow, so this never cuts counts off, and it fills skipped works
                // with zeros. A code first met in the third answered work becomes {0, 0, 1}.
                tally.perWork.resize(column + 1);
                ++tally.count;
                ++tally.perWork[column];
                tally.works.insert(work.id);
                // Taking the maximum makes the result independent of the order of answers, which
                // are sorted by task and not by time.
                tally.last = std::max(tally.last, given.time);
            }
    }
    nlohmann::json familyList = nlohmann::json::array();
    for (const auto& [family, tally] : Weakest(families))
        familyList.push_back({{"family", family},
                              {"name", FamilyName(family)},
                              {"given", tally.given},
                              {"right", tally.right},
                              {"share", ShareOrNull(tally.right, tally.given)}});
    auto sorted = MostMadeFirst(misreadings);
    nlohmann::json misreadingList = nlohmann::json::array();
    for (auto& [code, tally] : sorted) {
        // A code absent from the latest works has a shorter vector. Trend reads explained at each
        // index of answered, so both must have the same length; the zeros added here are also what
        // lets an abandoned misreading count as fading.
        tally.perWork.resize(answeredPerWork.size());
        misreadingList.push_back({{"code", code},
                                  {"name", std::string(MisreadingName(code))},
                                  {"count", tally.count},
                                  {"works", tally.works.size()},
                                  {"last", IsoTime(tally.last)},
                                  {"trend", Trend(tally.perWork, answeredPerWork)}});
    }
    nlohmann::json spellingList = nlohmann::json::array();
    for (const auto& [key, spelling] : spellings)
        spellingList.push_back({{"attempt", spelling.first->id},
                                {"surname", spelling.first->student.surname},
                                {"name", spelling.first->student.name},
                                {"class", spelling.first->student.className},
                                {"works", spelling.works}});
    const RosterStudent& student = journal.student;
    return {{"student",
             {{"id", student.id},
              {"surname", student.surname},
              {"name", student.name},
              {"class", student.className},
              {"classId", student.classId},
              {"spellings", std::move(spellingList)}}},
            {"works", std::move(works)},
            {"families", std::move(familyList)},
            {"misreadings", std::move(misreadingList)}};
}

namespace {

// The journal's page and its pictures escape the apostrophe as well.
std::string Escaped(std::string_view text) {
    return HtmlEscaped(text, HtmlApostrophe::Escaped);
}

// "12.01.2027" in the server's own time zone.
std::string DayOf(int64_t seconds) {
    // The cuts rely on this fixed layout: day at 8, month at 5, year at 0. A string shorter than 8
    // characters would make substr throw.
    const std::string local = LocalTime(seconds); // "2027-01-12 10:40"
    return local.substr(8, 2) + '.' + local.substr(5, 2) + '.' + local.substr(0, 4);
}

// Whole percent with halves rounded up: 1 of 8 is (100 + 4) / 8 = 13, 2 of 3 is (200 + 1) / 3 =
// 67. Nothing given yields 0, unlike ShareOrNull, so callers that need a blank must test for it
// themselves.
int Percent(int right, int given) {
    return given ? (right * 100 + given / 2) / given : 0;
}

// The grid behind the CSV and the print page. The outer vectors run parallel to journal.students,
// and the inner scores to journal.works. An empty score means no attempt, and a student's map
// holds only the families that student was given.
struct JournalRows {
    std::vector<std::vector<std::optional<Score>>> scores; // per student, per work
    std::vector<std::pair<int, FamilyTally>> families;     // the weakest first
    std::vector<std::map<int, FamilyTally>> studentFamilies;
};

// Both the work and the student must be known for an attempt to be placed, since a cell needs a
// column and a row.
JournalRows RowsOf(const ClassJournalData& journal) {
    const std::map<int64_t, std::size_t> column = WorkColumns(journal.works);
    std::map<int64_t, std::size_t> rowOf;
    for (std::size_t at = 0; at < journal.students.size(); ++at)
        rowOf[journal.students[at].id] = at;
    JournalRows rows;
    rows.scores.assign(journal.students.size(),
                       std::vector<std::optional<Score>>(journal.works.size()));
    rows.studentFamilies.resize(journal.students.size());
    std::map<int, FamilyTally> families;
    for (const JournalAttempt& attempt : journal.attempts) {
        const auto work = column.find(attempt.record.attempt.workId);
        const auto row = rowOf.find(attempt.studentId);
        if (work == column.end() || row == rowOf.end())
            continue;
        // Only the first attempt in a cell sets the score, the same choice as in the JSON; the
        // family counts below still take in any further attempt.
        std::optional<Score>& cell = rows.scores[row->second][work->second];
        if (!cell)
            cell = ScoreOf(attempt.record);
        CountFamilies(attempt.record, [&](int family, bool right) {
            // One pass updates the class's tally and the student's own. The pointers stay good
            // because inserting into a std::map does not move its other elements.
            for (FamilyTally* tally :
                 {&families[family], &rows.studentFamilies[row->second][family]}) {
                ++tally->given;
                tally->right += right ? 1 : 0;
            }
        });
    }
    rows.families = Weakest(families);
    return rows;
}

std::string WorkHeading(const Work& work) {
    return work.title + ", " + DayOf(work.created);
}

} // namespace

// Cells are placed by position alone, so each row must follow the header: surname, name, the
// works, then the families from the weakest in the class.
std::string ClassJournalCsv(const ClassJournalData& journal) {
    const JournalRows rows = RowsOf(journal);
    // The UTF-8 byte order mark lets a spreadsheet recognise the encoding; without it the Cyrillic
    // text may come out garbled.
    std::string csv = "\xEF\xBB\xBF";
    const auto row = [&csv](const std::vector<std::string>& cells) {
        for (std::size_t at = 0; at < cells.size(); ++at)
            csv += (at ? ";" : "") + CsvCell(cells[at]);
        csv += "\r\n";
    };
    std::vector<std::string> header = {"Фамилия", "Имя"};
    for (const Work& work : journal.works)
        header.push_back(WorkHeading(work));
    for (const auto& [family, tally] : rows.families)
        header.push_back(FamilyName(family));
    row(header);
    for (std::size_t at = 0; at < journal.students.size(); ++at) {
        std::vector<std::string> cells = {journal.students[at].surname, journal.students[at].name};
        // A blank cell says there was no attempt, while "0" says there was one with nothing right.
        for (const std::optional<Score>& score : rows.scores[at])
            cells.push_back(score ? std::to_string(score->right) : std::string());
        for (const auto& [family, tally] : rows.families) {
            // The columns are the class's families, so a student may lack one; the blank keeps the
            // later cells under their headings.
            const auto own = rows.studentFamilies[at].find(family);
            cells.push_back(own == rows.studentFamilies[at].end()
                                ? std::string()
                                : std::to_string(Percent(own->second.right, own->second.given)));
        }
        row(cells);
    }
    return csv;
}

// Builds the page as one string from RowsOf, with titles, names and headings passed through
// Escaped before they enter the markup. The lower table shows the families of the whole class, not
// of single students.
std::string ClassJournalPrintPage(const ClassJournalData& journal, int64_t now) {
    const JournalRows rows = RowsOf(journal);
    const std::string name = Escaped(journal.schoolClass.name);
    std::string page =
        "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>Журнал, " + name +
        "</title><link rel=\"stylesheet\" href=\"/assets/print.css\">"
        "<script src=\"/assets/print.js\" defer></script></head><body>"
        "<article class=\"journal\"><h1>Журнал, " +
        name + "</h1><p class=\"printed\">" + Escaped(LocalTime(now)) +
        "</p><table class=\"journal-table\"><thead><tr><th>Ученик</th>";
    for (const Work& work : journal.works)
        page += "<th>" + Escaped(WorkHeading(work)) + "</th>";
    page += "</tr></thead><tbody>";
    for (std::size_t at = 0; at < journal.students.size(); ++at) {
        const RosterStudent& student = journal.students[at];
        page += "<tr><th>" + Escaped(student.surname + ' ' + student.name) + "</th>";
        for (std::size_t work = 0; work < journal.works.size(); ++work) {
            const std::optional<Score>& score = rows.scores[at][work];
            page += "<td>" +
                    (score ? std::to_string(score->right) + " из " +
                                 std::to_string(journal.works[work].taskCount)
                           : std::string("—")) +
                    "</td>";
        }
        page += "</tr>";
    }
    page += "</tbody></table><h2>По видам заданий</h2><table class=\"journal-table\"><thead><tr>"
            "<th>Вид задания</th><th>Выдано</th><th>Верно</th><th>Доля верных</th></tr></thead>"
            "<tbody>";
    for (const auto& [family, tally] : rows.families)
        page += "<tr><th>" + Escaped(FamilyName(family)) + "</th><td>" +
                std::to_string(tally.given) + "</td><td>" + std::to_string(tally.right) +
                "</td><td>" + std::to_string(Percent(tally.right, tally.given)) + " %</td></tr>";
    return page + "</tbody></table></article></body></html>\n";
}

namespace {

// A bar chart in SVG, the bars' labels and values written in: vertical
// bars for few short labels, horizontal ones (a row each) for long labels.
struct Bar {
    std::string label; // under or beside the bar
    std::string title; // the tooltip
    // Empty when there is nothing to take a share of. ColumnChart then draws the label without a
    // bar, and RowChart draws an empty track with 0 %.
    std::optional<double> share;
};

// One decimal is enough for SVG coordinates. The decimal sign comes from the C locale, and SVG
// needs a point, so a locale with a decimal comma would spoil the markup.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string ColumnChart(const std::vector<Bar>& bars, const std::string& caption) {
    // Each bar takes 40 units, and the other 60 leave room for the scale. At least four columns
    // are reserved, so even an empty chart is 220 wide.
    const double width = 40.0 * std::max<std::size_t>(bars.size(), 4) + 60;
    const double height = 240, top = 30, bottom = 200, left = 50;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) +
                      "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) + ' ' +
                      Number(height) + "\" role=\"img\" aria-label=\"" + Escaped(caption) +
                      "\" font-family=\"sans-serif\" font-size=\"12\"><title>" + Escaped(caption) +
                      "</title>";
    for (int percent = 0; percent <= 100; percent += 25) {
        // In SVG y grows downwards, so a share is subtracted from the bottom line: 25 % lies at
        // 200 - 170 * 0.25 = 157.5.
        const double y = bottom - (bottom - top) * percent / 100.0;
        svg += "<line x1=\"" + Number(left) + "\" y1=\"" + Number(y) + "\" x2=\"" +
               Number(width - 10) + "\" y2=\"" + Number(y) + "\" stroke=\"#ccc\"/><text x=\"" +
               Number(left - 6) + "\" y=\"" + Number(y + 4) + "\" text-anchor=\"end\">" +
               std::to_string(percent) + " %</text>";
    }
    for (std::size_t at = 0; at < bars.size(); ++at) {
        const Bar& bar = bars[at];
        const double x = left + 40.0 * static_cast<double>(at) + 8;
        svg += "<g><title>" + Escaped(bar.title) + "</title>";
        if (bar.share) {
            // A share of 0.5 gives a bar 85 high starting at y 115, with its value written 4 units
            // above. The third bar starts at x 138, and its texts are centred at 151, the middle
            // of its 26 units.
            const double h = (bottom - top) * *bar.share;
            svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(bottom - h) +
                   "\" width=\"26\" height=\"" + Number(h) + "\" fill=\"#3b7dd8\"/><text x=\"" +
                   Number(x + 13) + "\" y=\"" + Number(bottom - h - 4) +
                   "\" text-anchor=\"middle\">" +
                   std::to_string(static_cast<int>(*bar.share * 100 + 0.5)) + "</text>";
        }
        svg += "<text x=\"" + Number(x + 13) + "\" y=\"" + Number(bottom + 16) +
               "\" text-anchor=\"middle\">" + Escaped(bar.label) + "</text></g>";
    }
    return svg + "</svg>\n";
}

std::string RowChart(const std::vector<Bar>& bars, const std::string& caption) {
    const double width = 470, left = 6, barWidth = 400, rowHeight = 38;
    // Each row is 38 high and at least one is reserved, so three bars make 124 and none makes 48.
    const double height =
        rowHeight * static_cast<double>(std::max<std::size_t>(bars.size(), 1)) + 10;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) +
                      "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) + ' ' +
                      Number(height) + "\" role=\"img\" aria-label=\"" + Escaped(caption) +
                      "\" font-family=\"sans-serif\" font-size=\"11\"><title>" + Escaped(caption) +
                      "</title>";
    for (std::size_t at = 0; at < bars.size(); ++at) {
        const Bar& bar = bars[at];
        // Within a row the label stands above the track. The third row starts at y 81, its label
        // sits at 93 and its track at 98; a share of 0.25 fills 100 of the track's 400 units.
        const double y = rowHeight * static_cast<double>(at) + 5;
        const double share = bar.share.value_or(0);
        svg += "<g><title>" + Escaped(bar.title) + "</title><text x=\"" + Number(left) + "\" y=\"" +
               Number(y + 12) + "\">" + Escaped(bar.label) + "</text><rect x=\"" + Number(left) +
               "\" y=\"" + Number(y + 17) + "\" width=\"" + Number(barWidth) +
               "\" height=\"14\" fill=\"#e4e8ee\"/><rect x=\"" + Number(left) + "\" y=\"" +
               Number(y + 17) + "\" width=\"" + Number(barWidth * share) +
               "\" height=\"14\" fill=\"#3b7dd8\"/><text x=\"" + Number(left + barWidth + 8) +
               "\" y=\"" + Number(y + 29) + "\">" +
               std::to_string(static_cast<int>(share * 100 + 0.5)) + " %</text></g>";
    }
    return svg + "</svg>\n";
}

} // namespace

std::string ClassChartSvg(const ClassJournalData& journal) {
    // Reading the finished JSON keeps the picture's shares equal to those of the page. The object
    // is const, so a key looked up here must exist: operator[] cannot add a missing one.
    const nlohmann::json json = ClassJournalJson(journal);
    std::vector<Bar> bars;
    int number = 0;
    for (const nlohmann::json& work : json["works"]) {
        const std::optional<double> share =
            work["share"].is_null() ? std::nullopt
                                    : std::optional<double>(work["share"].get<double>());
        // Bars carry the work's running number, as titles would not fit under a narrow column; the
        // title goes into the tooltip.
        bars.push_back(
            {std::to_string(++number),
             work["title"].get<std::string>() + " — " +
                 (share ? std::to_string(static_cast<int>(*share * 100 + 0.5)) + " % верных"
                        : std::string("никто не выполнял")),
             share});
    }
    return ColumnChart(bars,
                       "Доля верных ответов класса " + journal.schoolClass.name + " по работам");
}

std::string StudentChartSvg(const StudentJournalData& journal) {
    const nlohmann::json json = StudentJournalJson(journal);
    std::vector<Bar> bars;
    // Families arrive weakest first, and the rows keep that order. The share can be read as a
    // number without a null check because a listed family has at least one task given.
    for (const nlohmann::json& family : json["families"]) {
        const std::string name = family["name"].get<std::string>();
        bars.push_back({name,
                        name + ": верно " + std::to_string(family["right"].get<int>()) + " из " +
                            std::to_string(family["given"].get<int>()),
                        family["share"].get<double>()});
    }
    return RowChart(bars, "Доля верных ответов по видам заданий: " + journal.student.surname + ' ' +
                              journal.student.name);
}

} // namespace tiklar
