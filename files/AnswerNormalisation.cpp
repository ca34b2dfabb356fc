#include "AnswerNormalisation.h"

#include <QStringView>

#include <initializer_list>

#include "FormatAnswer.h"

namespace tiklar {

namespace {

// Any 18-digit number fits a long long.
constexpr std::size_t kSafeDigits = 18;

bool TakeToken(const QString& text, qsizetype& pos, const QString& token) {
    if (token.isEmpty() || !QStringView(text).mid(pos).startsWith(token))
        return false;
    pos += token.size();
    return true;
}

bool TakeAny(const QString& text, qsizetype& pos, std::initializer_list<QString> tokens) {
    for (const QString& token : tokens)
        if (TakeToken(text, pos, token))
            return true;
    return false;
}

// True when the number is negative; a missing sign is a plus.
bool TakeSign(const QString& text, qsizetype& pos, const QLocale& locale) {
    if (TakeAny(text, pos, {locale.negativeSign(), QStringLiteral("-"), QString(QChar(0x2212))}))
        return true;
    TakeAny(text, pos, {locale.positiveSign(), QStringLiteral("+")});
    return false;
}

bool TakeDecimalSeparator(const QString& text, qsizetype& pos, const QLocale& locale) {
    if (TakeToken(text, pos, locale.decimalPoint()))
        return true;
    const QString group = locale.groupSeparator();
    for (const QString& other : {QStringLiteral("."), QStringLiteral(",")})
        if (other != group && TakeToken(text, pos, other))
            return true;
    return false;
}

// Decimal digits of any script, as ASCII digits.
std::string TakeDigits(const QString& text, qsizetype& pos) {
    std::string digits;
    for (; pos < text.size() && text[pos].isDigit(); ++pos)
        digits += static_cast<char>('0' + text[pos].digitValue());
    return digits;
}

std::string WithoutLeadingZeros(const std::string& digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

std::string WithoutTrailingZeros(const std::string& digits) {
    const auto last = digits.find_last_not_of('0');
    return last == std::string::npos ? "" : digits.substr(0, last + 1);
}

// digits has no leading zeros.
std::string WholeAnswer(bool negative, const std::string& digits) {
    if (digits.size() <= kSafeDigits) {
        const long long magnitude = std::stoll(digits);
        return FormatAnswer(negative ? -magnitude : magnitude);
    }
    // The answer format for numbers beyond long long, which are never right.
    return (negative ? "-" : " ") + digits;
}

} // namespace

NormalisedAnswer NormaliseAnswer(const QString& typed, const QLocale& locale) {
    using Kind = NormalisedAnswer::Kind;
    if (typed.isEmpty())
        return {Kind::Empty, {}};
    const QString text = typed.trimmed();
    qsizetype pos = 0;
    const bool negative = TakeSign(text, pos, locale);
    const std::string whole = TakeDigits(text, pos);
    if (whole.empty())
        return {Kind::NotANumber, {}};
    std::string fraction;
    if (TakeDecimalSeparator(text, pos, locale)) {
        fraction = TakeDigits(text, pos);
        if (fraction.empty())
            return {Kind::NotANumber, {}};
    }
    if (pos != text.size())
        return {Kind::NotANumber, {}};
    fraction = WithoutTrailingZeros(fraction);
    if (fraction.empty())
        return {Kind::Number, WholeAnswer(negative, WithoutLeadingZeros(whole))};
    return {Kind::Number, (negative ? "-" : " ") + WithoutLeadingZeros(whole) +
                              locale.decimalPoint().toStdString() + fraction};
}

} // namespace tiklar
