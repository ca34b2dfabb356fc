#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AppendingFile.h"
#include "Explanation.h"
#include "TaskEntryText.h"

namespace tiklar {

// Composes a run's key on a thread of its own while the run draws the next
// tasks and writes the sheet: the key's text costs more than the task itself.
// Tasks are handed over in batches, and only a few batches may wait, so the
// memory stays flat however many tasks the run draws. The key's entries keep
// the order they were handed over in.
class KeyComposer {
public:
    KeyComposer(AppendingFile& key, EntryForm form);
    KeyComposer(const KeyComposer&) = delete;
    KeyComposer& operator=(const KeyComposer&) = delete;
    // Drops what still waits, for a run that ends early.
    ~KeyComposer();

    // Task number, its answer and its explanation, if there is one. False once
    // the key could not be written; the key's errorText() says why.
    bool Add(int number, const std::string& expectedAnswer, std::optional<Explanation> e);
    // Waits until every task handed over is in the key; false when a write failed.
    bool Finish();

private:
    struct Entry {
        int number;
        std::string expectedAnswer;
        std::optional<Explanation> e;
    };
    using Batch = std::vector<Entry>;

    void Hand(Batch batch);
    void Compose();

    AppendingFile& key_;
    const EntryForm form_;
    Batch filling_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> waiting_;
    bool closed_ = false;
    bool failed_ = false;
    std::thread thread_;
};

} // namespace tiklar
