/*
 * Counts the places held under each limit and key in a map guarded by one mutex. Take raises a
 * count and returns a Place, whose GiveBack or destructor lowers it again through Free, so the
 * PendingEvents must outlive its Places.
 */
#include "PendingEvents.h"

#include <utility>

namespace tiklar {

PendingEvents::Place::Place(PendingEvents& events, std::string key, int before)
    : events_(&events), key_(std::move(key)), before_(before) {}

// The moved-from Place loses its pointer, so its destructor frees nothing and the count drops
// once.
PendingEvents::Place::Place(Place&& other) noexcept
    : events_(std::exchange(other.events_, nullptr)), key_(std::move(other.key_)),
      before_(other.before_) {}

void PendingEvents::Place::GiveBack() {
    if (events_)
        std::exchange(events_, nullptr)->Free(key_);
}

std::string PendingEvents::Key(const RateLimit& limit, const std::string& key) {
    return std::string(limit.kind) + '\n' + key;
}

PendingEvents::Place PendingEvents::Take(const RateLimit& limit, const std::string& key) {
    std::string held = Key(limit, key);
    const std::lock_guard lock(mutex_);
    // A new key starts at 0, so the first holder gets 0 and the second 1.
    const int before = held_[held]++;
    return Place(*this, std::move(held), before);
}

int PendingEvents::Held(const RateLimit& limit, const std::string& key) const {
    const std::lock_guard lock(mutex_);
    const auto found = held_.find(Key(limit, key));
    return found == held_.end() ? 0 : found->second;
}

void PendingEvents::Free(const std::string& key) {
    const std::lock_guard lock(mutex_);
    const auto found = held_.find(key);
    if (found != held_.end() && --found->second <= 0)
        held_.erase(found);
}

} // namespace tiklar
