#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tiklar {

// Checks on text that came from the network.

bool IsValidUtf8(std::string_view text);

// A one-line field as typed, such as a surname or a title: the spaces around
// it dropped; an empty error when it is fit to keep.
struct FieldText {
    std::string value;
    std::string error; // Russian, names the field
};
// label is the field's name in the message ("Фамилия"); text is valid UTF-8.
FieldText CheckField(std::string_view text, std::string_view label, std::size_t maxCharacters);

// The last checks of a field whose characters are read: not empty, not over
// maxCharacters; then its value in UTF-8. name is the field's name in the message.
FieldText KeptField(const std::u32string& points, const std::string& name,
                    std::size_t maxCharacters);

// Characters (code points) of valid UTF-8 text.
std::size_t CharacterCount(std::string_view text);

} // namespace tiklar
