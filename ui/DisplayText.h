#pragma once

#include <QString>

namespace tiklar {

// The trainer's texts end their lines with a lone CR, at which Qt's labels and
// message boxes do not break; what they show ends its lines with LF instead.
QString DisplayText(const QString& text);

} // namespace tiklar
