#include "TaskEntryText.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "TiklarSettings.h"
#include "Windows1251.h"

namespace tiklar {

namespace {

// The texts every entry holds as they are.
enum class Fixed { LanguageHeader, Colon, Footer, Credit, AnswerLine };

constexpr std::string_view FixedText(Fixed text) {
    switch (text) {
    case Fixed::LanguageHeader:
        return kLanguageHeaderStart;
    case Fixed::Colon:
        return ":";
    case Fixed::Footer:
        return kEntryFooterStart;
    case Fixed::Credit:
        return TIKLAR_EXPORT_CREDIT ")";
    case Fixed::AnswerLine:
        return kAnswerLineStart;
    }
    return {};
}

// A row of a listing: ASCII but for the keywords of one language, encoded at
// the speed of a copy, and different from fragment to fragment.
struct ListingRow {
    std::string_view utf8;
};

// The UTF-8 text of the entry, piece by piece.
struct AsIs {
    std::string& out;
    void Text(std::string_view utf8) { out += utf8; }
    void Text(Fixed text) { out += FixedText(text); }
    void Text(ListingRow row) { out += row.utf8; }
    void LineEnd() { out += kLineEnd; }
};

// How many bytes the entry takes at most in the code page.
struct Room {
    std::size_t bytes = 0;
    void Text(std::string_view utf8) { bytes += utf8.size(); }
    void Text(Fixed text) { bytes += FixedText(text).size(); }
    void Text(ListingRow row) { bytes += row.utf8.size(); }
    void LineEnd() { bytes += kLineEnd.size(); }
};

// The entry in the code page.
struct Encoded {
    Windows1251Writer& writer;
    void Text(std::string_view utf8) { writer.Text(utf8); }
    void Text(Fixed text) { writer.Text(FixedText(text)); }
    void Text(ListingRow row) { writer.Text(row.utf8); }
    void LineEnd() { writer.LineEnd(); }
};

// The entry in the code page for a run of many: the fixed texts encoded once,
// every other piece from its place in TaskEntryPieces, in the order written.
struct Pieced {
    Windows1251Writer& writer;
    TaskEntryPieces& pieces;
    std::size_t place = 0;
    void Text(std::string_view utf8) { pieces.Write(writer, place++, utf8); }
    void Text(ListingRow row) { writer.Text(row.utf8); }
    void Text(Fixed text) {
        static const std::array<std::string, 5> bytes{
            ToWindows1251Bytes(FixedText(Fixed::LanguageHeader)),
            ToWindows1251Bytes(FixedText(Fixed::Colon)),
            ToWindows1251Bytes(FixedText(Fixed::Footer)),
            ToWindows1251Bytes(FixedText(Fixed::Credit)),
            ToWindows1251Bytes(FixedText(Fixed::AnswerLine))};
        writer.Ascii(bytes[static_cast<std::size_t>(text)]);
    }
    void LineEnd() { writer.LineEnd(); }
};

// One entry, every piece of text handed to the writer and every line ended
// right after it.
template <typename Writer>
void WriteEntry(Writer& writer, const TaskState& s, EntryForm form, bool withAnswer) {
    const auto line = [&](auto text) {
        writer.Text(text);
        writer.LineEnd();
    };
    // The header line, then rows 2 to the language's own last row.
    const auto block = [&](int lang) {
        const auto column = static_cast<std::size_t>(lang);
        writer.Text(Fixed::LanguageHeader);
        writer.Text(s.listing[1][column]);
        line(Fixed::Colon);
        const int lastRow = std::min<int>(s.rowCount[column], kLastListingRow);
        for (int row = 2; row <= lastRow; ++row)
            line(ListingRow{s.listing[static_cast<std::size_t>(row)][column]});
    };
    line(std::string_view(s.introText));
    line(std::string_view(s.prompt));
    if (form == EntryForm::OneLanguage) {
        block(s.langIndex);
    } else {
        for (int lang = 0; lang < kLanguageCount; ++lang)
            block(lang);
    }
    writer.Text(Fixed::Footer);
    line(Fixed::Credit);
    if (withAnswer) {
        writer.Text(Fixed::AnswerLine);
        line(std::string_view(s.expectedAnswer));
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
    Encoded encoded{writer};
    WriteEntry(encoded, s, form, withAnswer);
}

void AppendTaskEntry(ByteBuffer& bytes, const TaskState& s, EntryForm form, bool withAnswer,
                     TaskEntryPieces& pieces) {
    Room room;
    WriteEntry(room, s, form, withAnswer);
    Windows1251Writer writer(bytes, room.bytes);
    Pieced pieced{writer, pieces};
    WriteEntry(pieced, s, form, withAnswer);
}

void TaskEntryPieces::Write(Windows1251Writer& writer, std::size_t place, std::string_view utf8) {
    if (place >= kPlaces) {
        writer.Text(utf8);
        return;
    }
    Piece& piece = pieces_[place];
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t known = piece.opening.size();
    // Most pieces open as the last one did: a comparison tells, no scan.
    const bool same =
        utf8.starts_with(piece.opening) && (utf8.size() == known || digit(utf8[known]));
    if (!same) {
        const std::string_view opening(
            utf8.data(),
            static_cast<std::size_t>(std::find_if(utf8.begin(), utf8.end(), digit) - utf8.begin()));
        piece.opening.assign(opening);
        piece.bytes.clear();
        Windows1251Writer(piece.bytes, opening.size()).Text(opening);
    }
    // The code page never takes more bytes than UTF-8, so the room counted
    // for the text holds the opening's bytes.
    writer.Ascii(piece.bytes);
    writer.Text(utf8.substr(piece.opening.size()));
}

std::string ComposeTaskEntry(const TaskState& s, EntryForm form, bool withAnswer) {
    std::string bytes;
    AppendTaskEntry(bytes, s, form, withAnswer);
    return bytes;
}

} // namespace tiklar
