/*
 * Turns draw weights into a short text and back, and wraps them up as a task draw. AimText and
 * ReadAimText share one layout and count in thousandths, so a round trip rounds the weights but
 * changes nothing else in a text that reads back. AsWritten makes that trip, giving a caller the
 * same rounded weights as a reader of the text.
 */
#include "AimText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tiklar {

namespace {

// The greatest number the text holds: weights and shares are far below it.
constexpr int64_t kMostThousandths = 1'000'000;

// Three decimals at most, the trailing zeros left out: "2", "0.25". Counted
// in whole thousandths, so that every build (the page's too) writes and
// reads the very same numbers, whatever its locale.
std::string Number(double value) {
    // Rounds to the nearest thousandth, then limits the result: 1/3 becomes 333, a negative value
    // 0, and anything above 1000 is written as 1000.
    const int64_t thousandths =
        std::clamp<int64_t>(std::llround(value * 1000), 0, kMostThousandths);
    std::string number = std::to_string(thousandths / 1000);
    // Adding 1000 keeps the fraction's leading zeros, and substr drops the extra 1: for 2.05 the
    // remainder 50 becomes "1050", then "050", and is trimmed to "05".
    std::string fraction = std::to_string(1000 + thousandths % 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return fraction.empty() ? number : number + '.' + fraction;
}

// Digits, and at most three decimals after a point.
std::optional<double> ReadNumber(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(),
                           [](char ch) { return ch >= '0' && ch <= '9'; });
    };
    // Four digits let 1000 through and keep stoll far from overflow. Signs, "2." and ".5" are
    // refused.
    if (whole.empty() || whole.size() > 4 || !digits(whole) || fraction.size() > 3 ||
        !digits(fraction) || (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    int64_t thousandths = std::stoll(std::string(whole)) * 1000;
    // The first decimal is worth 100 thousandths, the next 10, the last 1: "0.25" gives 200 + 50 =
    // 250.
    int64_t scale = 100;
    for (const char ch : fraction) {
        thousandths += (ch - '0') * scale;
        scale /= 10;
    }
    if (thousandths > kMostThousandths)
        return std::nullopt;
    return static_cast<double>(thousandths) / 1000;
}

// The parts of a text between the separators.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    // Empty parts are kept, so "1,,2" gives three parts and an empty text gives one. ReadAimText
    // needs this to count families and notice a stray comma.
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

bool IsCode(std::string_view code) {
    return !code.empty() && code.size() <= 40 && std::all_of(code.begin(), code.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || ch == '-';
    });
}

} // namespace

std::string AimText(const DrawWeights& weights) {
    std::string text;
    for (int f = 1; f <= kTaskFamilyCount; ++f)
        text += (f > 1 ? "," : "") + Number(weights.family[static_cast<std::size_t>(f)]);
    // Written even when no misreading follows, since ReadAimText demands exactly two halves.
    text += ';';
    bool first = true;
    for (const auto& [code, share] : weights.misreadings) {
        text += (first ? "" : ",") + code + ':' + Number(share);
        first = false;
    }
    return text;
}

std::optional<DrawWeights> ReadAimText(std::string_view text) {
    const std::vector<std::string_view> halves = Split(text, ';');
    if (halves.size() != 2)
        return std::nullopt;
    const std::vector<std::string_view> families = Split(halves[0], ',');
    if (families.size() != static_cast<std::size_t>(kTaskFamilyCount))
        return std::nullopt;
    DrawWeights weights;
    double most = 0;
    for (int f = 1; f <= kTaskFamilyCount; ++f) {
        const std::optional<double> weight = ReadNumber(families[static_cast<std::size_t>(f - 1)]);
        if (!weight)
            return std::nullopt;
        weights.family[static_cast<std::size_t>(f)] = *weight;
        most = std::max(most, *weight);
    }
    if (most <= 0)
        return std::nullopt;
    // Split would give one empty pair here, which the loop below would refuse for its missing
    // colon.
    if (halves[1].empty())
        return weights;
    for (const std::string_view pair : Split(halves[1], ',')) {
        const std::size_t colon = pair.find(':');
        const std::optional<double> share =
            colon == std::string_view::npos ? std::nullopt : ReadNumber(pair.substr(colon + 1));
        if (!share || *share > 1 || !IsCode(pair.substr(0, colon)))
            return std::nullopt;
        weights.misreadings.emplace_back(std::string(pair.substr(0, colon)), *share);
    }
    return weights;
}

// Weights whose text is refused, such as family weights that all round to 0, are replaced by the
// even ones.
DrawWeights AsWritten(const DrawWeights& weights) {
    return ReadAimText(AimText(weights)).value_or(EvenWeights());
}

// The returned function owns its weights, so it may outlive the caller's copy.
VariantDraw::TaskDraw AimedTaskDraw(DrawWeights weights) {
    return
        [weights = std::move(weights)](TaskState& s, RandomSource& random, FragmentTrace* trace) {
            AimedNewTask(s, random, weights, trace);
        };
}

} // namespace tiklar
