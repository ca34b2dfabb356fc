#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "AimedDraw.h"
#include "FileNames.h"

namespace tiklar {

inline constexpr int kSheetMaxTasks = 100000;
inline constexpr int kSheetMaxVariants = 1000;
inline constexpr int kSheetMaxTitle = 200; // characters of --title

// The heading of every variant of a PDF sheet unless --title gives another.
inline constexpr const char* kDefaultSheetTitle = "ЕГЭ по информатике. Обработка массива";

// What one run of tiklar-sheet is asked to do.
struct SheetOptions {
    int taskCount = 0;
    std::optional<int> language; // langIndex of a one-language sheet; empty: all five
    bool withAnswers = false;
    std::optional<uint64_t> seed; // empty: seeded from the time of day
    // The weights of an aimed draw (AimText) for the PDF's tasks; empty: the
    // ordinary draw.
    std::string aim;
    QString sheetPath = QString::fromUtf8(kTasksFileName); // the trainer's own tasks file
    QString keyPath;                                       // empty: no key
    // A print-ready PDF instead of the tasks file: variants of taskCount tasks
    // each, then, with pdfKey, the key pages.
    QString pdfPath; // empty: the tasks file is appended to
    int variants = 1;
    QString title = QString::fromUtf8(kDefaultSheetTitle);
    bool pdfKey = false;
    QString keyPdfPath;  // the key in a PDF of its own; empty: none, or pdfKey
    bool duplex = false; // every variant and the key on an even number of pages
    // The tasks of this tasks file, in its order, instead of new ones; then
    // taskCount is 0 and the file says how many there are.
    QString fromPath;
    // --families: only tasks of these families; --weights: the weights of
    // this history of answers (the trainer's or the page's file).
    std::vector<int> families;
    QString weightsPath;
    // The draw aimed by those two; empty without them, and then every task
    // is drawn exactly as without these options.
    std::optional<DrawWeights> aimedBy;

    bool WantsPdfKey() const { return pdfKey || !keyPdfPath.isEmpty(); }
};

// The command line read: either the options, or that help was asked for, or a
// Russian text saying what is wrong with the arguments.
struct ParsedSheetOptions {
    SheetOptions options;
    bool helpWanted = false;
    QString error;
};

// arguments without the program name.
ParsedSheetOptions ParseSheetOptions(const QStringList& arguments);

// The Russian usage text printed by --help.
QString SheetHelpText();

} // namespace tiklar
