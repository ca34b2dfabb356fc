/*
 * Executes a task's fragment directly on its arrays, adding to whatever start value c already
 * holds. RunFragment chooses the loop by the fragment's form. The single-array loop exchanges
 * elements as it goes, so later passes see the changed A; the two-array loop fills A first, then
 * derives B and counts signs in one pass.
 */
#include "RunFragment.h"

#include <cassert>

#include "FragmentCatalogue.h"

namespace tiklar {

namespace {

int16_t& At(TaskState& s, int index) {
    assert(index >= 0 && index <= 100);
    return s.a[static_cast<std::size_t>(index)];
}

int Value(TaskState& s, const Operand& o, int i) {
    switch (o.term) {
    case Term::Element:
        return At(s, i + o.first);
    case Term::Difference:
        return At(s, i + o.first) - At(s, i + o.second);
    case Term::EndElement:
        // Read afresh on each pass, so an exchange that moves the end element changes later
        // comparisons.
        return At(s, EndIndex(s));
    case Term::M:
        return s.m;
    case Term::LoopVar:
        return i;
    case Term::Zero:
        return 0;
    }
    return 0;
}

// What the action adds; it always reads the neighbour pair of the loop's form.
int Increment(TaskState& s, Form form, int i) {
    // Both neighbours are read whatever the action, so both indices must lie within 0 to 100 even
    // when only 1 or i is added.
    const int earlier = At(s, i + EarlierOffset(form));
    const int later = At(s, i + EarlierOffset(form) + 1);
    switch (ActionOf(s)) {
    case Action::Count:
        return 1;
    case Action::Element:
        return SideOf(s) == Side::Earlier ? earlier : later;
    case Action::Difference:
        return later - earlier;
    case Action::LoopVariable:
        break;
    }
    return i;
}

// Every variant runs in its own pair form. For kinds 1 to 3 this gives the same
// result as running all of them backward with i - 1 added by odd variants.
void RunSingleArray(TaskState& s, const Fragment& f, FragmentTrace* trace) {
    const LoopBounds bounds = PairLoopBounds(s);
    for (int i = bounds.first; i <= bounds.last; ++i) {
        const bool held = Holds(Value(s, f.left, i), f.relation, Value(s, f.right, i));
        if (held) {
            // Must come before the exchange, because Increment reads elements of A that the
            // exchange may move.
            s.c = static_cast<int16_t>(s.c + Increment(s, f.form, i));
            const int p = ExchangePartner(s, i);
            s.swapTemp = At(s, i);
            At(s, i) = At(s, p);
            At(s, p) = s.swapTemp;
        }
        if (trace)
            trace->Step(s, i, held);
    }
}

void RunTwoArray(TaskState& s, const Fragment& f, FragmentTrace* trace) {
    const int count = s.count;
    for (int i = 1; i <= count; ++i)
        At(s, i) = static_cast<int16_t>(f.fill == Fill::Square ? i * i : s.m * i);
    for (int i = 1; i <= count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        s.b[at] = static_cast<int16_t>(s.a[at] - s.k);
        // A zero counts for neither sign: squares with count 20 and k 16 give 3 negatives, a zero
        // at i = 4 and 16 positives.
        const bool held = CountedSignOf(s) == CountedSign::Negative ? s.b[at] < 0 : s.b[at] > 0;
        if (held)
            ++s.c;
        if (trace)
            trace->Step(s, i, held);
    }
}

} // namespace

void RunFragment(TaskState& s, FragmentTrace* trace) {
    const Fragment& f = FragmentOf(s);
    if (trace)
        trace->Start(s);
    if (f.form == Form::TwoArray)
        RunTwoArray(s, f, trace);
    else
        RunSingleArray(s, f, trace);
}

} // namespace tiklar
