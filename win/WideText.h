#pragma once

#include <string>
#include <string_view>

namespace tiklar::win {

// The core's texts are UTF-8; the Windows API takes UTF-16.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The trainer's texts end their lines with a lone CR (the explanation's with
// LF); controls and message boxes break lines at CR LF.
std::wstring ShownText(std::string_view utf8);

} // namespace tiklar::win
