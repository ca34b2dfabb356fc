#pragma once

#include <QFont>

namespace tiklar {

// The explanation's tables and listings line up in columns only in a font
// whose characters are all as wide.
QFont MonospaceFont();

} // namespace tiklar
