#include "Misreadings.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstdlib>

#include "FragmentCatalogue.h"
#include "FragmentText.h"
#include "Languages.h"

namespace tiklar {

namespace {

// How a student reads the fragment; the default reading is the program's own.
struct Reading {
    enum class Compare : uint8_t { AsWritten, Reversed, NonStrict };
    enum class Adds : uint8_t { AsWritten, LoopVar, Element, One };
    bool exchange = true;
    bool exchangeFirst = false;
    bool otherEnd = false;
    bool mirror = false; // offsets -1 and +1 swapped, the loop of the other pair form
    Compare compare = Compare::AsWritten;
    bool conditionDifferenceReversed = false;
    bool actionDifferenceReversed = false;
    bool mZero = false;
    bool startZero = false;
    Adds adds = Adds::AsWritten;
    int indexShift = 0; // added to every index of A the fragment reads
    int firstShift = 0; // added to the loop's first and last value
    int lastShift = 0;
};

struct ReadPass {
    int i = 0;
    bool held = false;
    int cBefore = 0;
    int cAfter = 0;
};

// The passes of one run, at most one per element of A: kept in place, since
// a diagnosis runs the fragment some twenty times.
class Passes {
public:
    void push_back(const ReadPass& p) {
        assert(size_ < passes_.size());
        passes_[size_++] = p;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const ReadPass& operator[](std::size_t n) const { return passes_[n]; }
    const ReadPass& front() const { return passes_[0]; }
    const ReadPass& back() const { return passes_[size_ - 1]; }
    const ReadPass* begin() const { return passes_.data(); }
    const ReadPass* end() const { return passes_.data() + size_; }

private:
    std::array<ReadPass, 102> passes_{};
    std::size_t size_ = 0;
};

// The right run also keeps, for the sentences, A before each pass.
struct Run {
    Passes passes;
    std::vector<std::array<int, 101>> before; // only when asked for
    int c = 0;
};

using Values = std::array<int, 101>;

class Runner {
public:
    Runner(const TaskState& s, const Reading& r) : s_(s), f_(FragmentOf(s)), r_(r) {
        if (f_.form != Form::TwoArray)
            std::copy(s.a.begin() + s.lowBound, s.a.begin() + s.highBound + 1,
                      a_.begin() + s.lowBound);
    }

    // None when the reading would read outside the array.
    std::optional<Run> Go(bool keepBefore) {
        Run run;
        int c = r_.startZero ? 0 : s_.c;
        if (f_.form == Form::TwoArray) {
            lo_ = 1;
            hi_ = s_.count;
            const int m = r_.mZero ? 0 : s_.m;
            for (int i = 1; i <= s_.count; ++i)
                a_[static_cast<std::size_t>(i)] = f_.fill == Fill::Square ? i * i : m * i;
            for (int i = 1 + r_.firstShift; i <= s_.count + r_.lastShift; ++i) {
                const int b = A(i) - s_.k;
                const bool negative = (CountedSignOf(s_) == CountedSign::Negative) !=
                                      (r_.compare == Reading::Compare::Reversed);
                const bool held = r_.compare == Reading::Compare::NonStrict
                                      ? (negative ? b <= 0 : b >= 0)
                                      : (negative ? b < 0 : b > 0);
                if (outside_)
                    return std::nullopt;
                run.passes.push_back({i, held, c, c + (held ? 1 : 0)});
                c += held ? 1 : 0;
            }
            run.c = c;
            return run;
        }
        lo_ = s_.lowBound;
        hi_ = s_.highBound;
        const bool backward = (f_.form == Form::Backward) != r_.mirror;
        const int first = (backward ? lo_ + 1 : lo_) + r_.firstShift;
        const int last = (backward ? hi_ : hi_ - 1) + r_.lastShift;
        for (int i = first; i <= last; ++i) {
            if (keepBefore) {
                run.before.reserve(static_cast<std::size_t>(last - first + 1));
                run.before.push_back(a_);
            }
            const bool held = Holds(Value(f_.left, i), Value(f_.right, i));
            const int cBefore = c;
            if (held) {
                if (r_.exchangeFirst)
                    Exchange(i);
                c += Increment(i);
                if (r_.exchange && !r_.exchangeFirst)
                    Exchange(i);
            }
            if (outside_)
                return std::nullopt;
            run.passes.push_back({i, held, cBefore, c});
        }
        run.c = c;
        return run;
    }

private:
    int Index(int i, int offset) const {
        return i + (r_.mirror ? -offset : offset) + r_.indexShift;
    }

    int End() const {
        const int end = EndIndex(s_);
        return (r_.otherEnd ? (end == lo_ ? hi_ : lo_) : end) + r_.indexShift;
    }

    int& A(int index) {
        if (index < lo_ || index > hi_) {
            outside_ = true;
            return scratch_;
        }
        return a_[static_cast<std::size_t>(index)];
    }

    int Value(const Operand& o, int i) {
        switch (o.term) {
        case Term::Element:
            return A(Index(i, o.first));
        case Term::Difference: {
            const int first = A(Index(i, o.first));
            const int second = A(Index(i, o.second));
            return r_.conditionDifferenceReversed ? second - first : first - second;
        }
        case Term::EndElement:
            return A(End());
        case Term::M:
            return r_.mZero ? 0 : s_.m;
        case Term::LoopVar:
            return i;
        case Term::Zero:
            return 0;
        }
        return 0;
    }

    bool Holds(int left, int right) const {
        const Relation relation = f_.relation;
        switch (r_.compare) {
        case Reading::Compare::AsWritten:
            break;
        case Reading::Compare::Reversed:
            return relation == Relation::Less ? left > right : left < right;
        case Reading::Compare::NonStrict:
            return relation == Relation::Less ? left <= right : left >= right;
        }
        return tiklar::Holds(left, relation, right);
    }

    // Reads only what the action adds, so that a loop a pass longer is outside
    // the array only where the student would have read outside it.
    int Increment(int i) {
        const auto earlier = [&] { return A(Index(i, EarlierOffset(f_.form))); };
        const auto later = [&] { return A(Index(i, EarlierOffset(f_.form) + 1)); };
        if (r_.adds == Reading::Adds::One)
            return 1;
        switch (ActionOf(s_)) {
        case Action::Count:
            return 1;
        case Action::Element:
            if (r_.adds == Reading::Adds::LoopVar)
                return i;
            return SideOf(s_) == Side::Earlier ? earlier() : later();
        case Action::Difference:
            return r_.actionDifferenceReversed ? earlier() - later() : later() - earlier();
        case Action::LoopVariable:
            break;
        }
        return r_.adds == Reading::Adds::Element ? A(Index(i, 0)) : i;
    }

    void Exchange(int i) {
        const int p = f_.partner.term == Term::EndElement ? End() : Index(i, f_.partner.first);
        int& x = A(Index(i, 0));
        int& y = A(p);
        std::swap(x, y);
    }

    const TaskState& s_;
    const Fragment& f_;
    Reading r_;
    Values a_{};
    int lo_ = 0;
    int hi_ = 0;
    bool outside_ = false;
    int scratch_ = 0;
};

std::optional<Run> RunAsRead(const TaskState& s, const Reading& r, bool keepBefore = false) {
    return Runner(s, r).Go(keepBefore);
}

// ---- the sentences -------------------------------------------------------------

// The sentences are laid out by the window, the page and the class pages with
// their own line breaks; a no-break space on both sides of "=" keeps "i = 8"
// and "A[3] = 4" on one line.
constexpr std::string_view kEquals = "\u00A0=\u00A0";

std::string Num(int v) {
    return std::to_string(v);
}

// "i = 8", unbroken.
std::string Is(std::string_view name, int value) {
    return std::string(name) + std::string(kEquals) + Num(value);
}

// A subtracted number in parentheses when negative: "3 - (-2)".
std::string Subtracted(int v) {
    return v < 0 ? "(" + Num(v) + ")" : Num(v);
}

std::string Word(Relation r) {
    switch (r) {
    case Relation::Less:
        return "меньше";
    case Relation::Greater:
        return "больше";
    case Relation::Equal:
        return "равно";
    }
    return {};
}

std::string Opposite(Relation r) {
    return r == Relation::Less ? "больше" : "меньше";
}

std::string YesNo(bool held) {
    return held ? "да" : "нет";
}

// How c changes by an amount: «увеличивается на 2», «уменьшается на 2», «не меняется».
std::string Change(int amount) {
    if (amount == 0)
        return "не меняется";
    return (amount > 0 ? "увеличивается на " : "уменьшается на ") + Num(std::abs(amount));
}

// What the student's change was instead, after «а не»: «на 3» where it goes
// the same way as the program's, else its own words.
std::string InsteadOf(int amount, int instead) {
    if (instead == 0)
        return "остаётся прежним";
    if (amount != 0 && (amount > 0) == (instead > 0))
        return "на " + Num(std::abs(instead));
    return Change(instead);
}

// The right run and what the sentences read from it.
struct Task {
    const TaskState& s;
    const Fragment& f;
    Run right;
    int first = 0; // the loop's first and last i
    int last = 0;
    char open = '['; // how the task's language writes an index: A[3] or A(3)
    char close = ']';
};

// "A[3]" or "A(3)", as the task's language writes it; index a number or "i".
std::string Name(const Task& t, char array, std::string_view index) {
    std::string text(1, array);
    text += t.open;
    text += index;
    text += t.close;
    return text;
}

std::string Name(const Task& t, char array, int index) {
    return Name(t, array, Num(index));
}

int Before(const Task& t, std::size_t pass, int index) {
    return t.right.before[pass][static_cast<std::size_t>(index)];
}

// "A[3] = 4" with the value A held before a pass.
std::string El(const Task& t, std::size_t pass, int index) {
    return Is(Name(t, 'A', index), Before(t, pass, index));
}

// The relation a two-array fragment's sign test is written with.
Relation RelationOf(const Task& t) {
    if (t.f.form != Form::TwoArray)
        return t.f.relation;
    return CountedSignOf(t.s) == CountedSign::Negative ? Relation::Less : Relation::Greater;
}

// The two sides of the condition at a pass of the right run.
std::pair<int, int> Sides(const Task& t, std::size_t pass) {
    const int i = t.right.passes[pass].i;
    if (t.f.form == Form::TwoArray) {
        const int a = t.f.fill == Fill::Square ? i * i : t.s.m * i;
        return {a - t.s.k, 0};
    }
    const auto value = [&](const Operand& o) {
        switch (o.term) {
        case Term::Element:
            return Before(t, pass, i + o.first);
        case Term::Difference:
            return Before(t, pass, i + o.first) - Before(t, pass, i + o.second);
        case Term::EndElement:
            return Before(t, pass, EndIndex(t.s));
        case Term::M:
            return static_cast<int>(t.s.m);
        case Term::LoopVar:
            return i;
        case Term::Zero:
            return 0;
        }
        return 0;
    };
    return {value(t.f.left), value(t.f.right)};
}

// The indices of A the condition reads at a pass.
std::vector<int> ComparedIndices(const Task& t, std::size_t pass) {
    const int i = t.right.passes[pass].i;
    std::vector<int> indices;
    for (const Operand& o : {t.f.left, t.f.right}) {
        if (o.term == Term::Element)
            indices.push_back(i + o.first);
        else if (o.term == Term::Difference)
            indices.insert(indices.end(), {i + o.first, i + o.second});
        else if (o.term == Term::EndElement)
            indices.push_back(EndIndex(t.s));
    }
    return indices;
}

// The indices of A the action adds from at a pass (none for 1 and i).
std::vector<int> AddedIndices(const Task& t, std::size_t pass) {
    const int earlier = t.right.passes[pass].i + EarlierOffset(t.f.form);
    switch (ActionOf(t.s)) {
    case Action::Element:
        return {SideOf(t.s) == Side::Earlier ? earlier : earlier + 1};
    case Action::Difference:
        return {earlier + 1, earlier};
    case Action::Count:
    case Action::LoopVariable:
        break;
    }
    return {};
}

// "A[4] = 3, A[5] = 7 и A[6] = 1" with the values before a pass.
std::string ListOf(const Task& t, std::size_t pass, const std::vector<int>& indices) {
    std::string text;
    for (std::size_t n = 0; n < indices.size(); ++n) {
        if (n > 0)
            text += n + 1 == indices.size() ? " и " : ", ";
        text += El(t, pass, indices[n]);
    }
    return text;
}

// The elements among indices that an exchange has already changed before a pass.
std::vector<int> Moved(const Task& t, std::size_t pass, const std::vector<int>& indices) {
    std::vector<int> moved;
    for (const int index : indices)
        if (Before(t, pass, index) != t.s.a[static_cast<std::size_t>(index)] &&
            std::find(moved.begin(), moved.end(), index) == moved.end())
            moved.push_back(index);
    return moved;
}

// The difference the condition reads at a pass: "A[4] - A[5] = 3 - 7 = -4".
std::string ConditionDifferenceOf(const Task& t, std::size_t pass) {
    const int i = t.right.passes[pass].i;
    const Operand& d = t.f.left.term == Term::Difference ? t.f.left : t.f.right;
    const int x = Before(t, pass, i + d.first);
    const int y = Before(t, pass, i + d.second);
    return Name(t, 'A', i + d.first) + " - " + Name(t, 'A', i + d.second) + std::string(kEquals) +
           Num(x) + " - " + Subtracted(y) + std::string(kEquals) + Num(x - y);
}

// The difference the action adds at a pass.
std::string ActionDifferenceOf(const Task& t, std::size_t pass) {
    const int i = t.right.passes[pass].i;
    const int earlier = i + EarlierOffset(t.f.form);
    const int x = Before(t, pass, earlier + 1);
    const int y = Before(t, pass, earlier);
    return Name(t, 'A', earlier + 1) + " - " + Name(t, 'A', earlier) + std::string(kEquals) +
           Num(x) + " - " + Subtracted(y) + std::string(kEquals) + Num(x - y);
}

int Amount(const ReadPass& p) {
    return p.cAfter - p.cBefore;
}

// What a misreading gives, before its sentence is written.
struct Candidate {
    Misreading misreading{};
    int c = 0;
    std::size_t pass = 0;  // pass of the right run where the runs part
    int misreadC = 0;      // c after that pass in the misreading's run
    int misreadAmount = 0; // what the misreading adds there
    std::size_t until = 0; // stopped-early: the last pass done
};

// «при i = 3 в условии …»: where the runs part.
std::string At(const ReadPass& p) {
    return "при " + Is("i", p.i);
}

std::string NoExchange(const Task& t, const Candidate& k) {
    const ReadPass& p = t.right.passes[k.pass];
    const std::string start = "Вы не учли, что после обмена массив меняется: " + At(p);
    const std::vector<int> compared = ComparedIndices(t, k.pass);
    const std::vector<int> inCondition = Moved(t, k.pass, compared);
    if (!inCondition.empty()) {
        if (inCondition.size() == compared.size() && compared.size() > 1)
            return start + " сравниваются уже " + ListOf(t, k.pass, compared) + ".";
        return start + " в условии уже " + ListOf(t, k.pass, inCondition) + ".";
    }
    // The condition reads what it read at the start, so it held in both runs
    // and c parts by what the action adds.
    const std::vector<int> added = AddedIndices(t, k.pass);
    const std::vector<int> inAction = Moved(t, k.pass, added);
    if (ActionOf(t.s) == Action::Element)
        return start + " к c прибавляется уже " + ListOf(t, k.pass, added) + ".";
    return start + " уже " + ListOf(t, k.pass, inAction) + ", и к c прибавляется " +
           ActionDifferenceOf(t, k.pass) + ".";
}

std::string Sentence(const Task& t, const Candidate& k) {
    const ReadPass& p = t.right.passes[k.pass];
    const std::string at = At(p);
    const bool two = t.f.form == Form::TwoArray;
    const auto [left, right] = Sides(t, k.pass);
    const std::string lastText = "до " + Is("i", t.last);
    switch (k.misreading) {
    case Misreading::NoExchange:
        return NoExchange(t, k);
    case Misreading::ExchangeFirst:
        return "Вы сначала поменяли элементы местами, а потом изменили c, а в программе c меняется "
               "до обмена: " +
               at + " значение c " + Change(Amount(p)) + ", а не " +
               InsteadOf(Amount(p), k.misreadAmount) + ".";
    case Misreading::OtherEnd: {
        const int end = EndIndex(t.s);
        const int other = end == t.s.lowBound ? t.s.highBound : t.s.lowBound;
        return "Вы взяли элемент с другого конца массива: в условии " + Name(t, 'A', end) + " — " +
               (end == t.s.lowBound ? "первый" : "последний") + " элемент, а не " +
               Name(t, 'A', other) + ".";
    }
    case Misreading::OtherPair: {
        const int neighbour = t.f.form == Form::Backward ? p.i + 1 : p.i - 1;
        return "Вы взяли не того соседа: " + at + " в условии " +
               ListOf(t, k.pass, ComparedIndices(t, k.pass)) + ", а не " + Name(t, 'A', neighbour) +
               ".";
    }
    case Misreading::RelationReversed: {
        if (two)
            return "Вы посчитали элементы с другим знаком: считаются те i, где " +
                   Name(t, 'B', "i") + " " + Word(RelationOf(t)) + " 0, а не " +
                   Opposite(RelationOf(t)) + " 0.";
        return "Вы прочитали сравнение наоборот: в условии «" + Word(t.f.relation) + "», а не «" +
               Opposite(t.f.relation) + "»: " + at + ": " + Num(left) + " " + Word(t.f.relation) +
               " " + Num(right) + "? " + YesNo(p.held) + ".";
    }
    case Misreading::NonStrict: {
        if (two)
            return "Вы посчитали и " + Name(t, 'B', "i") + std::string(kEquals) +
                   "0, а сравнение «" + Word(RelationOf(t)) + "» строгое: " + at + " " +
                   Is(Name(t, 'B', p.i), 0) + ", и c не меняется.";
        return "Вы посчитали условие выполненным и при равенстве, а «" + Word(t.f.relation) +
               "» — строгое сравнение: " + at + " обе части равны " + Num(left) +
               ", и условие не выполняется.";
    }
    case Misreading::DifferenceReversedBoth:
        return "Вы вычитали наоборот и в условии, и в том, что прибавляется к c: " + at +
               " в условии " + ConditionDifferenceOf(t, k.pass) +
               (p.held ? ", и к c прибавляется " + ActionDifferenceOf(t, k.pass)
                       : ", условие не выполняется, и c не меняется") +
               ".";
    case Misreading::DifferenceReversedCondition:
        return "Вы вычли в условии наоборот: " + at + " в условии " +
               ConditionDifferenceOf(t, k.pass) +
               (p.held ? ", и условие выполняется." : ", и условие не выполняется.");
    case Misreading::DifferenceReversedAction:
        return "Вы вычли наоборот в том, что прибавляется к c: " + at + " прибавляется " +
               ActionDifferenceOf(t, k.pass) + ".";
    case Misreading::MZero:
        return "Вы взяли m равным 0, а в программе " + Is("m", t.s.m) + ".";
    case Misreading::StartZero:
        return "Вы начали счёт с нуля, а до цикла " + Is("c", t.s.c) +
               (two ? ": к нему прибавляется число подходящих i." : ".");
    case Misreading::IForElement:
        return "Вы прибавляли к c номер i вместо элемента массива: " + at + " прибавляется " +
               ListOf(t, k.pass, AddedIndices(t, k.pass)) + ", а не " + Num(p.i) + ".";
    case Misreading::ElementForI:
        return "Вы прибавляли к c элемент " + Name(t, 'A', "i") + " вместо самого i: " + at +
               " прибавляется " + Num(p.i) + ", а не " + El(t, k.pass, p.i) + ".";
    case Misreading::CountOnly:
        return "Вы прибавляли к c по 1, а прибавляется не единица: " + at + " значение c " +
               Change(Amount(p)) + ", а не " + InsteadOf(Amount(p), 1) + ".";
    case Misreading::IndexBase:
        return "Вы нумеровали элементы не с того индекса: индексы массива — от " +
               Num(t.s.lowBound) + " до " + Num(t.s.highBound) + ", " +
               Is(Name(t, 'A', t.s.lowBound), t.s.a[t.s.lowBound]) + ".";
    case Misreading::LoopShortStart:
        return "Вы пропустили первый проход цикла: он начинается с " + Is("i", t.first) + ".";
    case Misreading::LoopShortEnd:
        return "Вы не сделали последний проход цикла: он идёт " + lastText + " включительно.";
    case Misreading::LoopLongStart:
        return "Вы начали цикл на проход раньше: он начинается с " + Is("i", t.first) +
               ", а не с " + Is("i", t.first - 1) + ".";
    case Misreading::LoopLongEnd:
        return "Вы сделали лишний проход: цикл заканчивается на " + Is("i", t.last) + ".";
    case Misreading::StoppedAtFalse:
        return "Вы остановились там, где условие впервые не выполнилось (" + Is("i", p.i) +
               "), а цикл идёт дальше, " + lastText + ".";
    case Misreading::StoppedEarly:
        return "Вы остановились раньше времени: " + Is("c", k.c) + " получается после прохода " +
               Is("i", t.right.passes[k.until].i) + ", но цикл идёт " + lastText + ", и " + at +
               " значение c меняется снова.";
    case Misreading::OneMissed:
        return "Вы пропустили одно изменение c: " + at + " значение c меняется с " +
               Num(p.cBefore) + " на " + Num(p.cAfter) + ".";
    case Misreading::OneDoubled:
        return "Вы изменили c дважды " + at + ": там значение c меняется с " + Num(p.cBefore) +
               " на " + Num(p.cAfter) + " один раз.";
    }
    return {};
}

// The pass where a misreading's run first leaves the right one: a pass it
// leaves out, or one whose condition or c differs; where the runs part only
// after the right one's end, its last pass.
Candidate Parting(const Task& t, Misreading misreading, const Run& misread) {
    Candidate k{misreading, misread.c};
    const Passes& right = t.right.passes;
    // The passes of a run are one after another, i counting up by one.
    const auto at = [&](int i) -> const ReadPass* {
        if (misread.passes.empty() || i < misread.passes.front().i || i > misread.passes.back().i)
            return nullptr;
        return &misread.passes[static_cast<std::size_t>(i - misread.passes.front().i)];
    };
    const bool earlier = !misread.passes.empty() && misread.passes.front().i < right.front().i;
    k.pass = right.size() - 1;
    for (std::size_t j = 0; j < right.size(); ++j) {
        const ReadPass* p = at(right[j].i);
        if (earlier || !p || p->held != right[j].held || p->cAfter != right[j].cAfter) {
            k.pass = j;
            break;
        }
    }
    // c in the misreading's run once it has passed the parting i.
    const int i = right[k.pass].i;
    if (t.f.form != Form::TwoArray) {
        k.misreadC = misread.passes.empty() ? t.s.c : misread.passes.front().cBefore;
        for (const ReadPass& p : misread.passes) {
            if (p.i > i)
                break;
            k.misreadC = p.cAfter;
            k.misreadAmount = p.i == i ? Amount(p) : 0;
        }
    }
    return k;
}

bool UsesM(const Fragment& f) {
    return f.left.term == Term::M || f.right.term == Term::M || f.fill == Fill::MultipleOfM;
}

bool HasConditionDifference(const Fragment& f) {
    return f.left.term == Term::Difference || f.right.term == Term::Difference;
}

bool SingleArray(const TaskState&, const Fragment& f) {
    return f.form != Form::TwoArray;
}
bool Always(const TaskState&, const Fragment&) {
    return true;
}
bool Ordered(const TaskState&, const Fragment& f) {
    return f.relation != Relation::Equal;
}

// One row of the catalogue. A misreading without `applies` is a partial run of
// the program's own (stopped, one change of c missed or doubled), found from
// its passes; the others are a run as read, made where `applies` says.
struct MisreadingRow {
    Misreading misreading;
    std::string_view code;
    std::string_view teacherName;
    Reading reading;
    bool (*applies)(const TaskState& s, const Fragment& f);
};

using Compare = Reading::Compare;
using Adds = Reading::Adds;

constexpr MisreadingRow kCatalogue[] = {
    // the exchange is ignored: every condition on the start array
    {Misreading::NoExchange,
     "no-exchange",
     "не учтено, что обмен меняет массив",
     {.exchange = false},
     SingleArray},
    // the exchange done before the action, which then adds values after it
    {Misreading::ExchangeFirst,
     "exchange-first",
     "обмен сделан до изменения c",
     {.exchangeFirst = true},
     SingleArray},
    // the end element taken from the other end of the array
    {Misreading::OtherEnd,
     "other-end",
     "взят элемент с другого конца массива",
     {.otherEnd = true},
     [](const TaskState&, const Fragment& f) { return f.partner.term == Term::EndElement; }},
    // < read as > and back (the opposite sign counted in a two-array fragment)
    {Misreading::RelationReversed,
     "relation-reversed",
     "сравнение прочитано наоборот",
     {.compare = Compare::Reversed},
     Ordered},
    // a strict comparison taken for a non-strict one (B[i] = 0 counted in a
    // two-array fragment)
    {Misreading::NonStrict,
     "non-strict",
     "строгое сравнение принято за нестрогое",
     {.compare = Compare::NonStrict},
     Ordered},
    // the pair read the other way: A[i + 1] for A[i - 1] and back, the loop
    // bounds to match
    {Misreading::OtherPair,
     "other-pair",
     "взят не тот сосед",
     {.mirror = true},
     [](const TaskState&, const Fragment& f) {
         return f.form != Form::TwoArray && f.partner.term != Term::EndElement;
     }},
    // a difference subtracted the other way round in the condition and in the action
    {Misreading::DifferenceReversedBoth,
     "difference-reversed-both",
     "разность вычтена наоборот в условии и в c",
     {.conditionDifferenceReversed = true, .actionDifferenceReversed = true},
     [](const TaskState& s, const Fragment& f) {
         return HasConditionDifference(f) && ActionOf(s) == Action::Difference;
     }},
    // ... in the condition only
    {Misreading::DifferenceReversedCondition,
     "difference-reversed-condition",
     "разность в условии вычтена наоборот",
     {.conditionDifferenceReversed = true},
     [](const TaskState&, const Fragment& f) { return HasConditionDifference(f); }},
    // ... in the action only
    {Misreading::DifferenceReversedAction,
     "difference-reversed-action",
     "разность, прибавляемая к c, вычтена наоборот",
     {.actionDifferenceReversed = true},
     [](const TaskState& s, const Fragment& f) {
         return f.form != Form::TwoArray && ActionOf(s) == Action::Difference;
     }},
    {Misreading::MZero,
     "m-zero",
     "m принято равным 0",
     {.mZero = true},
     [](const TaskState& s, const Fragment& f) { return UsesM(f) && s.m != 0; }},
    // the start value of c forgotten: c counted from 0
    {Misreading::StartZero,
     "start-zero",
     "забыто начальное значение c",
     {.startZero = true},
     [](const TaskState& s, const Fragment&) { return s.c != 0; }},
    // i added where the element was meant
    {Misreading::IForElement,
     "i-for-element",
     "прибавлялось i вместо элемента",
     {.adds = Adds::LoopVar},
     [](const TaskState& s, const Fragment& f) {
         return f.form != Form::TwoArray && ActionOf(s) == Action::Element;
     }},
    // the element A[i] added where i was meant
    {Misreading::ElementForI,
     "element-for-i",
     "прибавлялся элемент вместо i",
     {.adds = Adds::Element},
     [](const TaskState& s, const Fragment& f) {
         return f.form != Form::TwoArray && ActionOf(s) == Action::LoopVariable;
     }},
    // 1 added where an element, a difference or i was meant
    {Misreading::CountOnly,
     "count-only",
     "прибавлялось по 1",
     {.adds = Adds::One},
     [](const TaskState& s, const Fragment& f) {
         return f.form != Form::TwoArray && ActionOf(s) != Action::Count;
     }},
    // the array indexed from 0 instead of 1, or from 1 instead of 0: the shift
    // depends on the task's lowBound
    {Misreading::IndexBase, "index-base", "индексы массива не с того числа", {}, SingleArray},
    {Misreading::LoopShortStart,
     "loop-short-start",
     "пропущен первый проход цикла",
     {.firstShift = 1},
     Always},
    {Misreading::LoopShortEnd,
     "loop-short-end",
     "пропущен последний проход цикла",
     {.lastShift = -1},
     Always},
    {Misreading::LoopLongStart,
     "loop-long-start",
     "лишний проход в начале цикла",
     {.firstShift = -1},
     Always},
    {Misreading::LoopLongEnd,
     "loop-long-end",
     "лишний проход в конце цикла",
     {.lastShift = 1},
     Always},
    // stopped at the first pass where the condition fails
    {Misreading::StoppedAtFalse,
     "stopped-at-false",
     "остановка на первом невыполненном условии",
     {},
     nullptr},
    // stopped after some pass: c as that pass left it
    {Misreading::StoppedEarly, "stopped-early", "цикл остановлен раньше времени", {}, nullptr},
    // the right total less the amount of one pass
    {Misreading::OneMissed, "one-missed", "пропущено одно изменение c", {}, nullptr},
    // the right total plus the amount of one pass
    {Misreading::OneDoubled, "one-doubled", "одно изменение c учтено дважды", {}, nullptr},
};
static_assert(std::size(kCatalogue) == kMisreadingCount);

constexpr bool InItsPlace() {
    for (std::size_t n = 0; n < std::size(kCatalogue); ++n)
        if (static_cast<std::size_t>(kCatalogue[n].misreading) != n)
            return false;
    return true;
}
static_assert(InItsPlace(), "the catalogue's rows follow the enum's order");

constexpr std::array<Misreading, kMisreadingCount> kAll = [] {
    std::array<Misreading, kMisreadingCount> all{};
    for (std::size_t n = 0; n < all.size(); ++n)
        all[n] = kCatalogue[n].misreading;
    return all;
}();

const MisreadingRow& RowOf(Misreading m) {
    return kCatalogue[static_cast<std::size_t>(m)];
}

Task RightRun(const TaskState& s) {
    Task t{s, FragmentOf(s), *RunAsRead(s, Reading{}, true)};
    t.first = t.right.passes.front().i;
    t.last = t.right.passes.back().i;
    const Notation& n = NotationOf(s.langIndex < kLanguageCount ? s.langIndex : 0);
    t.open = n.open;
    t.close = n.close;
    return t;
}

// Every candidate, in the order of precedence.
std::vector<Candidate> Candidates(const Task& t) {
    std::vector<Candidate> found;
    const auto add = [&](const Candidate& k) {
        if (k.c == t.right.c)
            return;
        // Candidates of one code are added one after another.
        for (auto earlier = found.rbegin();
             earlier != found.rend() && earlier->misreading == k.misreading; ++earlier)
            if (earlier->c == k.c)
                return;
        found.push_back(k);
    };
    for (const MisreadingRow& m : kCatalogue) {
        if (!m.applies || !m.applies(t.s, t.f))
            continue;
        Reading r = m.reading;
        if (m.misreading == Misreading::IndexBase)
            r.indexShift = t.s.lowBound == 1 ? 1 : -1;
        if (const std::optional<Run> run = RunAsRead(t.s, r))
            add(Parting(t, m.misreading, *run));
    }
    const Passes& passes = t.right.passes;
    for (std::size_t j = 0; j < passes.size(); ++j)
        if (!passes[j].held) {
            add({Misreading::StoppedAtFalse, passes[j].cBefore, j, passes[j].cBefore});
            break;
        }
    for (std::size_t k = 0; k + 1 < passes.size(); ++k) {
        const int c = passes[k].cAfter;
        std::size_t j = k + 1;
        while (j < passes.size() && passes[j].cAfter == c)
            ++j;
        if (j < passes.size())
            add({Misreading::StoppedEarly, c, j, c, 0, k});
    }
    for (const Misreading m : {Misreading::OneMissed, Misreading::OneDoubled}) {
        const int sign = m == Misreading::OneMissed ? -1 : 1;
        for (std::size_t j = 0; j < passes.size(); ++j)
            if (const int d = Amount(passes[j]); d != 0)
                add({m, t.right.c + sign * d, j, passes[j].cAfter + sign * d});
    }
    return found;
}

Diagnosis Diagnosed(const Task& t, const Candidate& k) {
    Diagnosis d{k.misreading, RowOf(k.misreading).code, Sentence(t, k), k.c};
    if (t.f.form == Form::TwoArray) {
        // The steps of a two-array fragment are the fill, the differences, the
        // sign test and the count; only the count changes c.
        const bool fill = k.misreading == Misreading::MZero;
        d.pass = fill ? 0 : 3;
        d.rightC = fill ? t.s.c : t.right.c;
        d.misreadC = fill ? t.s.c : k.c;
        return d;
    }
    d.pass = k.pass;
    d.rightC = t.right.passes[k.pass].cAfter;
    d.misreadC = k.misreadC;
    return d;
}

} // namespace

std::span<const Misreading> AllMisreadings() {
    return kAll;
}

std::string_view CodeOf(Misreading m) {
    return RowOf(m).code;
}

std::string_view TeacherNameOf(Misreading m) {
    return RowOf(m).teacherName;
}

std::optional<Misreading> MisreadingOfCode(std::string_view code) {
    for (const MisreadingRow& row : kCatalogue)
        if (row.code == code)
            return row.misreading;
    return std::nullopt;
}

std::string_view MisreadingName(std::string_view code) {
    const std::optional<Misreading> m = MisreadingOfCode(code);
    return m ? TeacherNameOf(*m) : std::string_view{};
}

std::size_t PrecedenceOf(std::string_view code) {
    const std::optional<Misreading> m = MisreadingOfCode(code);
    return m ? static_cast<std::size_t>(*m) : kMisreadingCount;
}

std::vector<Diagnosis> Misreadings(const TaskState& start) {
    const Task t = RightRun(start);
    std::vector<Diagnosis> all;
    for (const Candidate& k : Candidates(t))
        all.push_back(Diagnosed(t, k));
    return all;
}

std::vector<Misreading> MisreadingsAtStake(const TaskState& start) {
    std::vector<Misreading> found;
    for (const Candidate& k : Candidates(RightRun(start)))
        if (std::find(found.begin(), found.end(), k.misreading) == found.end())
            found.push_back(k.misreading);
    return found;
}

std::vector<Diagnosis> Diagnose(const TaskState& start, int answer) {
    const Task t = RightRun(start);
    std::vector<Diagnosis> found;
    for (const Candidate& k : Candidates(t)) {
        if (k.c != answer)
            continue;
        const bool known = std::any_of(found.begin(), found.end(), [&](const Diagnosis& d) {
            return d.misreading == k.misreading;
        });
        if (!known)
            found.push_back(Diagnosed(t, k));
    }
    return found;
}

std::optional<int> WholeAnswer(std::string_view normalised) {
    if (!normalised.empty() && normalised.front() == ' ')
        normalised.remove_prefix(1);
    int value = 0;
    const char* end = normalised.data() + normalised.size();
    const auto [ptr, error] = std::from_chars(normalised.data(), end, value);
    if (error != std::errc{} || ptr != end || normalised.empty() || value < -1000000 ||
        value > 1000000)
        return std::nullopt;
    return value;
}

TaskState StartOf(const TaskState& ran, const Explanation& e) {
    TaskState s = ran;
    s.langIndex = static_cast<uint8_t>(e.lang);
    s.c = static_cast<int16_t>(e.startC);
    for (std::size_t n = 0; n < e.startA.size(); ++n)
        s.a[static_cast<std::size_t>(e.lowBound) + n] = static_cast<int16_t>(e.startA[n]);
    return s;
}

} // namespace tiklar
