/*
 * Words a tallied progress in Russian and draws its weekly shares as an SVG chart. The text
 * functions each give one phrase and share the percent format. The chart places the grid, date
 * labels, lines and legend in one fixed coordinate system, where a week's position in its list
 * sets x and its share sets y. The line of all answers has index 0 and the weakest families
 * follow, with the same index naming the class of a line and of its legend entry.
 */
#include "ProgressTexts.h"

#include <algorithm>
#include <cmath>

#include "Misreadings.h"

namespace tiklar {

namespace {

// A change of the share smaller than this is no trend.
constexpr double kSteady = 0.05;

} // namespace

// Rounds to a whole percent: 2 of 3 gives "67 %".
std::string PercentText(double share) {
    return std::to_string(std::lround(share * 100)) + " %";
}

// No answers give an empty text, which also avoids dividing by zero.
std::string ProgressSummaryText(const HistoryProgress& progress) {
    if (progress.answered == 0)
        return {};
    return "Проверено ответов: " + std::to_string(progress.answered) +
           ", из них верных: " + std::to_string(progress.right) + " (" +
           PercentText(static_cast<double>(progress.right) / progress.answered) + ").";
}

// The trend is a difference of two shares, so 0.2 reads as 20 %. A fall is negated because the
// words already tell the direction, and 0.04 either way counts as no change.
std::string TrendText(const std::optional<double>& trend) {
    if (!trend)
        return "—";
    if (*trend >= kSteady)
        return "↑ лучше на " + PercentText(*trend);
    if (*trend <= -kSteady)
        return "↓ хуже на " + PercentText(-*trend);
    return "→ без изменений";
}

// A code without a known name is returned unchanged, with no capital and no full stop.
std::string MisreadingSentence(const std::string& code) {
    const std::string_view name = MisreadingName(code);
    if (name.empty())
        return code;
    std::string sentence(name);
    // A variable's name («m принято равным 0») keeps its letter; the other
    // names start with a Cyrillic small letter, two bytes in UTF-8, whose
    // capital is 0x20 (а to п) or 0x80 (р to я, in the byte before) below it.
    const auto first = static_cast<unsigned char>(sentence[0]);
    const auto second = sentence.size() > 1 ? static_cast<unsigned char>(sentence[1]) : 0;
    // For example, п is D0 BF and becomes D0 9F.
    if (first == 0xD0 && second >= 0xB0 && second <= 0xBF)
        sentence[1] = static_cast<char>(second - 0x20);
    else if (first == 0xD1 && second >= 0x80 && second <= 0x8F) {
        // The capitals of this range lie under the other lead byte, so both bytes change: р, D1
        // 80, becomes Р, D0 A0.
        sentence[0] = static_cast<char>(0xD0);
        sentence[1] = static_cast<char>(second + 0x20);
    }
    return sentence + ".";
}

} // namespace tiklar

#include <chrono>
#include <cstdio>
#include <vector>

#include "TaskFamilies.h"

namespace tiklar {

namespace {

// The plot is 552 units wide and 180 high; SVG's y grows downward, so a share of 0 lies at
// kPlotBottom and 1 at kPlotTop.
constexpr int kWidth = 640;
constexpr int kPlotLeft = 48;
constexpr int kPlotRight = kWidth - 40;
constexpr int kPlotTop = 10;
constexpr int kPlotBottom = 190;
constexpr int kLegendLine = 20;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// «04.01.27» of a week's Monday.
std::string WeekLabel(int64_t weekStart) {
    using namespace std::chrono;
    // The time is cut down to whole days first, since a calendar date can be made only from days.
    const year_month_day day(floor<days>(sys_seconds(seconds(weekStart))));
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%02d", static_cast<unsigned>(day.day()),
                  static_cast<unsigned>(day.month()), static_cast<int>(day.year()) % 100);
    return text;
}

// No text of the picture comes from the user, but family names hold no markup
// either way once escaped.
std::string Escaped(const std::string& text) {
    // Quotes are left as they are, so the result suits element content but not an attribute value.
    std::string out;
    for (const char ch : text) {
        if (ch == '<')
            out += "&lt;";
        else if (ch == '&')
            out += "&amp;";
        else
            out += ch;
    }
    return out;
}

// A week without answers breaks the line instead of dropping it to zero: the next answered week
// starts again with a move. A share of 0.75 lies at 190 - 180 * 0.75 = 55.
std::string Series(const std::vector<WeekShare>& weeks, int index, double (*x)(int, int)) {
    std::string path;
    std::string dots;
    bool open = false;
    const int count = static_cast<int>(weeks.size());
    for (int n = 0; n < count; ++n) {
        const WeekShare& week = weeks[static_cast<std::size_t>(n)];
        if (week.answered == 0) {
            open = false;
            continue;
        }
        const std::string at = Number(x(n, count)) + " " +
                               Number(kPlotBottom - (kPlotBottom - kPlotTop) * week.Share());
        path += (open ? " L " : " M ") + at;
        // The dot reuses the point's text, split at its space. It also keeps a week between two
        // gaps visible, as a lone move draws nothing.
        dots += "<circle cx=\"" + at.substr(0, at.find(' ')) + "\" cy=\"" +
                at.substr(at.find(' ') + 1) + "\" r=\"3\"/>";
        open = true;
    }
    const std::string name = "series" + std::to_string(index);
    return "<g class=\"" + name + "\"><path d=\"" + path + "\" fill=\"none\"/>" + dots + "</g>";
}

// A single week sits in the middle, at 324, which avoids dividing by zero; three weeks lie at 48,
// 324 and 600.
double WeekX(int n, int count) {
    if (count == 1)
        return (kPlotLeft + kPlotRight) / 2.0;
    return kPlotLeft + (kPlotRight - kPlotLeft) * static_cast<double>(n) / (count - 1);
}

} // namespace

std::string ProgressChartSvg(const HistoryProgress& progress) {
    if (progress.weeks.empty())
        return {};
    const int series = 1 + static_cast<int>(progress.weakest.size());
    // Leaves room for the dates and one legend line per series: with three weakest families, 190 +
    // 30 + 80 = 300.
    const int height = kPlotBottom + 30 + series * kLegendLine;
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"weekChart\" viewBox=\"0 0 " +
        std::to_string(kWidth) + " " + std::to_string(height) +
        "\" role=\"img\" aria-label=\"Доля верных ответов по неделям\">";
    for (int percent = 0; percent <= 100; percent += 25) {
        const std::string y = Number(kPlotBottom - (kPlotBottom - kPlotTop) * percent / 100.0);
        svg += "<line class=\"grid\" x1=\"" + std::to_string(kPlotLeft) + "\" x2=\"" +
               std::to_string(kPlotRight) + "\" y1=\"" + y + "\" y2=\"" + y + "\"/>";
        svg += "<text class=\"axis\" x=\"" + std::to_string(kPlotLeft - 6) + "\" y=\"" + y +
               "\" text-anchor=\"end\" dominant-baseline=\"middle\">" + std::to_string(percent) +
               " %</text>";
    }
    const int weeks = static_cast<int>(progress.weeks.size());
    // Keeps the dates about 70 units apart or more. For 52 weeks, 3640 / 552 gives 6, so every
    // seventh week is labelled; up to seven weeks all are.
    const int every = std::max(1, weeks * 70 / (kPlotRight - kPlotLeft) + 1);
    for (int n = 0; n < weeks; n += every)
        svg += "<text class=\"axis\" x=\"" + Number(WeekX(n, weeks)) + "\" y=\"" +
               std::to_string(kPlotBottom + 16) + "\" text-anchor=\"middle\">" +
               WeekLabel(progress.weeks[static_cast<std::size_t>(n)].weekStart) + "</text>";
    // Later SVG elements cover earlier ones, so drawing backwards leaves the line of all answers
    // on top.
    for (int s = series - 1; s >= 0; --s)
        svg +=
            Series(s == 0 ? progress.weeks : progress.weakestWeeks[static_cast<std::size_t>(s - 1)],
                   s, &WeekX);
    // Entry s - 1 of weakest must belong to the same family as entry s - 1 of weakestWeeks, or a
    // line would get another family's name.
    for (int s = 0; s < series; ++s) {
        const int y = kPlotBottom + 30 + s * kLegendLine + kLegendLine / 2;
        const std::string name =
            s == 0 ? "Все задания"
                   : TaskFamilyName(progress.weakest[static_cast<std::size_t>(s - 1)]);
        svg += "<g class=\"series" + std::to_string(s) + "\"><line x1=\"" +
               std::to_string(kPlotLeft) + "\" x2=\"" + std::to_string(kPlotLeft + 24) +
               "\" y1=\"" + std::to_string(y) + "\" y2=\"" + std::to_string(y) +
               "\"/></g><text class=\"legend\" x=\"" + std::to_string(kPlotLeft + 32) + "\" y=\"" +
               std::to_string(y) + "\" dominant-baseline=\"middle\">" + Escaped(name) + "</text>";
    }
    return svg + "</svg>";
}

} // namespace tiklar
