/*
 * Builds, writes, reads and merges the history of answers, a text with a header line and one
 * tab-separated record per line. RecordOfAnswer makes a record from a finished task, and
 * HistoryLine and HistoryText write it. Reading goes through Scan, which checks the header and
 * then each line with CheckLine, counting bad lines instead of failing on them. ReadHistory copies
 * the accepted lines into records, while ScanHistory hands out views without building any. The
 * writer and the checks must agree on field order, escapes and code characters.
 */
#include "AnswerHistory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <set>
#include <tuple>

#include "Misreadings.h"
#include "TaskFamilies.h"

namespace tiklar {

namespace {

// The fields of a record line, in this order, separated by tabs.
enum Field { kTime, kFragment, kFamily, kLanguage, kVerdict, kAnswer, kCodes, kAtStake, kFields };

constexpr std::string_view kRight = "right";
constexpr std::string_view kWrong = "wrong";

// Each code once, in the order first met.
std::vector<std::string> CodesOf(const std::vector<Diagnosis>& found) {
    std::vector<std::string> codes;
    for (const Diagnosis& d : found)
        if (std::find(codes.begin(), codes.end(), d.code) == codes.end())
            codes.emplace_back(d.code);
    return codes;
}

// The typed text may hold anything the answer box takes; a tab or a line end
// must not end its field.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        switch (ch) {
        // The backslash must be escaped too, or a typed backslash followed by "t" would read back
        // as a tab.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// Whether every backslash starts one of the escapes Escaped writes.
bool WellEscaped(std::string_view text) {
    // Steps over two characters at a time, so the second half of an escaped backslash is not taken
    // for the start of another escape.
    for (std::size_t i = text.find('\\'); i != std::string_view::npos; i = text.find('\\', i + 2)) {
        if (i + 1 == text.size())
            return false;
        const char next = text[i + 1];
        if (next != '\\' && next != 't' && next != 'n' && next != 'r')
            return false;
    }
    return true;
}

// Gives nullopt for a lone backslash at the end or an unknown escape, the same texts WellEscaped
// refuses. The two must accept the same set, because RecordOf uses the result unchecked.
std::optional<std::string> Unescaped(std::string_view text) {
    if (text.find('\\') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::string Joined(const std::vector<std::string>& codes) {
    std::string out;
    for (const std::string& code : codes)
        out += (out.empty() ? "" : ",") + code;
    return out;
}

std::optional<int> Number(std::string_view text, int least, int most) {
    // The short unsigned numbers of every record, read digit by digit; any
    // other text as from_chars reads it.
    if (!text.empty() && text.size() <= 9 && text.front() != '-') {
        // Nine digits reach at most 999,999,999, so the sum cannot overflow an int. Leading zeros
        // are accepted, which the two-digit parts of a time need: "05" gives 5.
        int value = 0;
        for (const char ch : text) {
            if (ch < '0' || ch > '9')
                return std::nullopt;
            value = value * 10 + (ch - '0');
        }
        if (value < least || value > most)
            return std::nullopt;
        return value;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be the end of the text, or "-1x" would pass as a number with something after
    // it. An empty text also comes here and is refused.
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

// Codes this trainer does not know are kept: a newer one may have more. A
// field is plain codes separated by single commas, or empty.
constexpr std::array<bool, 256> kCodeChar = [] {
    // A table makes the test one lookup per character. It has 256 places and is indexed through
    // unsigned char, because a plain char may be negative for bytes above 127.
    std::array<bool, 256> plain{};
    for (char ch = 'a'; ch <= 'z'; ++ch)
        plain[static_cast<unsigned char>(ch)] = true;
    for (char ch = '0'; ch <= '9'; ++ch)
        plain[static_cast<unsigned char>(ch)] = true;
    plain['-'] = true;
    return plain;
}();

bool PlainCodes(std::string_view text) {
    if (text.empty())
        return true;
    if (text.front() == ',' || text.back() == ',')
        return false;
    // Set while the last character was a comma, so "a,,b" is refused at the second one. Commas at
    // either end were refused above.
    bool afterComma = false;
    for (const char ch : text) {
        if (kCodeChar[static_cast<unsigned char>(ch)]) {
            afterComma = false;
            continue;
        }
        if (ch != ',' || afterComma)
            return false;
        afterComma = true;
    }
    return true;
}

// Expects text that PlainCodes has accepted. The empty text is handled apart because it means no
// codes, while counting commas plus one would reserve room for one.
std::vector<std::string> Codes(std::string_view text) {
    std::vector<std::string> codes;
    if (text.empty())
        return codes;
    codes.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1);
    ForEachCode(text, [&](std::string_view code) { codes.emplace_back(code); });
    return codes;
}

bool ReadFragment(std::string_view text, HistoryRecord& r) {
    std::array<std::string_view, 4> parts;
    for (std::size_t n = 0; n < parts.size(); ++n) {
        const auto dot = text.find('.');
        // A dot must follow each part but the last. "1.2.3" fails at its third part, which has no
        // dot, and "1.2.3.0.1" at its fourth, which has one.
        if ((dot == std::string_view::npos) != (n + 1 == parts.size()))
            return false;
        parts[n] = text.substr(0, dot);
        text.remove_prefix(dot == std::string_view::npos ? text.size() : dot + 1);
    }
    const auto kind = Number(parts[0], 1, 6);
    const auto variant = Number(parts[1], 0, 7);
    const auto action = Number(parts[2], 0, 3);
    const auto side = Number(parts[3], 0, 1);
    if (!kind || !variant || !action || !side)
        return false;
    // The record is written only after all four numbers have passed, so a refused fragment leaves
    // it untouched.
    std::tie(r.kind, r.variant, r.action, r.side) = std::tuple(*kind, *variant, *action, *side);
    return true;
}

// The first kFields fields of a line; none when it has fewer. Fields past
// the last one known are a newer trainer's and are passed over.
std::optional<std::array<std::string_view, kFields>> Fields(std::string_view line) {
    std::array<std::string_view, kFields> fields;
    for (std::size_t n = 0; n < kFields; ++n) {
        const auto end = line.find('\t');
        // Only the last known field may lack a tab after it. If it has one, the field ends there
        // and the rest is left unread.
        if (end == std::string_view::npos && n + 1 < kFields)
            return std::nullopt;
        fields[n] = line.substr(0, end);
        line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
    }
    return fields;
}

// A record line checked whole; the answer still escaped, the codes as written.
struct CheckedLine {
    // The views in this struct point into the scanned text, so it must not outlive that text.
    HistoryRecord numbers; // all but the answer and the codes
    std::string_view answer;
    HistoryLineFields fields;
};

std::optional<CheckedLine> CheckLine(std::string_view line) {
    const auto found = Fields(line);
    if (!found)
        return std::nullopt;
    const auto& fields = *found;
    CheckedLine checked;
    HistoryRecord& r = checked.numbers;
    const auto time = ReadHistoryTime(fields[kTime]);
    const auto family = Number(fields[kFamily], 1, kTaskFamilyCount);
    const auto language = Number(fields[kLanguage], 0, kLanguageCount - 1);
    const std::string_view verdict = fields[kVerdict];
    // One bad field rejects the whole line, so no half-filled record gets out. The answer and
    // codes are only checked here, not copied, which spares ScanHistory the cost of building
    // strings.
    if (!time || !ReadFragment(fields[kFragment], r) || !family || !language ||
        !WellEscaped(fields[kAnswer]) || !PlainCodes(fields[kCodes]) ||
        !PlainCodes(fields[kAtStake]) || (verdict != kRight && verdict != kWrong))
        return std::nullopt;
    r.time = *time;
    r.family = *family;
    r.language = *language;
    r.right = verdict == kRight;
    checked.answer = fields[kAnswer];
    checked.fields = {r.time, r.family, r.right, fields[kCodes], fields[kAtStake]};
    return checked;
}

// Takes only what CheckLine returned. The result of Unescaped is dereferenced without a test
// because WellEscaped has already passed the answer.
HistoryRecord RecordOf(const CheckedLine& line) {
    HistoryRecord r = line.numbers;
    r.answer = *Unescaped(line.answer);
    r.codes = Codes(line.fields.codes);
    r.atStake = Codes(line.fields.atStake);
    return r;
}

// Gives nullopt both for a missing name and for a bad number, so Scan reports either as not a
// history. A number above kHistoryVersion is returned as it is, to let Scan tell a newer file from
// a foreign one.
std::optional<int> HeaderVersion(std::string_view line) {
    constexpr std::string_view kName = "tiklar-history ";
    if (!line.starts_with(kName))
        return std::nullopt;
    return Number(line.substr(kName.size()), 1, 1'000'000);
}

HistoryReading Refusal(HistoryReading::Outcome outcome, const char* text) {
    HistoryReading reading;
    reading.outcome = outcome;
    reading.errorText = text;
    return reading;
}

} // namespace

std::optional<HistoryRecord> RecordOfAnswer(const TaskState& ran, const Explanation* e,
                                            std::string_view typed, const NormalisedAnswer& answer,
                                            int64_t time) {
    // An answer that was not normalised to a number leaves no record, so it counts neither as
    // right nor as wrong.
    if (answer.kind != NormalisedAnswer::Kind::Number)
        return std::nullopt;
    HistoryRecord r;
    r.time = time;
    r.kind = ran.kind;
    r.variant = ran.variant;
    r.action = ran.action;
    r.side = ran.side;
    r.family = TaskFamilyOf(ran.kind, ran.variant, ran.action);
    r.language = ran.langIndex;
    r.right = answer.text == ran.expectedAnswer;
    // Keeps the text as typed, although the verdict compares the normalised form.
    r.answer = std::string(typed);
    // Without an explanation the record is still valid, but both code lists stay empty and it
    // tells nothing about misreadings.
    if (!e)
        return r;
    const TaskState start = StartOf(ran, *e);
    // Filled for right answers too: WeightsFromHistory needs the tasks where a misreading was
    // possible but not made, or its share could not fade.
    for (const Misreading m : MisreadingsAtStake(start))
        r.atStake.emplace_back(CodeOf(m));
    // Only a wrong answer that WholeAnswer can convert is diagnosed. The order of the diagnoses is
    // kept, since the weights take the first code as the misreading made.
    if (const auto whole = WholeAnswer(answer.text); whole && !r.right)
        r.codes = CodesOf(Diagnose(start, *whole));
    return r;
}

// The fields must follow the order of Field. Empty lists still get their tab, so a record without
// codes ends in two tabs and keeps its full number of fields. The line end is left to the caller.
std::string HistoryLine(const HistoryRecord& r) {
    std::string line = HistoryTimeText(r.time);
    auto field = [&line](std::string_view text) { line.append("\t").append(text); };
    field(std::to_string(r.kind) + '.' + std::to_string(r.variant) + '.' +
          std::to_string(r.action) + '.' + std::to_string(r.side));
    field(std::to_string(r.family));
    field(std::to_string(r.language));
    field(r.right ? kRight : kWrong);
    field(Escaped(r.answer));
    field(Joined(r.codes));
    field(Joined(r.atStake));
    return line;
}

std::string HistoryText(const std::vector<HistoryRecord>& records) {
    std::string text(kHistoryHeader);
    text += kHistoryLineEnd;
    for (const HistoryRecord& r : records)
        text.append(HistoryLine(r)).append(kHistoryLineEnd);
    return text;
}

namespace {

// Every whole record line of a history handed to `take`, checked.
template <typename Take> HistoryReading Scan(std::string_view text, Take&& take) {
    HistoryReading reading;
    // A UTF-8 byte order mark, which some editors put at the start, would otherwise keep the
    // header from matching.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    bool header = true;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // A line without its line end was being written when the writer stopped.
        if (end == std::string_view::npos) {
            // An unfinished record counts as skipped even if its fields look complete, as its last
            // code may be cut short. An unfinished header is judged after the loop.
            if (!header)
                ++reading.skippedLines;
            break;
        }
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Lines ending in "\r\n" and in "\n" alone are both read. A carriage return inside an
        // answer is escaped, so this one belongs to the line end.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (header) {
            const auto version = HeaderVersion(line);
            if (!version)
                return Refusal(HistoryReading::Outcome::NotAHistory,
                               "Это не файл истории ответов Тиклара: в его первой строке нет "
                               "заголовка «tiklar-history».");
            if (*version > kHistoryVersion)
                return Refusal(HistoryReading::Outcome::NewerVersion,
                               "Файл истории записан более новой версией Тиклара. Обновите "
                               "программу, чтобы прочитать его.");
            // Both refusals inside the loop come before this point, and the one after it needs
            // header to be still true. So once a record has been handed to take, the reading can
            // no longer be refused.
            header = false;
            continue;
        }
        if (const auto checked = CheckLine(line))
            take(*checked);
        else
            ++reading.skippedLines;
    }
    // A header cut short is a history whose first record was never written.
    if (header && !text.empty() && !kHistoryHeader.starts_with(text))
        return Refusal(HistoryReading::Outcome::NotAHistory,
                       "Это не файл истории ответов Тиклара: в его первой строке нет "
                       "заголовка «tiklar-history».");
    return reading;
}

} // namespace

// The records are collected outside the reading and moved in only when it is not a refusal.
HistoryReading ReadHistory(std::string_view text) {
    std::vector<HistoryRecord> records;
    HistoryReading reading =
        Scan(text, [&records](const CheckedLine& line) { records.push_back(RecordOf(line)); });
    if (reading)
        reading.records = std::move(records);
    return reading;
}

HistoryReading ScanHistory(std::string_view text,
                           const std::function<void(const HistoryLineFields&)>& take) {
    // The code fields handed over are views into text, valid only as long as text is. A caller
    // that keeps them must copy them.
    return Scan(text, [&take](const CheckedLine& line) { take(line.fields); });
}

std::vector<HistoryRecord> MergeHistories(const std::vector<HistoryRecord>& first,
                                          const std::vector<HistoryRecord>& second) {
    std::vector<HistoryRecord> merged = first;
    merged.insert(merged.end(), second.begin(), second.end());
    // The sort has to be stable: records of the same second keep their order, those of first
    // before those of second.
    std::stable_sort(
        merged.begin(), merged.end(),
        [](const HistoryRecord& a, const HistoryRecord& b) { return a.time < b.time; });
    // Equal records share their time, so each one's twins follow it closely.
    std::vector<HistoryRecord> once;
    once.reserve(merged.size());
    // Index in once of the first kept record with the current time. For times 5, 5, 7 with
    // different records it is 0, 0, then 2, so each search covers one second instead of the whole
    // list. Equal records within a single history are dropped as well.
    std::size_t sameTimeFrom = 0;
    for (HistoryRecord& r : merged) {
        if (!once.empty() && once.back().time != r.time)
            sameTimeFrom = once.size();
        if (std::find(once.begin() + static_cast<std::ptrdiff_t>(sameTimeFrom), once.end(), r) ==
            once.end())
            once.push_back(std::move(r));
    }
    return once;
}

std::string HistoryTimeText(int64_t time) {
    using namespace std::chrono;
    const sys_seconds at{seconds(time)};
    // Rounds down to the day, so the time of day stays at or above zero even before 1970. For
    // 90061 the day is 1970-01-02 and the remaining 3661 seconds give 01:01:01.
    const sys_days day = floor<days>(at);
    const year_month_day date(day);
    const hh_mm_ss clock(at - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::optional<int64_t> ReadHistoryTime(std::string_view text) {
    using namespace std::chrono;
    // 2027-01-03T22:40:05Z
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    const auto y = Number(text.substr(0, 4), 1970, 9999);
    const auto mo = Number(text.substr(5, 2), 1, 12);
    const auto d = Number(text.substr(8, 2), 1, 31);
    const auto h = Number(text.substr(11, 2), 0, 23);
    const auto mi = Number(text.substr(14, 2), 0, 59);
    const auto s = Number(text.substr(17, 2), 0, 59);
    if (!y || !mo || !d || !h || !mi || !s)
        return std::nullopt;
    const year_month_day date{year(*y), month(static_cast<unsigned>(*mo)),
                              day(static_cast<unsigned>(*d))};
    // The ranges above let through days such as 30 February, and this refuses them.
    if (!date.ok())
        return std::nullopt;
    // The result is in whole seconds since 1970 in UTC, so it reverses HistoryTimeText for the
    // years accepted here.
    const auto at = sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s);
    return at.time_since_epoch().count();
}

} // namespace tiklar
