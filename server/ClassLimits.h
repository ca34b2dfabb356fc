#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tiklar {

// Everything the class server accepts, in one place. The API checks against
// these, its messages are built from them, and the pages get them filled in
// where they say {{name}} (see FillLimits), so a change here reaches all three.

inline constexpr std::size_t kMaxNameCharacters = 60; // a surname, a name, a class
inline constexpr std::size_t kMaxAnswerCharacters = 100;
inline constexpr std::size_t kMaxTitleCharacters = 200;
inline constexpr std::size_t kMaxPasswordBytes = 1024;
inline constexpr int kMaxTaskCount = 30;
inline constexpr int kMaxTimeLimitMinutes = 600;
inline constexpr std::size_t kJoinCodeLength = 6;
// A homework is due at most this many days ahead.
inline constexpr int kMaxDueDays = 60;
// The earlier works a browser keeps in its list of «Мои работы».
inline constexpr std::size_t kHeldWorks = 20;

// At most count events of a kind within window seconds; beyond it the caller
// waits, told for how long. The events are kept by the storage, so that
// several servers on one database count them together.
struct RateLimit {
    std::string_view kind; // how the storage names the events
    int count;
    int64_t window;
};

// Failed logins per browser of the teacher, or per address for a browser
// that has not logged in here before.
inline constexpr RateLimit kLoginFailures{"login", 5, 60};
// Wrong join codes per address: enough for typing errors, far too few to
// find an open work by trying codes.
inline constexpr RateLimit kWrongCodes{"code", 10, 60};
// New attempts (and requests to continue one) per work per address: a class
// behind one proxy still fits in it.
inline constexpr RateLimit kJoinsPerAddress{"join", 60, 60 * 60};
// Requests to continue an attempt on another computer, per work.
inline constexpr RateLimit kContinueRequests{"continue", 10, 10 * 60};
// A browser the teacher logged in from is known for this long after the
// last login; the storage keeps it as an event of this kind.
inline constexpr int64_t kTeacherBrowserAge = 90 * 24 * 60 * 60;
inline constexpr std::string_view kKnownTeacherBrowser = "teacher-browser";

// How long what a browser holds lasts, in seconds. A teacher's session ends
// after 12 hours without a request; the attempt cookie outlives a browser
// restart.
inline constexpr int64_t kSessionIdleLimit = 12 * 60 * 60;
inline constexpr int64_t kAttemptCookieAge = 30 * 24 * 60 * 60;

// A student who has not answered for this long while the work is open is
// marked in the teacher's table.
inline constexpr int64_t kIdleSeconds = 5 * 60;
// The teacher's table is built anew at least this often, in seconds, for
// what in it follows the clock.
inline constexpr int64_t kTableTimeStep = 15;

// A server told to stop answers what it has taken for at most this long.
inline constexpr std::chrono::seconds kStopDeadline{10};

// What one connection may take, set where it is read; a school may set
// other values when it starts the server.
struct ServerLimits {
    std::size_t bodyBytes = 16 * 1024;
    std::size_t headerBytes = 8 * 1024;
    // A request must arrive whole within this time, and a kept-alive
    // connection that sends nothing is closed after it.
    std::chrono::milliseconds readTimeout{15000};
    std::chrono::milliseconds writeTimeout{15000};
    // Beyond it a new connection is told to come back later and closed.
    int maxConnections = 2000;
};

// A size for a person: "16 КБ", "1500 байт".
std::string SizeText(std::size_t bytes);

// The page with every {{name}} replaced by the limit of that name; an
// unknown name is a fault of the page and throws std::logic_error.
std::string FillLimits(std::string_view page);

// The first {{name}} of the page that names no limit, as it is written (an
// unclosed one up to the page's end); empty when every name is known.
std::string UnknownLimit(std::string_view page);

} // namespace tiklar
