/*
 * Joins date, time and verdict; the verdict brings its own leading space.
 */
#include "ResultLine.h"

namespace tiklar {

std::string ResultLineText(const std::string& date, const std::string& time, bool right) {
    return date + ' ' + time + (right ? kRightVerdict : kWrongVerdict);
}

} // namespace tiklar
