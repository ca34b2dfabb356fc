/*
 * Reads kLanguages by position: NotationOf throws std::out_of_range for an index past the table,
 * and LanguageList joins one chosen field of its rows.
 */
#include "Languages.h"

namespace tiklar {

const Notation& NotationOf(std::size_t lang) {
    return *kLanguages.at(lang).notation;
}

std::string LanguageList(std::string_view LanguageRow::*field, std::string_view last) {
    std::string list;
    for (std::size_t index = 0; index < kLanguages.size(); ++index) {
        if (index > 0)
            list += index + 1 == kLanguages.size() ? last : std::string_view(", ");
        list += kLanguages[index].*field;
    }
    return list;
}

} // namespace tiklar
