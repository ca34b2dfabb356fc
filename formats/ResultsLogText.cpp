#include "ResultsLogText.h"

namespace tiklar {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

} // namespace

std::string PrependToLogText(std::string_view log, std::string_view line) {
    std::string text;
    text.reserve(line.size() + kLineEnd.size() + log.size() + kLineEnd.size());
    text.append(line).append(kLineEnd);
    int lines = 1;
    std::size_t pos = 0;
    while (pos < log.size() && lines < kResultsLogLimit) {
        const std::size_t end = log.find_first_of("\r\n", pos);
        const std::size_t stop = end == std::string_view::npos ? log.size() : end;
        text.append(log.substr(pos, stop - pos)).append(kLineEnd);
        ++lines;
        // CR LF is one line end, as are a lone CR and a lone LF.
        if (stop < log.size())
            pos = log.compare(stop, kLineEnd.size(), kLineEnd) == 0 ? stop + 2 : stop + 1;
        else
            pos = stop;
    }
    return text;
}

} // namespace tiklar
