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
#include "ByteBuffer.h"
#include "Explanation.h"
#include "TaskEntryText.h"
#include "TaskState.h"

namespace tiklar {

// Completes a run's tasks and composes their entries, and their key when there
// is one, on threads of their own while the run draws the next tasks: drawing
// is the one step that must go in turn (all tasks come from one sequence), and
// it is the cheapest. Tasks are handed over in batches, each batch composed
// whole by one thread and written in the order the tasks were drawn. The
// batches are few and reused, so the memory stays flat however many tasks the
// run draws.
class EntryComposer {
public:
    struct Form {
        EntryForm entry;
        bool withAnswers;
    };
    // key may be null: the run writes no key.
    EntryComposer(AppendingFile& sheet, AppendingFile* key, Form form);
    EntryComposer(const EntryComposer&) = delete;
    EntryComposer& operator=(const EntryComposer&) = delete;
    // Drops what is not yet written, for a run that ends early.
    ~EntryComposer();

    // The record the run draws its next task into (DrawTask only); the task is
    // completed in that record, with the trace of its run, and neither is ever
    // copied. Null once a file could not be written.
    TaskState* Next();
    // The task drawn into the record that Next() gave is task number. False
    // once a file could not be written.
    bool Add(int number);
    // Waits until every task handed over is written; false when a write failed.
    bool Finish();

    // Which file failed, once one has.
    bool keyFailed() const { return keyFailed_; }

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
        ByteBuffer sheetBytes;
        ByteBuffer keyBytes;
    };

    void Hand();
    void Compose();
    void ComposeBatch(Batch& batch, TaskEntryPieces& pieces, std::string& explanation) const;
    bool WriteBatch(const Batch& batch);
    void Stop();

    AppendingFile& sheet_;
    AppendingFile* key_;
    const Form form_;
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
    std::atomic<bool> keyFailed_ = false;
    std::vector<std::thread> threads_;
};

} // namespace tiklar
