#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AppendingFile.h"
#include "Explanation.h"
#include "TaskEntryText.h"
#include "TaskState.h"

namespace tiklar {

// Composes a run's key on threads of their own while the run draws the next
// tasks and writes the sheet: a task's explanation costs more than the task.
// Tasks are handed over in batches, each batch composed whole by one thread
// and written in the order the tasks were drawn. The batches are few and
// reused, so the memory stays flat however many tasks the run draws.
class KeyComposer {
public:
    KeyComposer(AppendingFile& key, EntryForm form);
    KeyComposer(const KeyComposer&) = delete;
    KeyComposer& operator=(const KeyComposer&) = delete;
    // Drops what is not yet written, for a run that ends early.
    ~KeyComposer();

    // Task number as its run left s and trace. False once the key could not be
    // written; the key's errorText() says why.
    bool Add(int number, const TaskState& s, const ExplanationTrace& trace);
    // Waits until every task handed over is in the key; false when a write failed.
    bool Finish();

private:
    struct Entry {
        int number = 0;
        TaskState s;
        ExplanationTrace trace;
    };
    struct Batch {
        std::vector<Entry> entries; // the first `size` hold tasks; the rest wait to be reused
        std::size_t size = 0;
        std::size_t order = 0; // batches are written in this order
        std::string bytes;
    };

    void Hand();
    void Compose();
    void Stop();

    AppendingFile& key_;
    const EntryForm form_;
    std::unique_ptr<Batch> filling_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Batch>> free_;
    std::deque<std::unique_ptr<Batch>> waiting_;
    std::size_t handed_ = 0;
    std::size_t written_ = 0;
    bool closed_ = false;
    bool dropped_ = false;
    std::atomic<bool> failed_ = false;
    std::vector<std::thread> threads_;
};

} // namespace tiklar
