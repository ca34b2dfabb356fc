/*
 * Keeps the first character for the sign; zero gets the space.
 */
#include "FormatAnswer.h"

namespace tiklar {

std::string FormatAnswer(long long n) {
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

} // namespace tiklar
