#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "InputText.h"

namespace tiklar {

struct Student;

// A surname, a name or a class as a student typed it, made fit to keep: the
// Unicode NFKC form (fullwidth letters, ligatures and odd spaces become the
// plain ones), runs of spaces as one space, none around it. Invisible
// characters (zero-width spaces and joiners, the soft hyphen, fillers) and
// control or format characters are refused, with a message that names the
// field; so are unassigned and private-use code points, and a mark with no
// letter under it.
FieldText CheckName(std::string_view text, std::string_view label, std::size_t maxCharacters);

// What two names are compared by, so that a name that only looks like
// another is taken for it: decomposed (NFKD), so that a letter with marks is
// its plain letter, the marks and spaces left out (й stays й), every dash and
// minus as '-', and the Latin, Greek and digit look-alikes of Cyrillic
// letters read as those letters, case by case (Greek Γ as Г, γ as у; 0 3 4 6
// as о з ч б), then case folded.
std::string NameKey(std::string_view name);

// The key of a student in a work: surname, name and class, each by NameKey.
std::string StudentKey(const Student& student);

} // namespace tiklar
