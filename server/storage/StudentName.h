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
// field; so are unassigned and private-use code points.
FieldText CheckName(std::string_view text, std::string_view label, std::size_t maxCharacters);

// What two names are compared by, so that a name that only looks like
// another is taken for it: the NFKC form with case folded, spaces and
// combining marks left out, every dash as '-', ё as е, and the Latin, Greek
// and digit look-alikes of Cyrillic letters (a, B, c, e, H, K, M, o, p, T,
// x, y, 0, 3, and their Greek kin) read as those letters.
std::string NameKey(std::string_view name);

// The key of a student in a work: surname, name and class, each by NameKey.
std::string StudentKey(const Student& student);

} // namespace tiklar
