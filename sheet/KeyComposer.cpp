#include "KeyComposer.h"

#include <optional>

#include "AnswerKey.h"

namespace tiklar {

namespace {

// Two threads keep up with the one that draws the tasks; a batch of 256 tasks
// is about 400 KB of key.
constexpr std::size_t kThreads = 2;
constexpr std::size_t kBatches = kThreads + 2;
constexpr std::size_t kBatchSize = 256;

} // namespace

KeyComposer::KeyComposer(AppendingFile& key, EntryForm form) : key_(key), form_(form) {
    for (std::size_t n = 0; n < kBatches; ++n)
        free_.push_back(std::make_unique<Batch>());
    for (std::size_t n = 0; n < kThreads; ++n)
        threads_.emplace_back([this] { Compose(); });
}

KeyComposer::~KeyComposer() {
    {
        const std::lock_guard lock(mutex_);
        dropped_ = true;
    }
    Stop();
}

void KeyComposer::Stop() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

bool KeyComposer::Add(int number, const TaskState& s, const ExplanationTrace& trace) {
    if (!filling_) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !free_.empty() || failed_; });
        if (failed_)
            return false;
        filling_ = std::move(free_.back());
        free_.pop_back();
        filling_->size = 0;
    }
    if (filling_->size == filling_->entries.size())
        filling_->entries.emplace_back();
    // Assigned over a task of an earlier batch, so that its texts reuse their memory.
    Entry& entry = filling_->entries[filling_->size++];
    entry.number = number;
    entry.s = s;
    entry.trace = trace;
    if (filling_->size == kBatchSize)
        Hand();
    return !failed_;
}

void KeyComposer::Hand() {
    {
        const std::lock_guard lock(mutex_);
        filling_->order = handed_++;
        waiting_.push_back(std::move(filling_));
    }
    changed_.notify_all();
}

bool KeyComposer::Finish() {
    if (filling_ && filling_->size > 0)
        Hand();
    Stop();
    return !failed_;
}

void KeyComposer::Compose() {
    std::string explanation;
    for (;;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !waiting_.empty() || closed_ || failed_; });
            if (waiting_.empty() || failed_ || dropped_)
                return;
            batch = std::move(waiting_.front());
            waiting_.pop_front();
        }
        batch->bytes.clear();
        for (std::size_t n = 0; n < batch->size; ++n) {
            const Entry& entry = batch->entries[n];
            // The sheet's language, or Pascal, the first, for a sheet in all five.
            const std::optional<Explanation> e = entry.trace.Explain(entry.s, entry.s.langIndex);
            AppendKeyEntry(batch->bytes, entry.number, entry.s.expectedAnswer, e ? &*e : nullptr,
                           form_, explanation);
        }
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return written_ == batch->order || failed_ || dropped_; });
            if (failed_ || dropped_)
                return;
        }
        // Only the thread whose turn it is writes; the others wait for written_.
        // The key goes out in the same large chunks as the sheet.
        key_.Buffer() += batch->bytes;
        const bool written = key_.Gathered();
        {
            const std::lock_guard lock(mutex_);
            ++written_;
            if (!written)
                failed_ = true;
            free_.push_back(std::move(batch));
        }
        changed_.notify_all();
        if (!written)
            return;
    }
}

} // namespace tiklar
