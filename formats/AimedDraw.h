#pragma once

#include <array>
#include <bitset>
#include <string>
#include <utility>
#include <vector>

#include "AnswerHistory.h"
#include "FragmentCatalogue.h"
#include "RandomSource.h"
#include "RunFragment.h"
#include "TaskFamilies.h"
#include "TaskState.h"

namespace tiklar {

// «Тренировка по слабым местам»: tasks drawn more often where the history
// shows the student errs. The rule, in numbers:
//
//  - a family's weight is kUntriedWeight when it was never answered; otherwise
//    1 + kWrongFamilyWeight × the share wrong of its last kRecentAnswers
//    answers, and 1 again once its last kFadingRun answers were all right;
//  - a misreading's share is the share of the last kRecentAnswers answers to
//    tasks it would have changed in which the student made it (it was the
//    most specific misreading that gave the answer), and 0 once the last
//    kFadingRun of those answers were free of it;
//  - with the chance kMisreadingAim × the greatest share a task is aimed at a
//    misreading, chosen with a chance in proportion to its share: tasks are
//    drawn until one comes whose answer that misreading would change;
//  - otherwise tasks are drawn until one is kept with the chance its family's
//    weight bears to the greatest family weight.
//
// Every choice takes its value from the same random source as the draw, and
// every task is drawn by the ordinary draw, so a seed reproduces the tasks; a
// history without wrong answers aims at no misreading. After kMostCandidates
// drawn tasks the last one is kept, so a draw always ends, but never one of a
// family of weight 0.
inline constexpr double kUntriedWeight = 2;
inline constexpr double kWrongFamilyWeight = 4;
inline constexpr double kMisreadingAim = 0.6;
inline constexpr int kRecentAnswers = 10;
inline constexpr int kFadingRun = 5;
inline constexpr int kMostCandidates = 100;

struct DrawWeights {
    // By family; index 0 is unused. A family of weight 0 is never drawn.
    std::array<double, kTaskFamilyCount + 1> family{};
    // The misreadings of a share above 0, and their shares.
    std::vector<std::pair<std::string, double>> misreadings;
};

// Every family of weight 1, no misreading: the ordinary draw.
DrawWeights EvenWeights();
// The weights of the rule above; records in the order they were written.
DrawWeights WeightsFromHistory(const std::vector<HistoryRecord>& records);
// Every family not listed gets the weight 0.
void KeepOnlyFamilies(DrawWeights& weights, const std::vector<int>& families);

// DrawTask, repeated until a task is kept by its weight. Some family must
// have a weight above 0.
void AimedDrawTask(TaskState& s, RandomSource& random, const DrawWeights& weights);
// The fragments the draw can give: those with an action whose family has a
// weight above 0.
std::bitset<kFragmentCount> PossibleFragments(const DrawWeights& weights);

// The whole new-task sequence with the aimed draw in place of DrawTask.
void AimedNewTask(TaskState& s, RandomSource& random, const DrawWeights& weights,
                  FragmentTrace* trace = nullptr);

} // namespace tiklar
