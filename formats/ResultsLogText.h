#pragma once

#include <string>
#include <string_view>

namespace tiklar {

// The log keeps at most this many lines, newest first, whoever wrote them.
inline constexpr int kResultsLogLimit = 499;

// Copies the first lines of a log that comes piece by piece, as a file read
// block by block: a line ends at CR LF, LF or CR (a CR LF split between two
// pieces is still one line end), and every line copied ends with CR LF, its
// other bytes unchanged. Neither a huge log nor a huge line is held whole.
class LogLineCopier {
public:
    explicit LogLineCopier(int maxLines) : maxLines_(maxLines) {}

    // Appends to `to` the lines of `piece`, up to the limit.
    void Copy(std::string_view piece, std::string& to);
    // Ends a last line that had no line end of its own; once, after the last piece.
    void Finish(std::string& to);
    bool Full() const { return lines_ >= maxLines_; }

private:
    int maxLines_;
    int lines_ = 0;
    bool lineOpen_ = false; // bytes of an unended line have been copied
    bool afterCr_ = false;  // an LF right after a CR belongs to the same line end
};

// The results log held as one text, where a browser keeps it: line first,
// then the first 498 lines of log. A line of log ends at CR LF, LF or CR;
// every line of the result ends with CR LF, its other characters unchanged.
std::string PrependToLogText(std::string_view log, std::string_view line);

} // namespace tiklar
