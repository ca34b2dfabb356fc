#include "AimText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tiklar {

namespace {

// Three decimals at most, the trailing zeros left out: "2", "0.25".
std::string Number(double value) {
    const double rounded = std::round(value * 1000) / 1000;
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 3);
    std::string number(text, written.ptr);
    while (number.back() == '0')
        number.pop_back();
    if (number.back() == '.')
        number.pop_back();
    return number;
}

std::optional<double> ReadNumber(std::string_view text) {
    double value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || value > 1000)
        return std::nullopt;
    return value;
}

// The parts of a text between the separators.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

bool IsCode(std::string_view code) {
    return !code.empty() && code.size() <= 40 &&
           std::all_of(code.begin(), code.end(),
                       [](char ch) { return (ch >= 'a' && ch <= 'z') || ch == '-'; });
}

} // namespace

std::string AimText(const DrawWeights& weights) {
    std::string text;
    for (int f = 1; f <= kTaskFamilyCount; ++f)
        text += (f > 1 ? "," : "") + Number(weights.family[static_cast<std::size_t>(f)]);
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

DrawWeights AsWritten(const DrawWeights& weights) {
    return ReadAimText(AimText(weights)).value_or(EvenWeights());
}

VariantDraw::TaskDraw AimedTaskDraw(DrawWeights weights) {
    return [weights = std::move(weights)](TaskState& s, RandomSource& random,
                                          FragmentTrace* trace) {
        AimedNewTask(s, random, weights, trace);
    };
}

} // namespace tiklar
