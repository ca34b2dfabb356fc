#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ByteBuffer.h"
#include "Windows1251.h"

#include "TaskState.h"

namespace tiklar {

// The fixed parts of an entry's lines, written here and recognised by the
// reader of the tasks file.
inline constexpr const char* kLanguageHeaderStart = "      Язык ";
inline constexpr const char* kEntryFooterStart =
    "(Задание создано программой \"Тиклар - Vuvovoroz azavurod\", разработчик: ";
inline constexpr const char* kAnswerLineStart = "Ответ: ";

enum class EntryForm {
    OneLanguage,  // the column of langIndex
    AllLanguages, // the five columns in index order
};

// One whole entry of the tasks file: introText, prompt, the language blocks,
// the footer, the answer line when withAnswer, an empty line; UTF-8, every
// line ended by CR LF.
std::string ComposeTaskEntryText(const TaskState& s, EntryForm form, bool withAnswer);

// The same entry as it is written into the file, in Windows-1251 bytes,
// appended to bytes as it is composed.
void AppendTaskEntry(std::string& bytes, const TaskState& s, EntryForm form, bool withAnswer);
std::string ComposeTaskEntry(const TaskState& s, EntryForm form, bool withAnswer);

// The code-page bytes of the pieces of the entries a run writes one after
// another. The Russian text of an entry is mostly what every task repeats: the
// headers, the footer and the answer line are encoded once, and the prompt,
// the language names and the opening of the array's description each have a
// place here holding their last text up to its first digit and the bytes of
// that part; the next task's piece, when it opens the same way, takes those
// bytes as they are and only its numbers and what follows them are encoded.
// The listings' rows, ASCII but for a few keywords, are encoded as they come.
class TaskEntryPieces {
public:
    void Write(Windows1251Writer& writer, std::size_t place, std::string_view utf8);

    // An entry's pieces in the order written: the intro, the prompt, each
    // language's name, the answer. Any further piece is encoded as it is.
    static constexpr std::size_t kPlaces = 3 + kLanguageCount;

private:
    struct Piece {
        std::string opening; // UTF-8, up to the first digit
        std::string bytes;   // the same in the code page
    };
    std::array<Piece, kPlaces> pieces_;
};

// AppendTaskEntry for a run that writes many entries into its file's buffer.
void AppendTaskEntry(ByteBuffer& bytes, const TaskState& s, EntryForm form, bool withAnswer,
                     TaskEntryPieces& pieces);

} // namespace tiklar
