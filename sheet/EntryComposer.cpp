#include "EntryComposer.h"

#include <algorithm>
#include <optional>

#include "AnswerKey.h"
#include "NewTask.h"

namespace tiklar {

namespace {

// Three threads keep up with the one that draws the tasks, and five with the
// key's explanations, which cost more than the tasks; a batch of 256 tasks is
// about 450 KB of sheet and 400 KB of key.
constexpr std::size_t kSheetThreads = 3;
constexpr std::size_t kKeyThreads = 5;
constexpr std::size_t kBatchSize = 256;

// No more threads than the machine has cores beside the one that draws.
std::size_t ThreadsFor(bool withKey) {
    const std::size_t cores = std::max(2u, std::thread::hardware_concurrency());
    return std::min(withKey ? kKeyThreads : kSheetThreads, cores - 1);
}

} // namespace

EntryComposer::EntryComposer(AppendingFile& sheet, AppendingFile* key, Form form)
    : sheet_(sheet), key_(key), form_(form) {
    const std::size_t threads = ThreadsFor(key != nullptr);
    for (std::size_t n = 0; n < 2 * threads; ++n)
        free_.push_back(std::make_unique<Batch>());
    for (std::size_t n = 0; n < threads; ++n)
        threads_.emplace_back([this] { Compose(); });
}

EntryComposer::~EntryComposer() {
    {
        const std::lock_guard lock(mutex_);
        dropped_ = true;
    }
    Stop();
}

void EntryComposer::Stop() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

TaskState* EntryComposer::Next() {
    if (!filling_) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !free_.empty() || failed_; });
        if (failed_)
            return nullptr;
        filling_ = std::move(free_.back());
        free_.pop_back();
        filling_->size = 0;
    }
    // A record of an earlier batch is drawn over, so that its texts reuse their memory.
    if (filling_->size == filling_->entries.size())
        filling_->entries.emplace_back();
    return &filling_->entries[filling_->size].s;
}

bool EntryComposer::Add(int number) {
    filling_->entries[filling_->size++].number = number;
    if (filling_->size == kBatchSize)
        Hand();
    return !failed_;
}

void EntryComposer::Hand() {
    {
        const std::lock_guard lock(mutex_);
        filling_->order = handed_++;
        waiting_.push_back(std::move(filling_));
    }
    changed_.notify_all();
}

bool EntryComposer::Finish() {
    if (filling_ && filling_->size > 0)
        Hand();
    Stop();
    return !failed_;
}

void EntryComposer::ComposeBatch(Batch& batch, TaskEntryPieces& pieces,
                                 std::string& explanation) const {
    batch.sheetBytes.Clear();
    batch.keyBytes.Clear();
    for (std::size_t n = 0; n < batch.size; ++n) {
        Entry& entry = batch.entries[n];
        CompleteTask(entry.s, key_ ? &entry.trace : nullptr);
        AppendTaskEntry(batch.sheetBytes, entry.s, form_.entry, form_.withAnswers, pieces);
        if (!key_)
            continue;
        // The sheet's language, or Pascal, the first, for a sheet in all five.
        const std::optional<Explanation> e = entry.trace.Explain(entry.s, entry.s.langIndex);
        AppendKeyEntry(batch.keyBytes, entry.number, entry.s.expectedAnswer, e ? &*e : nullptr,
                       form_.entry, explanation);
    }
}

bool EntryComposer::WriteBatch(const Batch& batch) {
    // Each batch goes to its files as they are, a large chunk of its own.
    if (!sheet_.Write(batch.sheetBytes.View()))
        return false;
    if (key_ && !key_->Write(batch.keyBytes.View())) {
        keyFailed_ = true;
        return false;
    }
    return true;
}

void EntryComposer::Compose() {
    TaskEntryPieces pieces;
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
        ComposeBatch(*batch, pieces, explanation);
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return written_ == batch->order || failed_ || dropped_; });
            if (failed_ || dropped_)
                return;
        }
        // Only the thread whose turn it is writes; the others wait for written_.
        const bool written = WriteBatch(*batch);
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
