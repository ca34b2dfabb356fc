#pragma once

#include <string>
#include <string_view>

namespace tiklar {

struct NormalisedAnswer {
    enum class Kind {
        Empty,      // the box holds no characters at all
        NotANumber, // anything else that is not a number as defined below
        Number,     // text holds userAnswer
    };
    Kind kind = Kind::Empty;
    std::string text; // UTF-8
};

// The regional number conventions the answer is read by, UTF-8: what the
// desktop takes from the system locale and the web page from the browser's
// language. An empty sign means the locale has none of its own.
struct NumberConventions {
    std::string decimalPoint;
    std::string groupSeparator;
    std::string negativeSign;
    std::string positiveSign;
};

// Reads the typed answer (UTF-8) as a number by the conventions and writes it
// in the answer format, so that it can be compared with expectedAnswer as text.
//
// A number is: optional spaces, an optional sign (+, -, U+2212 or the locale's
// own), one or more digits (of any script, such as the fullwidth ones of an
// input method), optionally the decimal separator and one or more
// digits, optional spaces. So 7, 07, +7 and " 7 " give " 7"; -3 and -03 give
// "-3"; -0 gives " 0". The separator is the locale's; the other of '.' and ','
// counts as one too unless the locale groups digits with it (7.5 is a
// fraction in ru_RU, 1,000 is not a number in en_US).
//
// A fraction is compared by its value: 7,0 gives " 7"; 7,5 gives " 7,5",
// which never equals a whole expected answer, so it is a wrong answer.
//
// Deliberately not numbers, so that the student is asked again rather than
// given a verdict on something the trainer may have misread: exponents (1e3),
// group separators (1 000, 1,000 in en_US), a sign apart from its digits
// (- 7), a separator without digits on both sides (7, and ,5), and words
// such as inf or NaN.
//
// Digit strings of any length are read as text, never converted to a floating
// or bounded number: 000...0007 gives " 7", and 99999999999999999999 stays
// " 99999999999999999999", a wrong answer.
NormalisedAnswer ReadAnswer(std::string_view typed, const NumberConventions& conventions);

} // namespace tiklar
