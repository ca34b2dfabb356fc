#pragma once

#include <map>
#include <mutex>
#include <string>

#include "ClassLimits.h"

namespace tiklar {

// Events under a limit's key that requests in progress may still store. A
// limit counts them beside the stored ones: requests that arrive together all
// read the storage before any of them has written, and would otherwise all
// slip under the limit at once. A request takes its place before it reads the
// count and gives it back only once its event is stored (or it stores none),
// so that every other request sees it in one of the two. (One that sees it in
// both, in the moment between, counts it twice: a limit errs on the safe side.)
class PendingEvents {
public:
    class Place {
    public:
        Place(Place&& other) noexcept;
        Place& operator=(Place&&) = delete;
        Place(const Place&) = delete;
        ~Place() { GiveBack(); }
        // Done before the end: the request's event is stored, or it stores none.
        void GiveBack();
        // The places under the key that were held when this one was taken.
        int Before() const { return before_; }

    private:
        friend class PendingEvents;
        Place(PendingEvents& events, std::string key, int before);
        PendingEvents* events_;
        std::string key_;
        int before_;
    };

    // A place under the key, held until the Place ends.
    Place Take(const RateLimit& limit, const std::string& key);
    // How many places are held under the key now.
    int Held(const RateLimit& limit, const std::string& key) const;

private:
    static std::string Key(const RateLimit& limit, const std::string& key);
    void Free(const std::string& key);

    mutable std::mutex mutex_;
    std::map<std::string, int> held_;
};

} // namespace tiklar
