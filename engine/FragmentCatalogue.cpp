#include "FragmentCatalogue.h"

#include <cassert>

namespace tiklar {

namespace {

constexpr Operand El(int8_t offset) {
    return {Term::Element, offset, 0};
}
constexpr Operand Diff(int8_t first, int8_t second) {
    return {Term::Difference, first, second};
}
constexpr Operand End{Term::EndElement};
constexpr Operand Mv{Term::M};
constexpr Operand Iv{Term::LoopVar};
constexpr Operand Zero{Term::Zero};
constexpr Operand NoPartner{Term::Zero};

constexpr Relation Lt = Relation::Less;
constexpr Relation Gt = Relation::Greater;
constexpr Relation Eq = Relation::Equal;

// Kinds 1 to 5 exchange A[i] with the other element of its pair.
constexpr Fragment Bw(Operand l, Relation r, Operand rt) {
    return {Form::Backward, l, r, rt, El(-1), Fill::None};
}
constexpr Fragment Fw(Operand l, Relation r, Operand rt) {
    return {Form::Forward, l, r, rt, El(1), Fill::None};
}
// Kind 6 exchanges A[i] with the end element it was compared with.
constexpr Fragment BwEnd(Relation r) {
    return {Form::Backward, El(0), r, End, End, Fill::None};
}
constexpr Fragment FwEnd(Relation r) {
    return {Form::Forward, El(0), r, End, End, Fill::None};
}
constexpr Fragment Two(Fill fill) {
    return {Form::TwoArray, Zero, Lt, Zero, NoPartner, fill};
}

// In the order of FragmentIndex. Even variants are backward, odd forward.
constexpr std::array<Fragment, kFragmentCount> kCatalogue{{
    // Kind 1: earlier < later.
    Bw(El(-1), Lt, El(0)),     // A[i - 1] < A[i]
    Fw(El(0), Lt, El(1)),      // A[i] < A[i + 1]
    Bw(El(0), Gt, El(-1)),     // A[i] > A[i - 1]
    Fw(El(1), Gt, El(0)),      // A[i + 1] > A[i]
    Bw(Diff(-1, 0), Lt, Zero), // (A[i - 1] - A[i]) < 0
    Fw(Diff(0, 1), Lt, Zero),  // (A[i] - A[i + 1]) < 0
    Bw(Diff(0, -1), Gt, Zero), // (A[i] - A[i - 1]) > 0
    Fw(Diff(1, 0), Gt, Zero),  // (A[i + 1] - A[i]) > 0
    // Kind 2: a difference of the pair against m.
    Bw(Diff(-1, 0), Gt, Mv), // (A[i - 1] - A[i]) > m
    Fw(Diff(0, 1), Gt, Mv),  // (A[i] - A[i + 1]) > m
    Bw(Diff(0, -1), Lt, Mv), // (A[i] - A[i - 1]) < m
    Fw(Diff(1, 0), Lt, Mv),  // (A[i + 1] - A[i]) < m
    Bw(Diff(-1, 0), Lt, Mv), // (A[i - 1] - A[i]) < m
    Fw(Diff(0, 1), Lt, Mv),  // (A[i] - A[i + 1]) < m
    Bw(Diff(0, -1), Gt, Mv), // (A[i] - A[i - 1]) > m
    Fw(Diff(1, 0), Gt, Mv),  // (A[i + 1] - A[i]) > m
    // Kind 3: earlier > later.
    Bw(El(-1), Gt, El(0)),     // A[i - 1] > A[i]
    Fw(El(0), Gt, El(1)),      // A[i] > A[i + 1]
    Bw(El(0), Lt, El(-1)),     // A[i] < A[i - 1]
    Fw(El(1), Lt, El(0)),      // A[i + 1] < A[i]
    Bw(Diff(-1, 0), Gt, Zero), // (A[i - 1] - A[i]) > 0
    Fw(Diff(0, 1), Gt, Zero),  // (A[i] - A[i + 1]) > 0
    Bw(Diff(0, -1), Lt, Zero), // (A[i] - A[i - 1]) < 0
    Fw(Diff(1, 0), Lt, Zero),  // (A[i + 1] - A[i]) < 0
    // Kind 4: the differences of kind 2 against the loop variable.
    Bw(Diff(-1, 0), Gt, Iv), // (A[i - 1] - A[i]) > i
    Fw(Diff(0, 1), Gt, Iv),  // (A[i] - A[i + 1]) > i
    Bw(Diff(0, -1), Lt, Iv), // (A[i] - A[i - 1]) < i
    Fw(Diff(1, 0), Lt, Iv),  // (A[i + 1] - A[i]) < i
    Bw(Diff(-1, 0), Lt, Iv), // (A[i - 1] - A[i]) < i
    Fw(Diff(0, 1), Lt, Iv),  // (A[i] - A[i + 1]) < i
    Bw(Diff(0, -1), Gt, Iv), // (A[i] - A[i - 1]) > i
    Fw(Diff(1, 0), Gt, Iv),  // (A[i + 1] - A[i]) > i
    // Kind 5: one element, or the difference, against m.
    Bw(El(-1), Gt, Mv),      // A[i - 1] > m
    Fw(El(1), Gt, Mv),       // A[i + 1] > m
    Bw(El(-1), Lt, Mv),      // A[i - 1] < m
    Fw(El(1), Lt, Mv),       // A[i + 1] < m
    Bw(El(-1), Eq, Mv),      // A[i - 1] = m
    Fw(El(1), Eq, Mv),       // A[i + 1] = m
    Bw(Diff(0, -1), Eq, Mv), // (A[i] - A[i - 1]) = m
    Fw(Diff(1, 0), Eq, Mv),  // (A[i + 1] - A[i]) = m
    // Kind 6: A[i] against the end element; variants 6 and 7 use two arrays.
    BwEnd(Lt),              // A[i] < A[lowBound]
    FwEnd(Lt),              // A[i] < A[highBound]
    BwEnd(Gt),              // A[i] > A[lowBound]
    FwEnd(Gt),              // A[i] > A[highBound]
    BwEnd(Eq),              // A[i] = A[lowBound]
    FwEnd(Eq),              // A[i] = A[highBound]
    Two(Fill::Square),      // A[i] := i * i
    Two(Fill::MultipleOfM), // A[i] := m * i
}};

constexpr bool ParityMatchesForm() {
    for (std::size_t n = 0; n < kCatalogue.size(); ++n) {
        const Form form = kCatalogue[n].form;
        if (form == Form::TwoArray)
            continue;
        if ((n % 2 == 0) != (form == Form::Backward))
            return false;
    }
    return true;
}
static_assert(ParityMatchesForm(), "even variants are backward, odd forward");

constexpr bool OffsetsStayInPair() {
    for (const Fragment& f : kCatalogue) {
        const int lo = f.form == Form::Backward ? -1 : 0;
        for (const Operand& o : {f.left, f.right, f.partner}) {
            if (o.term != Term::Element && o.term != Term::Difference)
                continue;
            if (o.first < lo || o.first > lo + 1)
                return false;
            if (o.term == Term::Difference && (o.second < lo || o.second > lo + 1))
                return false;
        }
    }
    return true;
}
static_assert(OffsetsStayInPair(), "a condition reads only the pair of its own form");

static_assert(kCatalogue[FragmentIndex(6, 6)].form == Form::TwoArray &&
              kCatalogue[FragmentIndex(6, 7)].form == Form::TwoArray);

} // namespace

const Fragment& FragmentOf(int kind, int variant) {
    assert(kind >= 1 && kind <= kKindCount && variant >= 0 && variant < kVariantCount);
    return kCatalogue[FragmentIndex(kind, variant)];
}

LoopBounds PairLoopBounds(const TaskState& s) {
    if (s.variant % 2 == 0)
        return {s.lowBound + 1, s.highBound};
    return {s.lowBound, s.highBound - 1};
}

int EndIndex(const TaskState& s) {
    return s.variant % 2 == 0 ? s.lowBound : s.highBound;
}

int ExchangePartner(const TaskState& s, int i) {
    const Operand& partner = FragmentOf(s).partner;
    return partner.term == Term::EndElement ? EndIndex(s) : i + partner.first;
}

} // namespace tiklar
