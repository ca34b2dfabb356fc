#include "ResultsTable.h"

#include "ApiFields.h"
#include "Languages.h"
#include "Misreadings.h"
#include "SheetCommandLine.h"

namespace tiklar {

namespace {

// A slash in a name would put the file into another folder.
std::string FileName(const Student& student) {
    std::string name = student.surname + ' ' + student.name + ".pdf";
    for (char& ch : name)
        if (ch == '/')
            ch = '-';
    return name;
}

// A whole number or one with a decimal comma (-12,5), as a Russian
// spreadsheet reads it.
bool IsNumber(std::string_view text) {
    if (text.starts_with('-') || text.starts_with('+'))
        text.remove_prefix(1);
    const std::size_t comma = text.find(',');
    const std::string_view whole = text.substr(0, comma);
    const std::string_view fraction =
        comma == std::string_view::npos ? std::string_view("0") : text.substr(comma + 1);
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return digits(whole) && digits(fraction);
}

// The teacher's names of a wrong answer's misreadings, a code this program
// does not know as itself.
std::string MisreadingNames(const std::vector<std::string>& codes) {
    std::string names;
    for (const std::string& code : codes) {
        const std::string_view name = MisreadingName(code);
        names += (names.empty() ? "" : " / ") + (name.empty() ? code : std::string(name));
    }
    return names;
}

} // namespace

// Quoted when it holds a separator, a quote or a line break. A text that a
// spreadsheet would take for a formula (a leading = + @, or a minus that
// does not begin a number) gets an apostrophe, so that it is shown as text
// and never run; a number such as -11 stays a number.
std::string CsvCell(std::string text) {
    const bool formula =
        !text.empty() && (std::string_view("=+@").find(text.front()) != std::string_view::npos ||
                          (text.front() == '-' && !IsNumber(text)));
    if (formula)
        text.insert(0, 1, '\'');
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char ch : text) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    return quoted + '"';
}

namespace {

std::string Trimmed(const std::string& answer) {
    const std::size_t first = answer.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : answer.substr(first);
}

} // namespace

std::string SheetCommand(const Work& work, const Attempt& attempt) {
    SheetCommandLine command;
    command.Option("--pdf", FileName(attempt.student))
        .Option("-n", static_cast<uint64_t>(work.taskCount))
        .Option("--lang", kLanguages.at(static_cast<std::size_t>(attempt.lang)).option)
        .Option("--seed", attempt.seed);
    // An aimed variant: the weights its draw took.
    if (!attempt.aim.empty())
        command.Option("--aim", attempt.aim);
    return command.Option("--title", work.title).text();
}

std::string ResultsCsvText(const Work& work, const std::vector<AttemptAnswers>& attempts) {
    std::string csv = "\xEF\xBB\xBF";
    std::vector<std::string> header;
    for (const ResultColumn& column : kStudentColumns)
        if (column.inCsv)
            header.push_back(column.name);
    for (int task = 1; task <= work.taskCount; ++task) {
        header.push_back(std::to_string(task));
        header.push_back(std::to_string(task) + " отметка");
    }
    for (const ResultColumn& column : kTotalColumns)
        if (column.inCsv)
            header.push_back(column.name);
    const auto row = [&csv](const std::vector<std::string>& cells) {
        for (std::size_t at = 0; at < cells.size(); ++at)
            csv += (at ? ";" : "") + CsvCell(cells[at]);
        csv += "\r\n";
    };
    row(header);
    for (const AttemptAnswers& record : attempts) {
        const Attempt& a = record.attempt;
        const std::optional<int64_t> finished = EndOf(work, a);
        std::vector<std::string> cells = {
            a.student.surname,    a.student.name,
            a.student.className,  std::string(kLanguageNames[static_cast<std::size_t>(a.lang)]),
            LocalTime(a.started), finished ? LocalTime(*finished) : std::string()};
        // Answer and mark of each task side by side.
        std::vector<std::string> given(2 * static_cast<std::size_t>(work.taskCount));
        int right = 0;
        // The misreadings of the wrong answers by name, as the page shows them
        // («2: не учтено, что обмен меняет массив / …; 5: …»), and by code
        // ("2: no-exchange start-zero; 5: stopped-early").
        std::string misread;
        std::string codes;
        for (const GivenAnswer& answer : record.answers) {
            if (answer.task < 1 || answer.task > work.taskCount)
                continue;
            if (!answer.diagnosis.empty()) {
                const std::string task = std::to_string(answer.task) + ": ";
                misread += (misread.empty() ? "" : "; ") + task + MisreadingNames(answer.diagnosis);
                codes += (codes.empty() ? "" : "; ") + task + DiagnosisColumn(answer.diagnosis);
            }
            const auto at = 2 * static_cast<std::size_t>(answer.task - 1);
            given[at] = Trimmed(answer.answer);
            given[at + 1] = answer.right ? "✓" : "✗";
            right += answer.right ? 1 : 0;
        }
        cells.insert(cells.end(), given.begin(), given.end());
        cells.push_back(std::to_string(right));
        cells.push_back(std::to_string((right * 100 + work.taskCount / 2) / work.taskCount));
        cells.push_back(std::move(misread));
        cells.push_back(std::move(codes));
        row(cells);
    }
    return csv;
}

} // namespace tiklar
