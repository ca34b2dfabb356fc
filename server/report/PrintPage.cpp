/*
 * Builds the printable HTML page of a work: one article per attempt with its tasks and, on
 * request, an article with the answers right after it. PrintPage writes the frame and calls
 * Variant and Key for each attempt; Variant lets TaskBlock lay out each task. Variant and Key
 * number the tasks by their order in printed.tasks, so the two must walk that list alike for an
 * answer to match its task.
 */
#include "PrintPage.h"

#include <algorithm>
#include <string_view>

#include "HtmlText.h"

namespace tiklar {

namespace {

// Drops leading spaces only; spaces at the end stay. An answer of nothing but spaces becomes
// empty.
std::string Trimmed(const std::string& answer) {
    const std::size_t first = answer.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : answer.substr(first);
}

// The stored text ends with the listing's rows; the lines before them are
// the array and the question.
std::string TaskBlock(int number, const DrawnTask& task) {
    std::vector<std::string_view> lines;
    // The views point into task.text, so no line is copied until it is escaped. Empty text still
    // yields one empty line, and a newline at the very end yields an empty last line that counts
    // as a row.
    for (std::string_view rest = task.text;;) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    // Counts the listing's rows from the end: 5 lines with 3 listing rows start the listing at
    // index 2. The min keeps the unsigned subtraction from wrapping when more rows are claimed
    // than there are lines; all lines then go to the listing.
    const std::size_t listingStart =
        lines.size() - std::min(lines.size(), static_cast<std::size_t>(task.listingRows));
    std::string prose, listing;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        std::string& part = at < listingStart ? prose : listing;
        // The newline goes between lines of the same part, so neither the prose nor the listing
        // starts with an empty line.
        if (at != 0 && at != listingStart)
            part += '\n';
        part += HtmlEscaped(lines[at]);
    }
    return "<section class=\"task\"><h2>Задание " + std::to_string(number) +
           "</h2><p class=\"prose\">" + prose + "</p><pre class=\"listing\">" + listing +
           "</pre><p class=\"form-line\">Ответ: <span class=\"blank\"></span></p></section>\n";
}

// The sheet for one student, with name and class already filled in and the date left blank. Text
// from the work and the student is escaped before it enters the markup.
std::string Variant(const Work& work, const PrintedAttempt& printed) {
    const Student& student = printed.attempt.student;
    std::string page =
        "<article class=\"variant\" data-attempt=\"" + std::to_string(printed.attempt.id) +
        "\"><h1>" + HtmlEscaped(work.title) + "</h1><p class=\"variant-number\">Вариант " +
        std::to_string(printed.number) + " — " + HtmlEscaped(student.surname + ' ' + student.name) +
        "</p>"
        "<p class=\"form-line\">Фамилия, имя: <span class=\"filled\">" +
        HtmlEscaped(student.surname + ' ' + student.name) +
        "</span></p><p class=\"form-line\">Класс: <span class=\"filled\">" +
        HtmlEscaped(student.className) + "</span> Дата: <span class=\"blank\"></span></p>\n";
    int number = 0;
    for (const AttemptTask& task : printed.tasks)
        page += TaskBlock(++number, task.drawn);
    return page + "</article>\n";
}

std::string Key(const Work& work, const PrintedAttempt& printed) {
    const Student& student = printed.attempt.student;
    std::string page =
        "<article class=\"key\"><h1>Ключ</h1><p class=\"key-title\">" + HtmlEscaped(work.title) +
        "</p><p>" + HtmlEscaped(student.surname + ' ' + student.name + ", " + student.className) +
        "</p><h2>Ответы</h2><ul class=\"key-answers\">";
    int number = 0;
    // Each answer names both the variant and the task, so a line can be matched to its sheet even
    // when the pages are separated.
    for (const AttemptTask& task : printed.tasks)
        page += "<li>Вариант " + std::to_string(printed.number) + ", задание " +
                std::to_string(++number) + ". Ответ: " + HtmlEscaped(Trimmed(task.drawn.expected)) +
                "</li>";
    return page + "</ul></article>\n";
}

} // namespace

std::string PrintPage(const Work& work, const std::vector<PrintedAttempt>& attempts, bool withKey) {
    std::string page = "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>" +
                       HtmlEscaped(work.title) +
                       " — варианты</title><link rel=\"stylesheet\" href=\"/assets/print.css\">"
                       "<script src=\"/assets/print.js\" defer></script></head><body>"
                       "<div class=\"screen-only bar\"><button id=\"cmdPrint\" type=\"button\">"
                       "Печать</button> <a href=\"/teacher#work/" +
                       std::to_string(work.id) +
                       "\">← К работе</a></div>\n<p class=\"screen-only hint\">Можно печатать на "
                       "обеих сторонах листа: каждый вариант начинается с нечётной страницы, "
                       "где нужно — после пустой, так что два ученика не окажутся на одном "
                       "листе.</p>\n";
    // With no attempts the page is still complete and carries a notice in place of the variants.
    if (attempts.empty())
        page += "<p class=\"screen-only\">Пока никто не начал работу: печатать нечего.</p>";
    for (const PrintedAttempt& printed : attempts) {
        page += Variant(work, printed);
        if (withKey)
            page += Key(work, printed);
    }
    return page + "</body></html>\n";
}

} // namespace tiklar
