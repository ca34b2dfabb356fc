#pragma once

#include <QString>

namespace tiklar {

// Why the system refused, in Russian whatever the locale: the system's own
// text follows the locale, and under C or English it would put English into a
// Russian message. Empty for a reason not known here, which a message then
// leaves out.
QString SystemReason(int error);

// ": " and the reason, then a full stop; a full stop alone when the reason is
// not known.
QString EndedWithReason(int error);

} // namespace tiklar
