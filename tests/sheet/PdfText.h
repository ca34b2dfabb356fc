#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PdfSheet.h"
#include "TaskState.h"

// Reading a PDF sheet back with poppler's tools, as a teacher's eyes would.
namespace tiklar::testing {

using Lines = std::vector<std::string>;

// The standard output of a poppler tool (poppler-utils, installed by the set-up).
inline std::string Tool(const char* program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program << " did not run (poppler-utils installed?): "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

// The PDF's text page by page, as pdftotext lays it out. At the pitch of the
// listings' monospace font every listing row comes out column for column.
inline std::vector<Lines> PdfPages(const char* pdf, bool atListingPitch) {
    QStringList arguments = {"-layout"};
    if (atListingPitch)
        arguments << "-fixed" << QString::number(tiklar::kPdfListingPoints * 1233.0 / 2048.0);
    const std::string text = Tool("pdftotext", arguments << pdf << "-");
    std::vector<Lines> pages;
    std::istringstream pageStream(text);
    for (std::string page; std::getline(pageStream, page, '\f');) {
        Lines lines;
        std::istringstream lineStream(page);
        for (std::string line; std::getline(lineStream, line);)
            lines.push_back(line);
        pages.push_back(lines);
    }
    return pages;
}

// Runs of spaces as one, none at the ends: how prose compares after layout.
inline std::string Normalised(const std::string& text) {
    std::istringstream words(text);
    std::string out;
    for (std::string word; words >> word;)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

inline std::size_t LeadingSpaces(const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                            : line.find_first_not_of(' ');
}

// Where a line reads as wanted, from page `page` on; pages.size() when nowhere.
struct Place {
    std::size_t page;
    std::size_t line;
};
inline Place Find(const std::vector<Lines>& pages, std::size_t page, const std::string& wanted) {
    for (; page < pages.size(); ++page)
        for (std::size_t line = 0; line < pages[page].size(); ++line)
            if (Normalised(pages[page][line]) == wanted)
                return {page, line};
    return {pages.size(), 0};
}

inline std::string Trimmed(const std::string& text) {
    return Normalised(text).empty() ? "" : text.substr(LeadingSpaces(text));
}

inline int PageCountOf(const char* pdf) {
    const std::string info = Tool("pdfinfo", {pdf});
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// What the program said it wrote: "страниц N".
inline int ReportedPages(const std::string& out) {
    const std::size_t at = out.find("страниц ");
    return at == std::string::npos ? -1
                                   : std::stoi(out.substr(at + std::string("страниц ").size()));
}

inline std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The key's table of answers as the pages show it: where each head row of a
// whole band of tasks stands (copies side by side in one line), and each
// variant's answers, " a1 a2 ...", gathered from the rows under the heads.
struct AnswerTable {
    std::vector<Place> heads;
    std::map<int, std::string> rows;
};
inline AnswerTable ReadAnswerTable(const std::vector<Lines>& pages, int tasks) {
    std::vector<std::string> head = {"Вариант"};
    for (int task = 1; task <= tasks; ++task)
        head.push_back(std::to_string(task));
    AnswerTable table;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (std::size_t line = 0; line < pages[page].size(); ++line) {
            const std::vector<std::string> words = Words(pages[page][line]);
            if (words.empty() || words.size() % head.size() != 0 || words[0] != head[0])
                continue;
            bool heads = true;
            for (std::size_t n = 0; n < words.size(); ++n)
                heads &= words[n] == head[n % head.size()];
            if (!heads)
                continue;
            table.heads.push_back({page, line});
            for (std::size_t row = line + 1; row < pages[page].size(); ++row) {
                const std::vector<std::string> cells = Words(pages[page][row]);
                const bool numbers =
                    std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
                        return cell == "—" ||
                               cell.find_first_not_of("-0123456789") == std::string::npos;
                    });
                if (cells.empty() || cells.size() % head.size() != 0 || !numbers)
                    break;
                for (std::size_t copy = 0; copy < cells.size(); copy += head.size()) {
                    std::string answers;
                    for (std::size_t t = 1; t < head.size(); ++t)
                        answers += ' ' + cells[copy + t];
                    table.rows[std::stoi(cells[copy])] = answers;
                }
            }
        }
    }
    return table;
}

// The prose between a task's heading and its first row, as one line.
inline std::string TextBeforeRow(const Lines& lines, std::size_t heading, const std::string& row) {
    std::string text;
    for (std::size_t line = heading + 1;
         line < lines.size() && Normalised(lines[line]) != Normalised(row); ++line)
        text += lines[line] + ' ';
    return Normalised(text);
}

// One task on the variant pages: its heading, the text, every listing row of
// language lang exactly as the trainer renders it, the answer line, all on one
// page. The rows are read at the listing's pitch, the prose as laid out for
// reading.
inline void ExpectTask(const std::vector<Lines>& pages, const std::vector<Lines>& prose,
                       Place heading, const tiklar::TaskState& s, int lang = 0) {
    const Lines& lines = pages[heading.page];
    const std::string firstRow = s.listing[2][lang];
    std::size_t row0 = heading.line + 1;
    while (row0 < lines.size() && Trimmed(lines[row0]) != Trimmed(firstRow))
        ++row0;
    ASSERT_LT(row0, lines.size()) << "the listing is on the page of its heading";
    const Place proseHeading = Find(prose, heading.page, Normalised(lines[heading.line]));
    ASSERT_EQ(proseHeading.page, heading.page);
    EXPECT_EQ(TextBeforeRow(prose[heading.page], proseHeading.line, firstRow),
              Normalised(s.introText + ' ' + s.promptWithLanguage + s.listing[1][lang] + "):"));
    // The heading and the rows start at the same left edge.
    const std::string margin(LeadingSpaces(lines[heading.line]), ' ');
    const std::size_t rowCount = s.rowCount[lang] - 1u;
    ASSERT_LT(row0 + rowCount, lines.size()) << "the answer line is on the page of its heading";
    for (std::size_t r = 0; r < rowCount; ++r)
        EXPECT_EQ(lines[row0 + r], margin + s.listing[r + 2][lang]) << "row " << r + 2;
    EXPECT_EQ(Normalised(lines[row0 + rowCount]), "Ответ:");
}

// A task in all five languages from its heading on: the listings in pairs,
// each under its language's name, on the heading's page.
inline void ExpectAllFive(const Lines& lines, std::size_t heading, const tiklar::TaskState& s) {
    std::size_t at = heading;
    for (int first = 0; first < tiklar::kLanguageCount; first += 2) {
        const int second = std::min(first + 1, tiklar::kLanguageCount - 1);
        std::string names = "Язык " + s.listing[1][first] + ":";
        if (second != first)
            names += " Язык " + s.listing[1][second] + ":";
        while (at < lines.size() && Normalised(lines[at]) != names)
            ++at;
        ASSERT_LT(at, lines.size()) << names;
        for (int lang : {first, second})
            for (int row = 2; row <= s.rowCount[lang]; ++row)
                EXPECT_NE(Normalised(lines[at + row - 1]).find(Normalised(s.listing[row][lang])),
                          std::string::npos)
                    << s.listing[1][lang] << " row " << row << ": " << lines[at + row - 1];
    }
}

// A word where pdftotext -bbox finds it: its page (from 0) and its box in
// millimetres from the top left corner of the page.
struct Word {
    std::size_t page;
    double xMin;
    double yMin;
    double xMax;
    double yMax;
    std::string text;
};

inline std::vector<Word> PdfWords(const char* pdf) {
    const QString html = QString::fromStdString(Tool("pdftotext", {"-bbox", pdf, "-"}));
    static const QRegularExpression item(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    constexpr double kMillimetre = 72.0 / 25.4;
    std::vector<Word> words;
    std::size_t page = 0;
    bool first = true;
    for (auto match = item.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        if (m.captured(1).isEmpty()) {
            page += first ? 0 : 1;
            first = false;
            continue;
        }
        words.push_back({page, m.captured(1).toDouble() / kMillimetre,
                         m.captured(2).toDouble() / kMillimetre,
                         m.captured(3).toDouble() / kMillimetre,
                         m.captured(4).toDouble() / kMillimetre, m.captured(5).toStdString()});
    }
    return words;
}

} // namespace tiklar::testing
