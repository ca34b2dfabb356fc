/*
 * Turns an answer history into weights and draws tasks by them, by rejection: ordinary tasks are
 * drawn until one is accepted. WeightsFromHistory makes the weights, and KeepOnlyFamilies may then
 * set some to 0. AimedDrawTask decides once whether to aim at a misreading, then tests each
 * candidate against that aim or against its family's weight. AimedNewTask completes only the task
 * that was kept.
 */
#include "AimedDraw.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "DrawTask.h"
#include "Misreadings.h"
#include "NewTask.h"

namespace tiklar {

namespace {

bool Contains(const std::vector<std::string>& codes, const std::string& code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Recent verdicts, newest first: true where the answer was right (of a
// family) or free of the misreading (of a misreading).
double FamilyWeight(const std::vector<bool>& recent) {
    // An empty list must leave here, as the share below divides by its size. With 3 wrong of 10
    // and one of them among the newest five, the weight is 1 + 4 × 0.3 = 2.2.
    if (recent.empty())
        return kUntriedWeight;
    const auto run = std::min<std::size_t>(recent.size(), kFadingRun);
    if (recent.size() >= static_cast<std::size_t>(kFadingRun) &&
        std::all_of(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(run),
                    [](bool right) { return right; }))
        return 1;
    const auto wrong = std::count(recent.begin(), recent.end(), false);
    return 1 + kWrongFamilyWeight * static_cast<double>(wrong) / static_cast<double>(recent.size());
}

// The list must not be empty. WeightsFromHistory ensures this, since it creates a list only to put
// a verdict in it at once. Two made in ten give 0.2, or 0 if the newest five are free.
double MisreadingShare(const std::vector<bool>& recent) {
    const auto run = std::min<std::size_t>(recent.size(), kFadingRun);
    if (recent.size() >= static_cast<std::size_t>(kFadingRun) &&
        std::all_of(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(run),
                    [](bool free) { return free; }))
        return 0;
    const auto made = std::count(recent.begin(), recent.end(), false);
    return static_cast<double>(made) / static_cast<double>(recent.size());
}

int FamilyOf(const TaskState& s) {
    return TaskFamilyOf(s.kind, s.variant, s.action);
}

bool Changes(const std::string& code, const TaskState& start) {
    // A code without a known misreading matches no task, so a draw aimed at it runs on to the
    // candidate limit.
    const std::optional<Misreading> aimed = MisreadingOfCode(code);
    if (!aimed)
        return false;
    const std::vector<Misreading> changing = MisreadingsAtStake(start);
    return std::find(changing.begin(), changing.end(), *aimed) != changing.end();
}

// The misreading a task is aimed at, if any: one value decides whether, another which.
const std::string* AimedMisreading(const DrawWeights& weights, RandomSource& random) {
    if (weights.misreadings.empty())
        return nullptr;
    double most = 0;
    double total = 0;
    for (const auto& [code, share] : weights.misreadings) {
        most = std::max(most, share);
        total += share;
    }
    // With shares 0.5 and 0.25 the limit is 0.6 × 0.5 = 0.3. Shares that are all 0 make it 0, so
    // nothing is aimed at.
    if (random.Next() >= kMisreadingAim * most)
        return nullptr;
    // Walks along the shares laid end to end: with 0.5 and 0.25, a value of 0.6 passes the first,
    // leaves 0.1 and picks the second.
    double left = random.Next() * total;
    for (const auto& [code, share] : weights.misreadings) {
        if (left < share)
            return &code;
        left -= share;
    }
    // Reached only if rounding in the subtractions leaves a remainder no share covers.
    return &weights.misreadings.back().first;
}

} // namespace

DrawWeights EvenWeights() {
    DrawWeights weights;
    std::fill(weights.family.begin() + 1, weights.family.end(), 1.0);
    return weights;
}

DrawWeights WeightsFromHistory(const std::vector<HistoryRecord>& records) {
    std::array<std::vector<bool>, kTaskFamilyCount + 1> families;
    std::map<std::string, std::vector<bool>> misreadings;
    // Goes backwards so that each list starts with the newest verdict, as the fading run expects,
    // and stops growing at kRecentAnswers.
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        if (r->family >= 1 && r->family <= kTaskFamilyCount) {
            auto& recent = families[static_cast<std::size_t>(r->family)];
            if (recent.size() < static_cast<std::size_t>(kRecentAnswers))
                recent.push_back(r->right);
        }
        auto tell = [&](const std::string& code) {
            auto& recent = misreadings[code];
            // Only the first code counts as made. For the codes "a,b", a gets false and b gets
            // true if it was at stake.
            if (recent.size() < static_cast<std::size_t>(kRecentAnswers))
                recent.push_back(r->codes.empty() || r->codes.front() != code);
        };
        for (const std::string& code : r->atStake)
            tell(code);
        // A misreading that was made counts even when the record does not list it as at stake.
        if (!r->codes.empty() && !Contains(r->atStake, r->codes.front()))
            tell(r->codes.front());
    }
    DrawWeights weights;
    for (int f = 1; f <= kTaskFamilyCount; ++f)
        weights.family[static_cast<std::size_t>(f)] =
            FamilyWeight(families[static_cast<std::size_t>(f)]);
    // The map yields codes in sorted order, and AimedMisreading depends on the order when it turns
    // a random value into a choice.
    for (const auto& [code, recent] : misreadings)
        if (const double share = MisreadingShare(recent); share > 0)
            weights.misreadings.emplace_back(code, share);
    return weights;
}

// Listed families keep their weights. An empty list sets them all to 0, which AimedDrawTask does
// not accept.
void KeepOnlyFamilies(DrawWeights& weights, const std::vector<int>& families) {
    for (int f = 1; f <= kTaskFamilyCount; ++f)
        if (std::find(families.begin(), families.end(), f) == families.end())
            weights.family[static_cast<std::size_t>(f)] = 0;
}

void AimedDrawTask(TaskState& s, RandomSource& random, const DrawWeights& weights) {
    const double most = *std::max_element(weights.family.begin() + 1, weights.family.end());
    assert(most > 0);
    // Chosen once, before the loop, so all candidates of this draw are held to the same aim.
    const std::string* aim = AimedMisreading(weights, random);
    for (int candidates = 1;; ++candidates) {
        DrawTask(s, random);
        const double weight = weights.family[static_cast<std::size_t>(FamilyOf(s))];
        // A family left out is never kept, however many tasks it takes.
        if (weight <= 0)
            continue;
        // Candidates of weight 0 were counted too, so from the hundredth on, the first task of an
        // allowed family is kept.
        if (candidates >= kMostCandidates)
            return;
        // An aimed draw ignores how large the family weight is. Otherwise, weight 1 against a
        // greatest weight of 5 is kept with a chance of 0.2.
        if (aim ? Changes(*aim, s) : random.Next() * most < weight)
            return;
    }
}

// Tries each action because the family depends on it: one action with a positive weight is enough
// to mark the fragment.
std::bitset<kFragmentCount> PossibleFragments(const DrawWeights& weights) {
    std::bitset<kFragmentCount> possible;
    for (int kind = 1; kind <= kKindCount; ++kind)
        for (int variant = 0; variant < kVariantCount; ++variant)
            for (int action = 0; action < kActionCount; ++action)
                if (weights.family[static_cast<std::size_t>(TaskFamilyOf(kind, variant, action))] >
                    0)
                    possible.set(FragmentIndex(kind, variant));
    return possible;
}

void AimedNewTask(TaskState& s, RandomSource& random, const DrawWeights& weights,
                  FragmentTrace* trace) {
    AimedDrawTask(s, random, weights);
    CompleteTask(s, trace);
}

} // namespace tiklar
