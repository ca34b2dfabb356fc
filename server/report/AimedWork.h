#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "ClassStorage.h"

namespace tiklar {

// «Работа по слабым местам» on the server: a student's variant is drawn with
// the trainer's aimed rule (AimedDraw) over his answers in this server's works.

// The weights of the draw from the student's answers, in the order they were
// given, as AimText writes them; empty without an answer, for an ordinary variant.
std::string AimOf(const std::vector<AnsweredTask>& answers);

// What the teacher's table says of an aimed variant: the families weighted
// up, the misreadings aimed at, and why in a sentence; null for an ordinary one.
nlohmann::json AimJson(const std::string& aim);

} // namespace tiklar
