/*
 * Turns a run of uniform random values into the parameters and introductory sentence of a new
 * task. DrawTask draws the shared parameters first; the fragment that kind and variant select then
 * decides which helper draws m and writes the text. Values are consumed in sequence, so adding,
 * dropping or reordering a draw changes the task that a given seed yields.
 */
#include "DrawTask.h"

#include <cassert>
#include <cmath>
#include <string>

#include "FragmentCatalogue.h"

namespace tiklar {

namespace {

// floor(u * n) for a fresh u in [0, 1): 0 to n - 1.
int Below(RandomSource& random, int n) {
    const double u = random.Next();
    assert(u >= 0.0 && u < 1.0);
    return static_cast<int>(std::floor(u * n));
}

std::string Num(int v) {
    return std::to_string(v);
}

void DrawSingleArray(TaskState& s, RandomSource& random) {
    // -5 to 5: u = 0.5 gives floor(5.5) - 5 = 0.
    s.m = static_cast<int16_t>(Below(random, 11) - 5);
    std::string text = "Ниже приведён фрагмент программы, в которой используется одномерный "
                       "целочисленный массив A с индексами от " +
                       Num(s.lowBound) + " до " + Num(s.highBound) + ". Значения элементов равны ";
    // Each value goes into the text right after it is drawn.
    for (int i = s.lowBound; i <= s.highBound; ++i) {
        // -5 to 14.
        const auto value = static_cast<int16_t>(Below(random, 20) - 5);
        s.a[static_cast<std::size_t>(i)] = value;
        text += Num(value);
        text += i < s.highBound ? ", " : "";
    }
    const int lo = s.lowBound;
    auto pair = [&](int index) {
        return "A[" + Num(index) + "] = " + Num(s.a[static_cast<std::size_t>(index)]);
    };
    text +=
        " соответственно, т.е. " + pair(lo) + ", " + pair(lo + 1) + ", " + pair(lo + 2) + " и т.д.";
    s.introText = std::move(text);
}

void DrawTwoArray(TaskState& s, RandomSource& random) {
    // 2 to 8. A keeps its earlier contents here, since only the single-array branch fills it.
    s.m = static_cast<int16_t>(Below(random, 7) + 2);
    s.introText = "Ниже представлен фрагмент программы, в которой используются одномерные "
                  "целочисленные массивы A и B с индексами от 1 до " +
                  Num(s.count) + ".";
}

} // namespace

void DrawTask(TaskState& s, RandomSource& random) {
    random.Reseed();
    s.lowBound = static_cast<uint8_t>(Below(random, 2));
    // With lowBound 0 this is 9, with lowBound 1 it is 9 or 10. A value is consumed in both cases,
    // so the later draws keep their places.
    s.highBound = static_cast<uint8_t>(9 + Below(random, s.lowBound + 1));
    s.count = static_cast<uint8_t>((Below(random, 17) + 4) * 5);
    // For count 20 this spans 5 to 19.
    s.k = static_cast<int16_t>((s.count - 1) - Below(random, 15));
    s.kind = static_cast<uint8_t>(Below(random, kKindCount) + 1);
    s.variant = static_cast<uint8_t>(Below(random, kVariantCount));
    s.action = static_cast<uint8_t>(Below(random, kActionCount));
    s.side = static_cast<uint8_t>(Below(random, 2));
    const double u = random.Next();
    assert(u >= 0.0 && u < 1.0);
    // Squaring u favours small start values: u = 0.5 gives floor(2.75) = 2, so c = 20, and any u
    // below about 0.30 gives 0.
    s.c = static_cast<int16_t>(static_cast<int>(std::floor(u * u * 11)) * 10);

    if (IsTwoArray(s))
        DrawTwoArray(s, random);
    else
        DrawSingleArray(s, random);

    assert(s.lowBound <= 1 && s.highBound >= 9 && s.highBound <= 10);
    assert(s.count >= 20 && s.count <= 100 && s.count % 5 == 0);
    assert(s.k >= s.count - 15 && s.k <= s.count - 1);
    assert(s.c >= 0 && s.c <= 100 && s.c % 10 == 0);
}

} // namespace tiklar
