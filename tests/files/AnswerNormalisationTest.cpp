/*
 * A table of typed texts is run through NormaliseAnswer in a Russian and an American locale. Shown
 * flattens each result to one string, so that numbers, empty input and refusals can be compared
 * with the same table columns.
 */
#include <gtest/gtest.h>

#include <string>

#include "AnswerNormalisation.h"

namespace {

using Kind = tiklar::NormalisedAnswer::Kind;

// The angle brackets keep these markers distinct from the text of a number.
constexpr const char* kNaN = "<not a number>";
constexpr const char* kEmpty = "<empty>";

std::string Shown(const tiklar::NormalisedAnswer& answer) {
    switch (answer.kind) {
    case Kind::Empty:
        return kEmpty;
    case Kind::NotANumber:
        return kNaN;
    case Kind::Number:
        return answer.text;
    }
    // Reached if kind holds a value outside the three cases; the text matches no row, so the test
    // fails visibly.
    return "<unknown kind>";
}

struct TypedCase {
    const char* typed;
    const char* ruRU; // what comes out in ru_RU
    const char* enUS; // and in en_US
};

// The decimal sign follows the locale: "7,5" is a number in ru_RU alone, while "7.5" is read in
// both and comes out with a comma in ru_RU. Trailing zeros go, so "1,000" becomes 1 in ru_RU, and
// en_US refuses it instead of reading a thousand. Twenty nines exceed 64 bits and must keep every
// digit.
const TypedCase kCases[] = {
    {"", kEmpty, kEmpty},
    {"7", " 7", " 7"},
    {"07", " 7", " 7"},
    {"+7", " 7", " 7"},
    {" 7 ", " 7", " 7"},
    {"\t7\u00a0", " 7", " 7"},
    {"0", " 0", " 0"},
    {"-0", " 0", " 0"},
    {"-3", "-3", "-3"},
    {"-03", "-3", "-3"},
    {"\u22123", "-3", "-3"},
    {"130", " 130", " 130"},
    {"\uff17", " 7", " 7"}, // a fullwidth digit from an input method
    {"0000000000000000000000000000000000000007", " 7", " 7"},
    {"99999999999999999999", " 99999999999999999999", " 99999999999999999999"},
    {"-99999999999999999999", "-99999999999999999999", "-99999999999999999999"},
    {"7,5", " 7,5", kNaN},
    {"7.5", " 7,5", " 7.5"},
    {"-0,50", "-0,5", kNaN},
    {"7,0", " 7", kNaN},
    {"7.000", " 7", " 7"},
    {"1 000", kNaN, kNaN},
    {"1\u00a0000", kNaN, kNaN},
    {"1,000", " 1", kNaN},
    {"7,", kNaN, kNaN},
    {",5", kNaN, kNaN},
    {"1e3", kNaN, kNaN},
    {"1E3", kNaN, kNaN},
    {"inf", kNaN, kNaN},
    {"-Infinity", kNaN, kNaN},
    {"NaN", kNaN, kNaN},
    {"\u221e", kNaN, kNaN},
    {"   ", kNaN, kNaN},
    {"семь", kNaN, kNaN},
    {"7a", kNaN, kNaN},
    {"0x10", kNaN, kNaN},
    {"- 7", kNaN, kNaN},
    {"7-", kNaN, kNaN},
    {"+-7", kNaN, kNaN},
    {"--7", kNaN, kNaN},
    {"1/2", kNaN, kNaN},
    {"(7)", kNaN, kNaN},
};

TEST(AnswerNormalisation, TypedTextBecomesTheAnswerFormatByTheLocale) {
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    for (const TypedCase& c : kCases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(Shown(tiklar::NormaliseAnswer(typed, ru)), c.ruRU)
            << "ru_RU, typed \"" << c.typed << "\"";
        EXPECT_EQ(Shown(tiklar::NormaliseAnswer(typed, en)), c.enUS)
            << "en_US, typed \"" << c.typed << "\"";
    }
}

} // namespace
