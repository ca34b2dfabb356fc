/*
 * Puts a new line on top of a results log and keeps only as many old lines as the limit allows.
 * PrependToLogText writes the new line, then runs one copier over the old log, Copy first and
 * Finish last. The copier's state outlives each Copy call, so a line may run over from one piece
 * into the next.
 */
#include "ResultsLogText.h"

namespace tiklar {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

} // namespace

void LogLineCopier::Copy(std::string_view piece, std::string& to) {
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < piece.size() && !Full(); ++i) {
        const char ch = piece[i];
        const bool lfOfCrLf = afterCr_ && ch == '\n';
        afterCr_ = false;
        if (lfOfCrLf) {
            lineStart = i + 1;
            continue;
        }
        if (ch != '\r' && ch != '\n')
            continue;
        to.append(piece.substr(lineStart, i - lineStart)).append(kLineEnd);
        ++lines_;
        lineOpen_ = false;
        afterCr_ = ch == '\r';
        lineStart = i + 1;
    }
    // Text after the last allowed line is dropped; an unended tail goes out now, and the next
    // piece continues it.
    if (!Full() && lineStart < piece.size()) {
        to.append(piece.substr(lineStart));
        lineOpen_ = true;
    }
}

void LogLineCopier::Finish(std::string& to) {
    if (lineOpen_)
        to.append(kLineEnd);
    lineOpen_ = false;
}

std::string PrependToLogText(std::string_view log, std::string_view line) {
    std::string text;
    text.reserve(line.size() + kLineEnd.size() + log.size() + kLineEnd.size());
    text.append(line).append(kLineEnd);
    LogLineCopier copier(kResultsLogLimit - 1);
    copier.Copy(log, text);
    copier.Finish(text);
    return text;
}

} // namespace tiklar
