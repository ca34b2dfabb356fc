#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ClassLimits.h"
#include "ClassStorage.h"
#include "HttpMessages.h"

namespace tiklar {

// What a request is told when the data cannot be read or written.
inline constexpr const char* kStorageFailedText =
    "Сервер не смог прочитать или записать данные. Попробуйте ещё раз через минуту; если не "
    "выйдет, сообщите учителю.";

inline constexpr const char* kAttemptCookie = "tiklar_attempt";
inline constexpr const char* kJoinCookie = "tiklar_join";
// The tokens of the earlier attempts of a browser, newest first, so that a
// student who joins the next lesson's work can still open the last one.
inline constexpr const char* kWorksCookie = "tiklar_works";
inline constexpr const char* kSessionCookie = "tiklar_session";
// A browser the teacher logged in from: its failed logins are counted apart
// from those of its address, which the students' machines may share.
inline constexpr const char* kTeacherBrowserCookie = "tiklar_teacher";

// Seconds since 1970, UTC; tests pass a clock of their own.
using ClassClock = std::function<int64_t()>;
int64_t SystemClock();

// Who may call a route.
enum class Access {
    Anyone,
    Student, // holds the cookie of an attempt
    Teacher, // holds the cookie of a session
};

// What a handler is given: the request and what the dispatch already made of it.
struct ApiCall {
    const HttpRequest& request;
    const std::string& peer;        // the caller's address
    std::vector<int64_t> ids;       // the {id} parts of the path
    std::string name;               // the {name} part of the path
    nlohmann::json body;            // a POST's JSON object
    std::string token;              // the caller's cookie (attempt or session)
    std::optional<Attempt> attempt; // a student's own attempt
};

using ApiHandler = std::function<void(ApiCall&, const Reply&)>;

// A handler that answers at once, from a member of a part of the API.
template <auto handler, class Part> ApiHandler Now(Part* part) {
    return [part](ApiCall& call, const Reply& reply) { reply((part->*handler)(call)); };
}

// What every part of the API works with: the storage, the clock, and the
// rate limits counted in the storage.
class ApiPart {
protected:
    ApiPart(ClassStorage& storage, ClassClock clock)
        : storage_(storage), clock_(std::move(clock)) {}

    // nullopt while the limit allows one more event under the key; else a
    // 429 that says the message and when to try again, in words and in
    // Retry-After.
    std::optional<HttpResponse> Limited(const RateLimit& limit, const std::string& key,
                                        std::string_view message);
    // The same, and the event is counted at once when the limit allows it:
    // requests at the same moment, on this server or another, take their turns.
    std::optional<HttpResponse> Take(const RateLimit& limit, const std::string& key,
                                     std::string_view message, int64_t now);
    // An attempt whose time is over has ended at its deadline.
    void EndIfTimeOver(const Work& work, Attempt& attempt);

    ClassStorage& storage_;
    ClassClock clock_;
};

} // namespace tiklar
