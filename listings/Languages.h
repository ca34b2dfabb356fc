#pragma once

#include <array>
#include <string>
#include <string_view>

#include "TaskState.h"

namespace tiklar {

struct Notation;

// Each language's notation, defined beside its renderer (FragmentText.h).
extern const Notation kPascalNotation;
extern const Notation kAlgorithmicNotation;
extern const Notation kBasicNotation;
extern const Notation kCppNotation;
extern const Notation kPythonNotation;

// Each renderer writes rows 2 to its row count of its own column and its
// rowCount, reading only the task's parameters (kind, variant, action, side,
// the start value in c, m, k, count, lowBound, highBound).
void RenderPascal(TaskState& s);
void RenderAlgorithmic(TaskState& s);
void RenderBasic(TaskState& s);
void RenderCpp(TaskState& s);
void RenderPython(TaskState& s);

// Everything that differs from one language to the next.
struct LanguageRow {
    Language language;
    // Row 1 of the listing, the window's language list, the tasks file's
    // "Язык …:" headers and the class pages.
    std::string_view name;
    // tiklar-sheet's --lang.
    std::string_view option;
    // How a sentence names it: "на языке Pascal"; "Алгоритмический" is an
    // adjective and reads as one.
    std::string_view phrase;
    const Notation* notation;
    void (*render)(TaskState& s);
};

// One row per language, in the order of Language.
inline constexpr std::array<LanguageRow, kLanguageCount> kLanguages{{
    {Language::Pascal, "Pascal", "pascal", "на языке Pascal", &kPascalNotation, RenderPascal},
    {Language::Algorithmic, "Алгоритмический", "algorithmic", "на алгоритмическом языке",
     &kAlgorithmicNotation, RenderAlgorithmic},
    {Language::Basic, "Basic", "basic", "на языке Basic", &kBasicNotation, RenderBasic},
    {Language::Cpp, "C++", "cpp", "на языке C++", &kCppNotation, RenderCpp},
    {Language::Python, "Python", "python", "на языке Python", &kPythonNotation, RenderPython},
}};

constexpr bool InLanguageOrder() {
    for (std::size_t index = 0; index < kLanguages.size(); ++index)
        if (IndexOf(kLanguages[index].language) != index)
            return false;
    return true;
}
static_assert(InLanguageOrder(), "kLanguages holds one row per Language, in its order");

// The names alone, for lists shown to the user.
inline constexpr std::array<std::string_view, kLanguageCount> kLanguageNames = [] {
    std::array<std::string_view, kLanguageCount> names{};
    for (std::size_t index = 0; index < kLanguages.size(); ++index)
        names[index] = kLanguages[index].name;
    return names;
}();

const Notation& NotationOf(std::size_t lang);

// One field of every row in order, ", " between them and last before the
// final one: "pascal, algorithmic, basic, cpp и python".
std::string LanguageList(std::string_view LanguageRow::*field, std::string_view last);

} // namespace tiklar
