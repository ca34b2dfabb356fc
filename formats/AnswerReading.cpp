/*
 * Reads a typed answer from left to right and rewrites it in one canonical form, so that equal
 * values become equal texts. ReadAnswer trims the text, then a Cursor consumes sign, whole digits,
 * separator and fraction in that order; each step advances the shared position only past what it
 * matched. Anything left over makes the input not a number. Zeros that carry no value are dropped
 * before the result is put together.
 */
#include "AnswerReading.h"

#include <initializer_list>

#include "FormatAnswer.h"
#include "UnicodeClasses.h"
#include "Utf8.h"

namespace tiklar {

namespace {

// Any 18-digit number fits a long long.
constexpr std::size_t kSafeDigits = 18;

class Cursor {
public:
    explicit Cursor(std::u32string text) : text_(std::move(text)) {}

    bool AtEnd() const { return pos_ == text_.size(); }

    bool Take(const std::u32string& token) {
        // An empty token must not match: a locale without its own negative sign would otherwise
        // make every number negative.
        if (token.empty() || text_.compare(pos_, token.size(), token) != 0)
            return false;
        pos_ += token.size();
        return true;
    }

    bool TakeAny(std::initializer_list<std::u32string> tokens) {
        for (const std::u32string& token : tokens)
            if (Take(token))
                return true;
        return false;
    }

    // Decimal digits of any script, as ASCII digits.
    std::string TakeDigits() {
        std::string digits;
        for (; pos_ < text_.size(); ++pos_) {
            const auto value = DecimalDigitValue(text_[pos_]);
            if (!value)
                break;
            digits += static_cast<char>('0' + *value);
        }
        return digits;
    }

private:
    std::u32string text_;
    std::size_t pos_ = 0;
};

std::u32string Trimmed(std::u32string text) {
    std::size_t first = 0;
    while (first < text.size() && IsSpace(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// True when the number is negative; a missing sign is a plus.
bool TakeSign(Cursor& cursor, const NumberConventions& conventions) {
    if (cursor.TakeAny({DecodeUtf8(conventions.negativeSign), U"-", U"\u2212"}))
        return true;
    cursor.TakeAny({DecodeUtf8(conventions.positiveSign), U"+"});
    return false;
}

bool TakeDecimalSeparator(Cursor& cursor, const NumberConventions& conventions) {
    if (cursor.Take(DecodeUtf8(conventions.decimalPoint)))
        return true;
    const std::u32string group = DecodeUtf8(conventions.groupSeparator);
    // With a decimal comma and a grouping point, the point is passed over here, so 7.5 leaves ".5"
    // unread and is refused by ReadAnswer.
    for (const std::u32string other : {U".", U","})
        if (other != group && cursor.Take(other))
            return true;
    return false;
}

std::string WithoutLeadingZeros(const std::string& digits) {
    const auto first = digits.find_first_not_of('0');
    // One zero is kept, so 000 gives "0" and std::stoll always gets a digit.
    return first == std::string::npos ? "0" : digits.substr(first);
}

std::string WithoutTrailingZeros(const std::string& digits) {
    const auto last = digits.find_last_not_of('0');
    return last == std::string::npos ? "" : digits.substr(0, last + 1);
}

// digits has no leading zeros.
std::string WholeAnswer(bool negative, const std::string& digits) {
    if (digits.size() <= kSafeDigits) {
        // Negating zero gives plain zero, so -0 loses its sign here.
        const long long magnitude = std::stoll(digits);
        return FormatAnswer(negative ? -magnitude : magnitude);
    }
    // The answer format for numbers beyond long long, which are never right.
    return (negative ? "-" : " ") + digits;
}

} // namespace

NormalisedAnswer ReadAnswer(std::string_view typed, const NumberConventions& conventions) {
    using Kind = NormalisedAnswer::Kind;
    // Checked before trimming, so a box holding only spaces is NotANumber, not Empty.
    if (typed.empty())
        return {Kind::Empty, {}};
    Cursor cursor(Trimmed(DecodeUtf8(typed)));
    const bool negative = TakeSign(cursor, conventions);
    const std::string whole = cursor.TakeDigits();
    if (whole.empty())
        return {Kind::NotANumber, {}};
    std::string fraction;
    if (TakeDecimalSeparator(cursor, conventions)) {
        fraction = cursor.TakeDigits();
        if (fraction.empty())
            return {Kind::NotANumber, {}};
    }
    if (!cursor.AtEnd())
        return {Kind::NotANumber, {}};
    // 7,50 keeps "5", while 7,00 keeps nothing and is written as the whole number 7.
    fraction = WithoutTrailingZeros(fraction);
    if (fraction.empty())
        return {Kind::Number, WholeAnswer(negative, WithoutLeadingZeros(whole))};
    // The locale's decimal point is written whichever separator was typed: with a decimal comma,
    // 7.5 becomes " 7,5". The sign stays even before a zero, as in "-0,5".
    return {Kind::Number, (negative ? "-" : " ") + WithoutLeadingZeros(whole) +
                              conventions.decimalPoint + fraction};
}

} // namespace tiklar
