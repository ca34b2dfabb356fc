#include "ApiPart.h"

#include <algorithm>
#include <chrono>

namespace tiklar {

int64_t SystemClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

namespace {

// A 429 that says the message and when the limit lets one more event in, in
// words and in Retry-After.
HttpResponse TooMany(const RateLimit& limit, const RecentEvents& recent, std::string_view message,
                     int64_t now) {
    const int64_t wait =
        recent.count == 0 ? limit.window : std::max<int64_t>(1, recent.first + limit.window - now);
    const std::string when =
        wait < 120 ? std::to_string(wait) + " с" : std::to_string((wait + 59) / 60) + " мин";
    HttpResponse response =
        ErrorResponse(http::status::too_many_requests,
                      std::string(message) + " Попробуйте снова через " + when + ".");
    response.set(http::field::retry_after, std::to_string(wait));
    return response;
}

} // namespace

std::optional<HttpResponse> ApiPart::Limited(const RateLimit& limit, const std::string& key,
                                             std::string_view message) {
    const int64_t now = clock_();
    const RecentEvents recent = storage_.CountEvents(limit.kind, key, now - limit.window + 1);
    if (recent.count < limit.count)
        return std::nullopt;
    return TooMany(limit, recent, message, now);
}

std::optional<HttpResponse> ApiPart::Take(const RateLimit& limit, const std::string& key,
                                          std::string_view message, int64_t now) {
    const RecentEvents before = storage_.TakeEvent(limit.kind, key, now, now - limit.window + 1,
                                                   limit.count, now - limit.window);
    if (before.count < limit.count)
        return std::nullopt;
    return TooMany(limit, before, message, now);
}

// An attempt whose time is over has ended at its deadline, whether or not
// its page said so; recorded the first time anyone looks. One that the close
// of the work ended before has ended then.
void ApiPart::EndIfTimeOver(const Work& work, Attempt& attempt) {
    const std::optional<int64_t> deadline = Deadline(work, attempt);
    if (!deadline || attempt.finished || clock_() < *deadline ||
        (work.closed && work.closedAt && *work.closedAt <= *deadline))
        return;
    storage_.FinishAttempt(attempt.id, *deadline);
    attempt.finished = *deadline;
}

} // namespace tiklar
