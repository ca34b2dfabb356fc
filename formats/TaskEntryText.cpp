#include "TaskEntryText.h"

#include <algorithm>
#include <string_view>

#include "TiklarSettings.h"
#include "Windows1251.h"

namespace tiklar {

namespace {

// The UTF-8 text of the entry, piece by piece.
struct AsIs {
    std::string& out;
    void Text(std::string_view utf8) { out += utf8; }
    void LineEnd() { out += kLineEnd; }
};

// How many bytes the entry takes at most in the code page.
struct Room {
    std::size_t bytes = 0;
    void Text(std::string_view utf8) { bytes += utf8.size(); }
    void LineEnd() { bytes += kLineEnd.size(); }
};

// One entry, every piece of text handed to the writer and every line ended
// right after it.
template <typename Writer>
void WriteEntry(Writer& writer, const TaskState& s, EntryForm form, bool withAnswer) {
    const auto line = [&](std::string_view text) {
        writer.Text(text);
        writer.LineEnd();
    };
    // The header line, then rows 2 to the language's own last row.
    const auto block = [&](int lang) {
        const auto column = static_cast<std::size_t>(lang);
        writer.Text(kLanguageHeaderStart);
        writer.Text(s.listing[1][column]);
        line(":");
        const int lastRow = std::min<int>(s.rowCount[column], kLastListingRow);
        for (int row = 2; row <= lastRow; ++row)
            line(s.listing[static_cast<std::size_t>(row)][column]);
    };
    line(s.introText);
    line(s.prompt);
    if (form == EntryForm::OneLanguage) {
        block(s.langIndex);
    } else {
        for (int lang = 0; lang < kLanguageCount; ++lang)
            block(lang);
    }
    writer.Text(kEntryFooterStart);
    line(TIKLAR_EXPORT_CREDIT ")");
    if (withAnswer) {
        writer.Text(kAnswerLineStart);
        line(s.expectedAnswer);
    }
    writer.LineEnd();
}

} // namespace

std::string ComposeTaskEntryText(const TaskState& s, EntryForm form, bool withAnswer) {
    std::string entry;
    AsIs writer{entry};
    WriteEntry(writer, s, form, withAnswer);
    return entry;
}

void AppendTaskEntry(std::string& bytes, const TaskState& s, EntryForm form, bool withAnswer) {
    // The pieces are measured first, so that the entry is encoded straight
    // into room made for it at once.
    Room room;
    WriteEntry(room, s, form, withAnswer);
    Windows1251Writer writer(bytes, room.bytes);
    WriteEntry(writer, s, form, withAnswer);
}

std::string ComposeTaskEntry(const TaskState& s, EntryForm form, bool withAnswer) {
    std::string bytes;
    AppendTaskEntry(bytes, s, form, withAnswer);
    return bytes;
}

} // namespace tiklar
