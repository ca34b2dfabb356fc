#pragma once

#include <optional>
#include <string>
#include <vector>

#include "NewTask.h"
#include "ScriptedRandom.h"
#include "TaskState.h"

// The byte tables the results log and the tasks file are checked against, by
// the Linux trainer's files and by the Windows trainer's alike: both must write
// the same bytes. Standard C++ only.
namespace tiklar::testing {

inline const std::string kNewLogLine = "NEW";

inline std::vector<std::string> Numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back("old " + std::to_string(i));
    return lines;
}

inline std::string WithCrLf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

inline std::vector<std::string> NewLineThen(std::vector<std::string> old) {
    old.insert(old.begin(), kNewLogLine);
    return old;
}

struct LogCase {
    std::string name;
    std::optional<std::string> oldLog;
    std::vector<std::string> keptLines; // the old lines expected below the new one
};

inline std::vector<LogCase> LogCases() {
    auto first = [](int kept, int of) {
        auto lines = Numbered(of);
        lines.resize(static_cast<std::size_t>(kept));
        return lines;
    };
    const std::string longLine(64 * 1024 - 1, 'x'); // its CR LF straddles a read block
    return {
        {"no log yet", std::nullopt, {}},
        {"an empty log", "", {}},
        {"10 lines", WithCrLf(Numbered(10)), Numbered(10)},
        {"498 lines, nothing dropped", WithCrLf(Numbered(498)), Numbered(498)},
        {"499 lines, the oldest dropped", WithCrLf(Numbered(499)), first(498, 499)},
        {"600 lines, the 102 oldest dropped", WithCrLf(Numbered(600)), first(498, 600)},
        {"last line without CR LF", "a\r\nb", {"a", "b"}},
        {"bare LF and bare CR end lines too", "lf\ncr\rcrlf\r\n", {"lf", "cr", "crlf"}},
        {"empty lines are lines", "\r\n\n\r", {"", "", ""}},
        {"foreign bytes above 127 kept as they are",
         "\xC0\xFF\x98\xA0 \xD2\xE8\xEA\r\n\x81\x83\n",
         {"\xC0\xFF\x98\xA0 \xD2\xE8\xEA", "\x81\x83"}},
        {"CR LF across a read block", longLine + "\r\nnext\r\n", {longLine, "next"}},
        {"limit counts lines of any ending", std::string(300, '\n') + std::string(300, '\r'),
         std::vector<std::string>(498, "")},
    };
}

// One export of a scripted task, and the file of the bytes it must append
// (in the folder of golden files).
struct ExportCase {
    const char* name;
    std::vector<double> draws;
    uint8_t langIndex;
    bool allLanguages; // «Нет», then «Да»; otherwise «Да» to the first question
    bool marker;       // "56.txt" is there
    const char* golden;
};

inline std::vector<ExportCase> ExportCases() {
    return {
        {"a C++ task of kind 1 with its answer", std::vector<double>(20, 0.0), 3, false, true,
         "export-kind1-cpp-answer.txt"},
        {"a two-array task in all five languages without answer",
         {0.0, 0.0, 0.0, 0.0, 5.5 / 6, 6.5 / 8, 0.0, 0.0, 0.0, 0.0},
         0,
         true,
         false,
         "export-two-array-all.txt"},
        {"a Python task of kind 3 with its answer",
         {0.5, 0.3, 0.7, 0.2, 2.5 / 6, 3.5 / 8, 0.6, 0.4, 0.9, 0.1,
          0.8, 0.3, 0.5, 0.2, 0.7,     0.6,     0.1, 0.4, 0.9, 0.3},
         4,
         false,
         true,
         "export-kind3-python-answer.txt"},
    };
}

inline TaskState ExportedTask(const ExportCase& c) {
    ScriptedRandom random(c.draws);
    TaskState s;
    s.langIndex = c.langIndex;
    NewTask(s, random);
    return s;
}

} // namespace tiklar::testing
