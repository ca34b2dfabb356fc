#pragma once

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "Explanation.h"
#include "PdfBlock.h"
#include "PdfFonts.h"
#include "PdfPages.h"
#include "PrintedTask.h"
#include "SheetOptions.h"
#include "TaskEntryReading.h"
#include "VariantDraw.h"

namespace tiklar {

// Lays the variants out on the sheet's pages and the key on its own: the
// sheet's, or those of the key's file. New tasks come from one sequence
// started with seed; with entries, the variants hold those tasks instead.
// failed says when a file could no longer take the bytes.
class SheetComposer {
public:
    SheetComposer(const SheetOptions& options, uint64_t seed,
                  const std::vector<ReadTaskEntry>& entries, const PdfFonts& fonts, PdfPages& sheet,
                  PdfPages& key, std::function<bool()> failed)
        : options_(options), seed_(seed), entries_(entries), fonts_(fonts), sheet_(sheet),
          key_(key), failed_(std::move(failed)) {}

    // False when a file could not take the bytes or a stop was asked for.
    bool Compose();

    int tasks() const { return tasks_; }
    int keyStart() const { return keyStart_; }

private:
    // A full disk or Ctrl+C shows between two tasks rather than after the last page.
    bool Interrupted() const;

    VariantDraw NewDraw() const;
    uint8_t Language() const { return static_cast<uint8_t>(options_.language.value_or(0)); }

    static PdfBlock NewBlock(PdfPages& pages) { return PdfBlock(pages.device(), pages.width()); }

    static void Put(PdfPages& pages, PdfBlock block);

    // The monospace font for rows of widest characters in width device units.
    QFont Mono(qreal maxPoints, const PdfPages& pages, qreal width, int widest) const;

    using NextTask = std::function<PrintedTask()>;

    // One variant of count tasks, each given by next. A variant of many tasks
    // is laid out once to count its pages, its tasks given by rehearse, then
    // drawn as it goes, so that its pages are not kept in memory.
    bool Variant(int variant, int count, const NextTask& next, const NextTask& rehearse);

    bool VariantPages(int variant, int count, const NextTask& next);

    bool NewTasks(std::vector<std::vector<QString>>& answers);

    // The file's tasks in its order, as evenly over the variants as they go;
    // the first variants take one more where they do not go evenly.
    bool FileTasks(std::vector<std::vector<QString>>& answers);

    PdfBlock VariantHeading(int variant);

    PdfBlock Task(int number, const PrintedTask& task);

    // The listings in pairs side by side, in the order of the languages, each
    // pair's columns apart by a gutter that no row enters.
    void AllLanguages(PdfBlock& block, const std::vector<PrintedListing>& listings);

    bool Key(const std::vector<std::vector<QString>>& answers);

    PdfBlock KeyHeading(const std::vector<std::vector<QString>>& answers);

    // What was drawn, and how to draw it again.
    void SeedLines(PdfBlock& block);

    void FileLines(PdfBlock& block, const std::vector<std::vector<QString>>& answers);

    QString RepeatCommand() const;

    PdfBlock Explained(int variant, int number, const TaskState& s, const ExplanationTrace& trace);

    const SheetOptions& options_;
    uint64_t seed_;
    const std::vector<ReadTaskEntry>& entries_;
    const PdfFonts& fonts_;
    PdfPages& sheet_;
    PdfPages& key_;
    std::function<bool()> failed_;
    int tasks_ = 0;
    int keyStart_ = 0;
};

} // namespace tiklar
