/*
 * Parses a tasks file strictly, in the order the entries are written. ReadTaskEntries first checks
 * the raw bytes for another code page, then cuts them into lines, converts these to UTF-8 and
 * passes them to EntryReader, which walks them with one cursor. The first fault ends the reading,
 * and the entries read before it are dropped, so a caller gets either the whole file or a line
 * number with a reason. Line numbers in faults count from 1, while the cursor counts from 0.
 */
#include "TaskEntryReading.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "BuildTaskText.h"
#include "ListingTable.h"
#include "TaskEntryText.h"
#include "Utf8.h"
#include "Windows1251.h"

namespace tiklar {

namespace {

// Rows 2 to 11 of the listing table.
constexpr std::size_t kMostRows = kLastListingRow - 1;

const char* const kOtherCodePage = "файл записан не в кодировке Windows-1251, а в ";

// substr stops at the end of the text, so a text shorter than start just compares unequal.
bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

std::size_t LineOf(std::string_view bytes, std::size_t at) {
    std::size_t line = 1;
    for (std::size_t pos = 0; pos < at; ++pos)
        line += bytes[pos] == '\n';
    return line;
}

// A byte no text file holds, or the marks of another code page: the reason,
// with the line in line; empty for a file that can be read as Windows-1251.
std::string CodePageFault(std::string_view bytes, std::size_t& line) {
    line = 1;
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF"))
        return kOtherCodePage + std::string("UTF-16");
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return kOtherCodePage + std::string("UTF-8");
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        // Tab, line ends and the code page's substitute byte are text.
        const bool text =
            byte >= 0x20 || byte == '\t' || byte == '\r' || byte == '\n' || byte == 0x1A;
        // 0x7F lies above 0x20 and so passes the test for text; it has to be refused separately.
        if (!text || byte == 0x7F) {
            line = LineOf(bytes, at);
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", byte);
            return "в строке есть байт " + std::string(code) +
                   ", какого не бывает в тексте: это не файл заданий";
        }
    }
    // Russian text in Windows-1251 is never valid UTF-8: its small letters are
    // lead bytes that no continuation bytes follow.
    const auto firstHigh = std::find_if(bytes.begin(), bytes.end(), [](char byte) {
        return static_cast<unsigned char>(byte) >= 0x80;
    });
    // A decoded text without U+FFFD is taken as valid UTF-8. Plain ASCII is valid UTF-8 too, so at
    // least one high byte is required before the file is refused, and the line of the first such
    // byte is reported.
    if (firstHigh != bytes.end() && DecodeUtf8(bytes).find(U'\uFFFD') == std::u32string::npos) {
        line = LineOf(bytes, static_cast<std::size_t>(firstHigh - bytes.begin()));
        return kOtherCodePage + std::string("UTF-8");
    }
    return {};
}

// The language of a header line "      Язык Pascal:", or -1.
int HeaderLanguage(std::string_view line) {
    if (!StartsWith(line, kLanguageHeaderStart) || line.empty() || line.back() != ':')
        return -1;
    const std::string_view name =
        line.substr(std::string_view(kLanguageHeaderStart).size(),
                    line.size() - std::string_view(kLanguageHeaderStart).size() - 1);
    // The name between the fixed start and the colon must match exactly, letter case and spaces
    // included.
    for (const LanguageRow& language : kLanguages)
        if (name == language.name)
            return static_cast<int>(IndexOf(language.language));
    return -1;
}

// The credit between the fixed start and the closing bracket is not compared, so an entry with
// another credit is read as well.
bool IsFooter(std::string_view line) {
    return StartsWith(line, kEntryFooterStart) && line.back() == ')';
}

// from_chars skips no spaces, so leading ones are removed first. The number must then fill the
// rest of the line: "-5" is read, while "+5", "12 " and 32768 give nothing.
std::optional<int16_t> AnswerOf(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int16_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string Quoted(std::string_view text) {
    return "«" + std::string(text) + "»";
}

// A non-empty fault in file_ is the signal to stop: each method sets it and returns at once, and
// Read's loop ends on it.
class EntryReader {
public:
    explicit EntryReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    TaskFileContents Read() {
        while (at_ < lines_.size() && file_.fault.empty()) {
            // Empty lines between entries, as an editor may leave them, are passed over.
            if (lines_[at_].empty()) {
                ++at_;
                continue;
            }
            ReadEntry();
        }
        if (file_.fault.empty() && file_.entries.empty())
            Fault(0, "в файле нет ни одного задания");
        if (!file_.fault.empty())
            file_.entries.clear();
        // Moves the result out of the member, so a reader is good for one Read.
        return std::move(file_);
    }

private:
    void Fault(std::size_t line, std::string reason) {
        file_.faultLine = line;
        file_.fault = std::move(reason);
    }

    // The line the reader stands at; false, with the fault, at the end of the
    // file, which then stops within the entry begun at first.
    bool More(std::size_t first) {
        if (at_ < lines_.size())
            return true;
        // The size equals the 1-based number of the last line, where the file breaks off; the
        // message also names the line where the entry began.
        Fault(lines_.size(), "файл обрывается посреди задания, которое начинается в строке " +
                                 std::to_string(first + 1));
        return false;
    }

    // Takes one entry in fixed order: intro, prompt, language blocks, footer, an optional answer
    // line and an empty line. At every return the cursor still stands where the fault was found;
    // the entry is stored only after its last line.
    void ReadEntry() {
        ReadTaskEntry entry;
        const std::size_t first = at_;
        // Read has passed over empty lines, so front() below has a character to look at.
        entry.introText = lines_[at_];
        if (entry.introText.front() == ' ')
            return Fault(at_ + 1, "ожидалось начало задания: строка о массиве без отступа");
        ++at_;
        if (!More(first))
            return;
        if (lines_[at_] != kPrompt)
            return Fault(at_ + 1, "ожидалась строка " + Quoted(kPrompt));
        ++at_;
        if (!More(first))
            return;
        // Ensures at least one block; without it a footer right after the prompt would be reported
        // as an entry in 0 languages.
        if (HeaderLanguage(lines_[at_]) < 0)
            return Fault(at_ + 1, "ожидался заголовок программы, например " +
                                      Quoted(std::string(kLanguageHeaderStart) +
                                             std::string(kLanguages.front().name) + ":"));
        while (More(first) && !IsFooter(lines_[at_]))
            if (!ReadBlock(entry))
                return;
        // The loop also ends when the file runs out or a block is bad; only without a fault does
        // the cursor stand at the footer.
        if (!file_.fault.empty())
            return;
        // Two to four languages in order get through ReadBlock and are refused only here, at the
        // footer's line.
        if (entry.listings.size() != 1 && entry.listings.size() != kLanguageCount)
            return Fault(at_ + 1, "в задании программы на " +
                                      std::to_string(entry.listings.size()) +
                                      " языках, а должна быть на одном или на всех пяти");
        ++at_;
        if (!More(first))
            return;
        if (StartsWith(lines_[at_], kAnswerLineStart)) {
            entry.answer = AnswerOf(
                std::string_view(lines_[at_]).substr(std::string_view(kAnswerLineStart).size()));
            if (!entry.answer)
                return Fault(at_ + 1, "после " + Quoted("Ответ:") +
                                          " должно стоять целое число от -32768 до 32767");
            ++at_;
            if (!More(first))
                return;
        }
        // The closing empty line is required after the last entry too; a file that ends without it
        // is reported as broken off.
        if (!lines_[at_].empty())
            return Fault(at_ + 1, "ожидалась пустая строка, которой заканчивается задание");
        ++at_;
        file_.entries.push_back(std::move(entry));
    }

    // A header line and the rows under it; false with the fault when the
    // block is not one the export writes.
    bool ReadBlock(ReadTaskEntry& entry) {
        const int lang = HeaderLanguage(lines_[at_]);
        // Reached after an earlier block when its rows have ended at a line that is neither a
        // footer nor a header.
        if (lang < 0) {
            Fault(at_ + 1, "ожидалась строка программы с отступом, заголовок следующего языка "
                           "или строка " +
                               Quoted(std::string(kEntryFooterStart) + "…)"));
            return false;
        }
        // All five stand in index order; one alone may be any of them.
        const bool inOrder =
            entry.listings.empty() || (entry.listings.front().language == 0 &&
                                       lang == static_cast<int>(entry.listings.size()));
        // The number of blocks read so far is the index expected next: after languages 0 and 1
        // only 2 is accepted. An entry that began with another language takes no second block.
        if (!inOrder) {
            Fault(at_ + 1, "языки задания должны идти по порядку: " +
                               LanguageList(&LanguageRow::name, ", "));
            return false;
        }
        const std::size_t header = at_++;
        ReadListing listing{lang, {}};
        // Headers are indented like rows, so they are tested for separately; otherwise the next
        // language's block would be swallowed as rows of this one.
        while (at_ < lines_.size() && StartsWith(lines_[at_], " ") &&
               HeaderLanguage(lines_[at_]) < 0)
            listing.rows.push_back(lines_[at_++]);
        // The rows are counted once all are taken, so the message can give their real number; it
        // points at the header, not at the surplus row.
        if (listing.rows.empty() || listing.rows.size() > kMostRows) {
            Fault(header + 1, "в программе под заголовком " + std::to_string(listing.rows.size()) +
                                  " строк, а бывает от 1 до " + std::to_string(kMostRows));
            return false;
        }
        entry.listings.push_back(std::move(listing));
        return true;
    }

    std::vector<std::string> lines_;
    std::size_t at_ = 0;
    TaskFileContents file_;
};

} // namespace

TaskFileContents ReadTaskEntries(std::string_view bytes) {
    TaskFileContents file;
    // The check needs the raw bytes, so it comes before any conversion.
    if (std::string reason = CodePageFault(bytes, file.faultLine); !reason.empty()) {
        file.fault = std::move(reason);
        return file;
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\n', start);
        // Every line must end in a line feed, the last one included, or the file counts as cut
        // short. An empty file has no lines at all and gets its fault from EntryReader.
        if (end == std::string_view::npos) {
            file.faultLine = lines.size() + 1;
            file.fault = "строка обрывается, не закончившись: файл записан не до конца";
            return file;
        }
        std::string_view line = bytes.substr(start, end - start);
        // Removes one CR only; a second one would stay as part of the text.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // In Windows-1251 each character is one byte, so cutting at line feeds before converting
        // cannot split one.
        lines.push_back(FromWindows1251Bytes(line));
        start = end + 1;
    }
    // The result is the reader's own, so the line number CodePageFault left in file does not reach
    // the caller.
    return EntryReader(std::move(lines)).Read();
}

} // namespace tiklar
