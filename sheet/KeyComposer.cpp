#include "KeyComposer.h"

#include "AnswerKey.h"

namespace tiklar {

namespace {

// A batch is a few hundred kilobytes of key; two waiting keep the thread busy.
constexpr std::size_t kBatchSize = 256;
constexpr std::size_t kMostWaiting = 2;

} // namespace

KeyComposer::KeyComposer(AppendingFile& key, EntryForm form)
    : key_(key), form_(form), thread_([this] { Compose(); }) {
    filling_.reserve(kBatchSize);
}

KeyComposer::~KeyComposer() {
    {
        const std::lock_guard lock(mutex_);
        waiting_.clear();
        closed_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool KeyComposer::Add(int number, const std::string& expectedAnswer, std::optional<Explanation> e) {
    filling_.push_back({number, expectedAnswer, std::move(e)});
    if (filling_.size() == kBatchSize) {
        Hand(std::move(filling_));
        filling_.clear();
        filling_.reserve(kBatchSize);
    }
    const std::lock_guard lock(mutex_);
    return !failed_;
}

void KeyComposer::Hand(Batch batch) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting || failed_; });
        if (failed_)
            return;
        waiting_.push_back(std::move(batch));
    }
    changed_.notify_all();
}

bool KeyComposer::Finish() {
    Hand(std::move(filling_));
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
    thread_.join();
    return !failed_;
}

void KeyComposer::Compose() {
    std::string explanation;
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !waiting_.empty() || closed_; });
            if (waiting_.empty())
                return;
            batch = std::move(waiting_.front());
            waiting_.pop_front();
        }
        changed_.notify_all();
        for (const Entry& entry : batch) {
            AppendKeyEntry(key_.Buffer(), entry.number, entry.expectedAnswer,
                           entry.e ? &*entry.e : nullptr, form_, explanation);
            if (!key_.Gathered()) {
                {
                    const std::lock_guard lock(mutex_);
                    failed_ = true;
                }
                changed_.notify_all();
                return;
            }
        }
    }
}

} // namespace tiklar
