#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "AimedDraw.h"
#include "VariantDraw.h"

namespace tiklar {

// The weights of an aimed draw as a text for a command line, and back: the
// families' weights in their order, then the misreadings with their shares,
// "2,1,5,…;no-exchange:0.5,start-zero:0.25". Every number is written with at
// most three decimals; the draw uses the weights as the text gives them, so
// that a program that reads the text draws the very same tasks.
std::string AimText(const DrawWeights& weights);
// nullopt for a text that is not such weights (a family of its own, or none
// of weight above 0).
std::optional<DrawWeights> ReadAimText(std::string_view text);

// The weights as their text gives them.
DrawWeights AsWritten(const DrawWeights& weights);

// The draw of one task by those weights, for VariantDraw.
VariantDraw::TaskDraw AimedTaskDraw(DrawWeights weights);

} // namespace tiklar
