#pragma once

#include <string>

#include "Misreadings.h"
#include "StepSession.h"

namespace tiklar {

// The current step of a session as one JSON object, which the step view's
// script draws on the web page and on the class page alike: the fields of
// StepFrame by their names (rows of the listing as numbers, an absent row as
// null), with `step` and `count`.
std::string StepFrameJson(const StepSession& session);

// Every step of e, self-check off, with its listing, for a page that has no
// engine of its own: {"listing": [rows], "frames": [frames], "opensAt": step}.
// After a wrong answer, `misread` is the first misreading that gives it: the
// step where its run leaves the right one carries both values of c, and the
// view opens there; otherwise it opens at the first step.
std::string StepsJson(const Explanation& e, const Diagnosis* misread = nullptr);

// The step view's texts (StepCheck.h) for its script, so that the pages write
// none of their own: {"heldQuestion": …, "rowCaptions": ["i", …], …}.
std::string StepTextsJson();

} // namespace tiklar
