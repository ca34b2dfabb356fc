#pragma once

#include <windows.h>

#include <string>

#include "AnswerReading.h"

namespace tiklar::win {

// The user's regional conventions, or those of a named locale ("ru-RU",
// "en-US") that a test passes. Texts are UTF-8.
class Regional {
public:
    // The user's own.
    Regional() = default;
    explicit Regional(std::wstring localeName) : name_(std::move(localeName)) {}

    // The short date and the time of day with seconds, as the log line has them.
    std::string ShortDate(const SYSTEMTIME& when) const;
    std::string TimeOfDay(const SYSTEMTIME& when) const;
    NumberConventions Numbers() const;

private:
    const wchar_t* name() const { return name_.empty() ? LOCALE_NAME_USER_DEFAULT : name_.c_str(); }
    std::string Info(LCTYPE type) const;

    std::wstring name_;
};

} // namespace tiklar::win
