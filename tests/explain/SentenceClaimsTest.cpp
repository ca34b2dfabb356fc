/*
 * Draws 1500 tasks, has every number a misreading can give diagnosed, and tests the Russian
 * sentences that come back against runs made on the spot. For each task the test rebuilds the
 * state before the loop and records the program's passes with Recorder. For each diagnosis,
 * ModelOf turns the code into settings and RunModel replays the fragment under them.
 * Checker::Check then picks numbers and phrases out of the sentence with regular expressions and
 * compares them with both lists of passes. Passes are matched by loop variable, not by position,
 * since a misread loop may start or end elsewhere.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "CountingSeedRandom.h"
#include "Explanation.h"
#include "FragmentCatalogue.h"
#include "Misreadings.h"
#include "NewTask.h"
#include "RandomSource.h"
#include "RunFragment.h"

// Every sentence of «Где ошибка» over a large sample of diagnosed answers,
// each claim it makes checked against two runs made here: the program's own
// run (RunFragment, traced pass by pass) and a model of the misreading's run
// written for this test alone. Nothing here reads the sentences' own code.

namespace {

using tiklar::Diagnosis;
using tiklar::Form;
using tiklar::Fragment;
using tiklar::Operand;
using tiklar::Relation;
using tiklar::TaskState;
using tiklar::Term;

// ---- the program's run -----------------------------------------------------------

struct Pass {
    // One turn of the loop. aBefore is the array as the condition saw it, before that pass's
    // exchange, so a value quoted for "при i = 7" is looked up in pass 7 itself. The two-array
    // branch of RunModel leaves it zeroed.
    int i = 0;
    bool held = false;
    int cBefore = 0;
    int cAfter = 0;
    std::array<int16_t, 101> aBefore{};
    // Signed: negative when the pass lowered c, and zero both when the condition failed and when
    // the amount added happened to be 0. Use held to tell those two apart.
    int Amount() const { return cAfter - cBefore; }
};

// Turns the trace callbacks into Pass records. A callback brings only the state as it stands after
// the pass, so the state before it has to be remembered from the previous call.
class Recorder final : public tiklar::FragmentTrace {
public:
    // Must come before the first Step, because it supplies the "before" half of the first pass.
    void Start(const TaskState& s) override {
        c_ = s.c;
        a_ = s.a;
    }
    // Records first and updates the memory second. Swapping these would make cBefore equal cAfter
    // and put the exchanged array in aBefore.
    void Step(const TaskState& s, int i, bool held) override {
        passes.push_back({i, held, c_, s.c, a_});
        c_ = s.c;
        a_ = s.a;
    }
    std::vector<Pass> passes;

private:
    int c_ = 0;
    std::array<int16_t, 101> a_{};
};

// Works on a copy, so the caller's start state stays usable for RunModel and for the start values
// Check reads.
std::vector<Pass> ProgramRun(const TaskState& start) {
    TaskState s = start;
    Recorder recorder;
    tiklar::RunFragment(s, &recorder);
    return recorder.passes;
}

// ---- a model of each misreading's run ----------------------------------------------

struct Model {
    // With all the defaults RunModel follows the program's own reading; each code changes only the
    // settings it needs.
    bool exchange = true;
    bool exchangeFirst = false;
    bool otherEnd = false;
    // Reads the neighbour on the other side of i, and moves the loop range to suit: see index and
    // backward in RunModel.
    bool mirror = false;
    int compare = 0; // 0 as written, 1 reversed, 2 non-strict
    // Kept apart from actionReversed because a student may turn round the subtraction in the
    // condition, in the amount added, or in both; each case has its own code.
    bool conditionReversed = false;
    bool actionReversed = false;
    bool mZero = false;
    bool startZero = false;
    int adds = 0; // 0 as written, 1 i, 2 A[i], 3 one
    // Added to every array index, the end element's included, while the loop variable keeps its
    // values.
    int indexShift = 0;
    // firstShift and lastShift move the loop's limits. +1 on the first or -1 on the last drops a
    // pass; the opposite signs add one.
    int firstShift = 0;
    int lastShift = 0;
};

// Translates a diagnosis code into settings for RunModel. Codes for stopping early, or for missing
// or doubling one change, have no settings and give nullopt; Check then tests their sentences
// against the program's run alone.
std::optional<Model> ModelOf(std::string_view code, const TaskState& s) {
    Model m;
    if (code == "no-exchange")
        m.exchange = false;
    else if (code == "exchange-first")
        m.exchangeFirst = true;
    else if (code == "other-end")
        m.otherEnd = true;
    else if (code == "relation-reversed")
        m.compare = 1;
    else if (code == "non-strict")
        m.compare = 2;
    else if (code == "other-pair")
        m.mirror = true;
    else if (code == "difference-reversed-both")
        m.conditionReversed = m.actionReversed = true;
    else if (code == "difference-reversed-condition")
        m.conditionReversed = true;
    else if (code == "difference-reversed-action")
        m.actionReversed = true;
    else if (code == "m-zero")
        m.mZero = true;
    else if (code == "start-zero")
        m.startZero = true;
    else if (code == "i-for-element")
        m.adds = 1;
    else if (code == "element-for-i")
        m.adds = 2;
    else if (code == "count-only")
        m.adds = 3;
    else if (code == "index-base")
        m.indexShift = s.lowBound == 1 ? 1 : -1;
    else if (code == "loop-short-start")
        m.firstShift = 1;
    else if (code == "loop-short-end")
        m.lastShift = -1;
    else if (code == "loop-long-start")
        m.firstShift = -1;
    else if (code == "loop-long-end")
        m.lastShift = 1;
    else
        return std::nullopt; // a partial run of the program's own
    // A new code that changes how the fragment is read needs its own branch above, or its
    // sentences skip the comparison with a misread run.
    return m;
}

// A completed misread run: its passes and the number the student would write down.
struct ModelRun {
    std::vector<Pass> passes;
    int c = 0;
};

// The fragment as a student who reads it the model's way runs it; none where
// that reading reads outside the array.
std::optional<ModelRun> RunModel(const TaskState& s, const Model& m) {
    // Operands, relation and form come from the catalogue's entry for the fragment, while bounds,
    // side, action and start values come from the state.
    const Fragment& f = tiklar::FragmentOf(s);
    ModelRun run;
    int c = m.startZero ? 0 : s.c;
    const int mv = m.mZero ? 0 : s.m;
    if (f.form == Form::TwoArray) {
        // Side 0 counts the negative B[i]; a reversed comparison flips that. So side 0 with
        // compare 1 counts the positive ones.
        const bool negative = (s.side == 0) != (m.compare == 1);
        for (int i = 1 + m.firstShift; i <= s.count + m.lastShift; ++i) {
            // A loop made longer reaches i = 0 or i = count + 1, for which B has no element, so
            // that reading gives no run.
            if (i < 1 || i > s.count)
                return std::nullopt;
            // The arrays are not stored: B[i] is computed from the fill. With m = 3 and k = 90, i
            // = 30 gives 0, which only the non-strict reading counts; that is how 70 becomes 71.
            // With m read as 0, each product is 0 and B[i] is -90 throughout.
            const int b = (f.fill == tiklar::Fill::Square ? i * i : mv * i) - s.k;
            const bool held =
                m.compare == 2 ? (negative ? b <= 0 : b >= 0) : (negative ? b < 0 : b > 0);
            run.passes.push_back({i, held, c, c + held, {}});
            c += held;
        }
        run.c = c;
        return run;
    }
    // A copy, because exchanges made in one pass must be seen by the next without touching the
    // start state.
    std::array<int16_t, 101> a = s.a;
    bool outside = false;
    // Returns a reference so that swap can write through it. An index outside the bounds gets a
    // dummy element and raises the flag, which lets the pass finish harmlessly; the result is then
    // thrown away at the end of that pass.
    const auto at = [&](int index) -> int16_t& {
        static int16_t nowhere = 0;
        if (index < s.lowBound || index > s.highBound) {
            outside = true;
            return nowhere;
        }
        return a[static_cast<std::size_t>(index)];
    };
    // Mirroring negates the offset: A[i - 1] becomes A[i + 1], while A[i] stays, since its offset
    // is 0.
    const auto index = [&](int i, int offset) {
        return i + (m.mirror ? -offset : offset) + m.indexShift;
    };
    const bool backwardForm = f.form == Form::Backward;
    // The backward form compares with the first element and the others with the last. otherEnd
    // takes the opposite one, and the exchange below uses the same index, so condition and
    // exchange stay in step.
    const int endIndex = backwardForm ? s.lowBound : s.highBound;
    const int end = (m.otherEnd ? (endIndex == s.lowBound ? s.highBound : s.lowBound) : endIndex) +
                    m.indexShift;
    // Serves the condition only. The amount added is worked out separately below, so
    // conditionReversed cannot leak into it.
    const auto value = [&](const Operand& o, int i) {
        switch (o.term) {
        case Term::Element:
            return static_cast<int>(at(index(i, o.first)));
        case Term::Difference: {
            const int d = at(index(i, o.first)) - at(index(i, o.second));
            return m.conditionReversed ? -d : d;
        }
        case Term::EndElement:
            return static_cast<int>(at(end));
        case Term::M:
            return mv;
        case Term::LoopVar:
            return i;
        case Term::Zero:
            return 0;
        }
        return 0;
    };
    // Mirroring changes the range as well as the offsets. For A from 0 to 9 a backward pair runs i
    // = 1 to 9; read as A[i + 1] it runs 0 to 8 and stays inside the array.
    const bool backward = backwardForm != m.mirror;
    const int first = (backward ? s.lowBound + 1 : s.lowBound) + m.firstShift;
    const int last = (backward ? s.highBound : s.highBound - 1) + m.lastShift;
    // The pair is i - 1 and i in the backward form, i and i + 1 otherwise. The offset goes through
    // index, so under mirroring the element called earlier lies on the other side of i.
    const int earlierOffset = backwardForm ? -1 : 0;
    for (int i = first; i <= last; ++i) {
        // Taken before anything in this pass can move, to match what Recorder stores for the
        // program.
        const std::array<int16_t, 101> before = a;
        // Both sides are read before any exchange, even under exchangeFirst: that misreading
        // alters the amount added, not the test.
        const int left = value(f.left, i);
        const int right = value(f.right, i);
        bool held = false;
        const bool less = f.relation == Relation::Less;
        if (m.compare == 1)
            held = less ? left > right : left < right;
        else if (m.compare == 2)
            held = less ? left <= right : left >= right;
        else
            held = tiklar::Holds(left, f.relation, right);
        const int cBefore = c;
        // The partner is the end element or a neighbour, as the fragment says. Called at most once
        // per pass, either before c changes or after it.
        const auto swap = [&] {
            const int partner =
                f.partner.term == Term::EndElement ? end : index(i, f.partner.first);
            std::swap(at(index(i, 0)), at(partner));
        };
        if (held) {
            // The order matters when the amount comes from the array. In the backward task adding
            // A[i - 1], at i = 3 the program adds 4, but after an early exchange the same index
            // holds 1.
            if (m.exchangeFirst)
                swap();
            const int earlier = index(i, earlierOffset);
            const int later = index(i, earlierOffset + 1);
            int amount = 0;
            // Action 0 adds one, 1 adds one element of the pair picked by side, 2 adds later minus
            // earlier, and the rest add i. The adds setting bites only where it makes sense: 1
            // replaces an element, 2 replaces i, 3 overrides whatever the action is.
            if (m.adds == 3 || s.action == 0)
                amount = 1;
            else if (s.action == 1)
                amount = m.adds == 1 ? i : at(s.side == 0 ? earlier : later);
            else if (s.action == 2)
                amount = m.actionReversed ? at(earlier) - at(later) : at(later) - at(earlier);
            else
                amount = m.adds == 2 ? at(index(i, 0)) : i;
            c += amount;
            if (m.exchange && !m.exchangeFirst)
                swap();
        }
        // Tested once the condition, the amount and the exchange have all had their chance to
        // read. An index that is computed but not read does not count as outside.
        if (outside)
            return std::nullopt;
        run.passes.push_back({i, held, cBefore, c, before});
    }
    run.c = c;
    return run;
}

// ---- reading the sentences ---------------------------------------------------------

// Each pattern compiled once: the sample holds tens of thousands of sentences.
const std::regex& Re(const std::string& pattern) {
    // The returned reference stays valid when later patterns are added, because std::map does not
    // move its elements.
    static std::map<std::string, std::regex> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end())
        found = compiled.emplace(pattern, std::regex(pattern)).first;
    return found->second;
}

// The patterns hand over only an optional minus and digits; atoi would turn anything else into 0
// without complaint.
int ToInt(const std::string& text) {
    return std::atoi(text.c_str());
}

// Holds one sentence and what is needed to judge it. Apart from the text and the flag it keeps
// references, so it must not outlive the state, passes and diagnosis it was built from.
struct Checker {
    const TaskState& s;
    const Fragment& f;
    const std::vector<Pass>& program;
    const Diagnosis& d;
    std::string text; // the sentence with each no-break space written as '~'
    bool basic;

    // Null when the program's loop never takes that value of i.
    const Pass* ProgramPass(int i) const {
        for (const Pass& p : program)
            if (p.i == i)
                return &p;
        return nullptr;
    }

    // The elements of A the program's condition reads at i.
    std::vector<int> Compared(int i) const {
        // Uses the offsets as written, with no misreading applied. A difference contributes two
        // indices; m, i and zero contribute none.
        std::vector<int> indices;
        for (const Operand& o : {f.left, f.right}) {
            if (o.term == Term::Element)
                indices.push_back(i + o.first);
            else if (o.term == Term::Difference)
                indices.insert(indices.end(), {i + o.first, i + o.second});
            else if (o.term == Term::EndElement)
                indices.push_back(f.form == Form::Backward ? s.lowBound : s.highBound);
        }
        return indices;
    }

    void Check(const std::optional<ModelRun>& misread) const;
};

// "A[3]~=~4" or "A(3)~=~4", with the index and the value.
const std::regex kElement(R"(A[\[(](-?\d+)[\])]~=~(-?\d+))");
// Groups 1 and 2 are the indices, 3 and 4 their values, 5 the result: "A[2] - A[1] = -2 - 4 = -6"
// gives 2, 1, -2, 4, -6. The brackets round the second value are optional.
const std::regex
    kDifference(R"(A[\[(](-?\d+)[\])] - A[\[(](-?\d+)[\])]~=~(-?\d+) - \(?(-?\d+)\)?~=~(-?\d+))");

// The lookahead leaves out wordings that speak of adding in general and so make no claim about a
// particular pass.
const std::regex kAdded(R"(прибавляется (?!к c:|не единица|число))");

// Each check applies only if its wording is found, so rewording a sentence can switch its check
// off silently; change the patterns along with the texts. ASSERT leaves only this method, and the
// caller looks for the failure itself.
void Checker::Check(const std::optional<ModelRun>& misread) const {
    std::smatch m;
    // How it reads.
    EXPECT_TRUE(text.starts_with("Вы ")) << text;
    EXPECT_TRUE(text.ends_with(".")) << text;
    EXPECT_EQ(text.find("  "), std::string::npos) << text;
    EXPECT_EQ(text.find(" = "), std::string::npos) << "a line may break inside: " << text;
    EXPECT_FALSE(std::regex_search(text, Re(R"(i~=~-?\d+ c\b)"))) << text;
    // BASIC listings index with round brackets and the other languages with square ones; a
    // sentence must not mix in the wrong kind.
    EXPECT_EQ(text.find(basic ? "[" : "A("), std::string::npos) << text;
    EXPECT_EQ(text.find(basic ? "[" : "B("), std::string::npos) << text;

    const bool two = f.form == Form::TwoArray;
    // The pass the sentence is about, if any.
    const Pass* at = nullptr;
    // The first "при i = N" decides the pass. Loop limits such as "до i = 9" lack that word and
    // are not mistaken for it.
    if (std::regex_search(text, m, Re(R"(при i~=~(-?\d+))"))) {
        at = ProgramPass(ToInt(m[1]));
        ASSERT_NE(at, nullptr) << "no such pass in the program's run: " << text;
    }
    // Without a named pass, quoted values are compared with the array at the start.
    const auto valueBefore = [&](int index) {
        return at ? at->aBefore[static_cast<std::size_t>(index)]
                  : s.a[static_cast<std::size_t>(index)];
    };

    // Every element with its value: as the program's A held it before that pass.
    const std::string elements = std::regex_replace(text, kDifference, "");
    // Differences were cut out first: in "A[2] - A[1] = -2 - 4" the element pattern would find
    // "A[1] = -2", although -2 belongs to A[2].
    if (!two)
        for (auto it = std::sregex_iterator(elements.begin(), elements.end(), kElement);
             it != std::sregex_iterator(); ++it) {
            const int index = ToInt((*it)[1]);
            ASSERT_TRUE(index >= s.lowBound && index <= s.highBound) << text;
            EXPECT_EQ(valueBefore(index), ToInt((*it)[2])) << text;
        }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kDifference);
         it != std::sregex_iterator(); ++it) {
        const int x = ToInt((*it)[3]);
        const int y = ToInt((*it)[4]);
        EXPECT_EQ(valueBefore(ToInt((*it)[1])), x) << text;
        EXPECT_EQ(valueBefore(ToInt((*it)[2])), y) << text;
        EXPECT_EQ(x - y, ToInt((*it)[5])) << text;
    }
    // «уже»: changed by an exchange, so no longer its start value; in the condition: read by it.
    if (const std::size_t already = text.find("уже "); already != std::string::npos) {
        ASSERT_NE(at, nullptr) << text;
        EXPECT_TRUE(std::regex_search(text.substr(already), kElement)) << "nothing named: " << text;
        std::string rest = text.substr(already);
        // Cut at ", и", so that elements quoted in a following clause are not required to have
        // moved.
        rest = rest.substr(0, rest.find(", и"));
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), kElement);
             it != std::sregex_iterator(); ++it) {
            const int index = ToInt((*it)[1]);
            EXPECT_NE(at->aBefore[static_cast<std::size_t>(index)],
                      s.a[static_cast<std::size_t>(index)])
                << "never moved: " << text;
            if (text.find("в условии уже") != std::string::npos ||
                text.find("сравниваются уже") != std::string::npos) {
                const std::vector<int> compared = Compared(at->i);
                {
                    EXPECT_NE(std::find(compared.begin(), compared.end(), index), compared.end())
                        << text;
                }
            }
        }
    }
    // What happens to c at that pass in the program's run.
    if (at) {
        // The verb carries the sign, so the number itself must be positive; a fall of 3 is written
        // as "уменьшается на 3" and compared with -3.
        if (std::regex_search(text, m, Re(R"(значение c увеличивается на (-?\d+))"))) {
            EXPECT_GT(ToInt(m[1]), 0) << text;
            EXPECT_EQ(at->Amount(), ToInt(m[1])) << text;
        }
        if (std::regex_search(text, m, Re(R"(значение c уменьшается на (-?\d+))"))) {
            EXPECT_GT(ToInt(m[1]), 0) << text;
            EXPECT_EQ(at->Amount(), -ToInt(m[1])) << text;
        }
        if (text.find("значение c не меняется") != std::string::npos ||
            text.find(", и c не меняется") != std::string::npos) {
            EXPECT_EQ(at->Amount(), 0) << text;
        }
        if (std::regex_search(text, m, Re(R"(значение c меняется с (-?\d+) на (-?\d+))"))) {
            EXPECT_EQ(at->cBefore, ToInt(m[1])) << text;
            EXPECT_EQ(at->cAfter, ToInt(m[2])) << text;
        }
        if (text.find("значение c меняется снова") != std::string::npos) {
            EXPECT_NE(at->Amount(), 0) << text;
        }
        // «… прибавляется A[2] = 4» says the program adds at that pass; «в том, что
        // прибавляется к c:» and «прибавляется не единица:» name no pass.
        if (std::regex_search(text, kAdded)) {
            EXPECT_TRUE(at->held) << "nothing is added there: " << text;
        }
        if (text.find("условие не выполняется") != std::string::npos) {
            EXPECT_FALSE(at->held) << text;
        }
        if (text.find("условие выполняется") != std::string::npos) {
            EXPECT_TRUE(at->held) << text;
        }
        // What is added, as the last value named after «прибавляется».
        if (std::regex_search(
                text, m,
                Re(R"(прибавляется (?!к c:|не единица)(?:уже )?(?:A[\[(]-?\d+[\])]~=~|[^,.]*~=~)(-?\d+)[,.])"))) {
            EXPECT_EQ(at->Amount(), ToInt(m[1])) << text;
        } else if (std::regex_search(text, m, Re(R"(прибавляется (-?\d+), а не)"))) {
            EXPECT_EQ(at->Amount(), ToInt(m[1])) << text;
        }
        // For "-3 больше 4? нет" the answer must agree both with the fragment's relation applied
        // to the two numbers and with what the program did at that pass.
        if (std::regex_search(text, m,
                              Re(R"(: (-?\d+) (больше|меньше|равно) (-?\d+)\? (да|нет))"))) {
            const int left = ToInt(m[1]);
            const int right = ToInt(m[3]);
            EXPECT_EQ(tiklar::Holds(left, f.relation, right), m[4] == "да") << text;
            EXPECT_EQ(at->held, m[4] == "да") << text;
        }
        if (std::regex_search(text, m, Re(R"(обе части равны (-?\d+))"))) {
            EXPECT_FALSE(at->held) << text;
        }
        if (two && std::regex_search(text, m, Re(R"(B[\[(](\d+)[\])]~=~0)"))) {
            const int i = ToInt(m[1]);
            EXPECT_EQ((f.fill == tiklar::Fill::Square ? i * i : s.m * i) - s.k, 0) << text;
        }
    }
    // The loop, the start and the parameters.
    if (std::regex_search(text, m, Re(R"(до цикла c~=~(-?\d+))"))) {
        EXPECT_EQ(s.c, ToInt(m[1])) << text;
    }
    if (std::regex_search(text, m, Re(R"(в программе m~=~(-?\d+))"))) {
        EXPECT_EQ(s.m, ToInt(m[1])) << text;
    }
    // Stopping early: c after the named pass must equal both the program's value there and the
    // student's answer.
    if (std::regex_search(text, m, Re(R"(c~=~(-?\d+) получается после прохода i~=~(-?\d+))"))) {
        const Pass* after = ProgramPass(ToInt(m[2]));
        ASSERT_NE(after, nullptr) << text;
        EXPECT_EQ(after->cAfter, ToInt(m[1])) << text;
        EXPECT_EQ(d.c, ToInt(m[1])) << text;
    }
    if (std::regex_search(text, m, Re(R"(начинается с i~=~(-?\d+))"))) {
        EXPECT_EQ(program.front().i, ToInt(m[1])) << text;
    }
    // Names the start of a loop taken one pass too early, hence one below the program's first i.
    if (std::regex_search(text, m, Re(R"(а не с i~=~(-?\d+))"))) {
        EXPECT_EQ(program.front().i - 1, ToInt(m[1])) << text;
    }
    if (std::regex_search(text, m, Re(R"((?:до|заканчивается на) i~=~(-?\d+))"))) {
        EXPECT_EQ(program.back().i, ToInt(m[1])) << text;
    }
    if (std::regex_search(text, m, Re(R"(впервые не выполнилось \(i~=~(-?\d+)\))"))) {
        const auto firstFailing =
            std::find_if(program.begin(), program.end(), [](const Pass& p) { return !p.held; });
        ASSERT_NE(firstFailing, program.end()) << text;
        EXPECT_EQ(firstFailing->i, ToInt(m[1])) << text;
    }
    if (std::regex_search(text, m, Re(R"(индексы массива — от (\d+) до (\d+))"))) {
        EXPECT_EQ(s.lowBound, ToInt(m[1])) << text;
        EXPECT_EQ(s.highBound, ToInt(m[2])) << text;
    }
    if (std::regex_search(text, m, Re(R"(в условии A[\[(](\d+)[\])] — (первый|последний))"))) {
        EXPECT_EQ(ToInt(m[1]), m[2] == "первый" ? s.lowBound : s.highBound) << text;
    }
    if (std::regex_search(text, m, Re(R"(в условии «(больше|меньше|равно)»)"))) {
        EXPECT_EQ(m[1], f.relation == Relation::Less      ? "меньше"
                        : f.relation == Relation::Greater ? "больше"
                                                          : "равно")
            << text;
    }
    // The other neighbour: next to i, and not one the condition reads.
    if (at && std::regex_search(text, m, Re(R"(, а не A[\[(](-?\d+)[\])]\.)")) &&
        d.code == "other-pair") {
        const std::vector<int> compared = Compared(at->i);
        EXPECT_EQ(std::abs(ToInt(m[1]) - at->i), 1) << text;
        EXPECT_EQ(std::find(compared.begin(), compared.end(), ToInt(m[1])), compared.end()) << text;
    }
    if (std::regex_search(text, m, Re(R"(где B[\[(]i[\])] (больше|меньше) 0,)"))) {
        EXPECT_EQ(m[1], s.side == 0 ? "меньше" : "больше") << text;
    }

    // The misreading's run: it gives the diagnosed number, and the pass named
    // first is where it first leaves the program's run.
    if (!misread)
        return;
    // Guards the model as well as the sentence: if the two implementations of a misreading
    // disagree, the numbers differ here.
    EXPECT_EQ(misread->c, d.c) << text;
    if (!at || two)
        return;
    const auto misreadAt = [&](int i) -> const Pass* {
        for (const Pass& p : misread->passes)
            if (p.i == i)
                return &p;
        return nullptr;
    };
    ASSERT_FALSE(misread->passes.empty()) << text;
    // The last pass is the fallback, for a misread run that matches all the program's passes and
    // differs only by going on after them.
    std::size_t parting = program.size() - 1;
    for (std::size_t j = 0; j < program.size(); ++j) {
        const Pass* p = misreadAt(program[j].i);
        // The runs part where the misread one started earlier, lacks the pass, decides the
        // condition differently or ends with another c. The condition is compared too, since a
        // pass that adds 0 leaves c equal.
        if (misread->passes.front().i < program.front().i || !p || p->held != program[j].held ||
            p->cAfter != program[j].cAfter) {
            parting = j;
            break;
        }
    }
    EXPECT_EQ(program[parting].i, at->i) << "not where the runs part: " << text;
    // From here on the number after "а не" is the student's, so it is held against the misread
    // pass. A shortened loop may have no such pass.
    const Pass* theirs = misreadAt(at->i);
    if (!theirs)
        return;
    // «…, а не на 3», «…, а не уменьшается на 2», «…, а не остаётся прежним».
    if (std::regex_search(text, m, Re(R"(а не на (\d+)\.)"))) {
        // Only the size is quoted here, the direction being given earlier in the sentence, so the
        // sign is dropped.
        EXPECT_EQ(std::abs(theirs->Amount()), ToInt(m[1])) << text;
    }
    if (std::regex_search(text, m, Re(R"(а не увеличивается на (\d+)\.)"))) {
        EXPECT_EQ(theirs->Amount(), ToInt(m[1])) << text;
    }
    if (std::regex_search(text, m, Re(R"(а не уменьшается на (\d+)\.)"))) {
        EXPECT_EQ(theirs->Amount(), -ToInt(m[1])) << text;
    }
    if (text.find("а не остаётся прежним") != std::string::npos) {
        EXPECT_EQ(theirs->Amount(), 0) << text;
    }
    if (std::regex_search(text, m,
                          Re(R"(прибавляется A[\[(]-?\d+[\])]~=~-?\d+, а не (-?\d+)\.)"))) {
        EXPECT_EQ(theirs->Amount(), ToInt(m[1])) << text;
    }
    if (std::regex_search(text, m, Re(R"(а не A[\[(](-?\d+)[\])]~=~(-?\d+)\.)")) &&
        d.code == "element-for-i") {
        EXPECT_EQ(theirs->Amount(), ToInt(m[2])) << text;
    }
}

// The no-break space is two bytes in UTF-8, hence the 2. One plain character in its place keeps
// the patterns readable and still distinct from an ordinary space, which Check rejects around "=".
std::string Marked(std::string text) {
    for (std::size_t at = 0; (at = text.find("\u00A0", at)) != std::string::npos;)
        text.replace(at, 2, "~");
    return text;
}

using tiklar::testing::CountingSeedRandom;

TEST(SentenceClaims, EverySentenceIsTrueOfTheProgramsRunAndTheMisreadings) {
    CountingSeedRandom random(7'000'000);
    TaskState s;
    std::size_t answers = 0;
    std::size_t sentences = 0;
    for (int draw = 0; draw < 1500; ++draw) {
        tiklar::ExplanationTrace trace;
        tiklar::NewTask(s, random, &trace);
        // Cycles through the languages, so that both bracket styles are met.
        const std::size_t lang = static_cast<std::size_t>(draw) % tiklar::kLanguageCount;
        const std::optional<tiklar::Explanation> e = trace.Explain(s, lang);
        ASSERT_TRUE(e);
        // NewTask leaves s as it is after the run; the checks need the values from before the
        // loop.
        const TaskState start = tiklar::StartOf(s, *e);
        const std::vector<Pass> program = ProgramRun(start);
        ASSERT_FALSE(program.empty());
        // Used as a set: several misreadings can give one number, and Diagnose returns all of them
        // at once, so asking per misreading would check the same sentences repeatedly.
        std::map<int, bool> numbers;
        for (const Diagnosis& d : tiklar::Misreadings(start))
            numbers[d.c] = true;
        for (const auto& [number, unused] : numbers) {
            ++answers;
            for (const Diagnosis& d : tiklar::Diagnose(start, number)) {
                ++sentences;
                SCOPED_TRACE("draw " + std::to_string(draw) + ", answer " + std::to_string(number) +
                             ", " + std::string(d.code));
                const Checker checker{
                    start,          tiklar::FragmentOf(start),
                    program,        d,
                    Marked(d.text), lang == tiklar::IndexOf(tiklar::Language::Basic)};
                const std::optional<Model> model = ModelOf(d.code, start);
                checker.Check(model ? RunModel(start, *model) : std::nullopt);
                // Stops at the first bad sentence, whose trace names the draw, answer and code,
                // rather than flooding the output with similar ones.
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    // The sample is large enough to meet every kind of sentence many times.
    EXPECT_GE(answers, 10'000u) << sentences << " sentences";
}

} // namespace
