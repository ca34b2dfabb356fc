#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

#include "ClassStorage.h"

namespace tiklar {

// A work as the teacher's list and table show it.
nlohmann::json WorkJson(const Work& work);

// The teacher's live table of a work: a row per student with the marks,
// answered and right counts and the last activity; the share right per task
// number; the summary by fragment family; the requests waiting for consent.
// Shares count every student given the task, answered or not.
nlohmann::json WorkTableJson(const Work& work, const std::vector<AttemptAnswers>& attempts,
                             const std::vector<JoinRequest>& requests, int64_t now);

} // namespace tiklar
