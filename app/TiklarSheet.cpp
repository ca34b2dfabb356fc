#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <malloc.h>

#include "CodePageCheck.h"
#include "PdfSheet.h"
#include "RandomSource.h"
#include "SheetOptions.h"
#include "SheetStop.h"
#include "WriteSheet.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

void StopOnSignal(int signal) {
    tiklar::RequestSheetStop(signal);
}

// Ctrl+C, a kill or a closed terminal let the run take its unfinished copies
// away. The handler is reset at once, so that a second Ctrl+C ends the program
// there and then; the files are whole even so, only a copy is left behind.
void StopRunOnSignals() {
    struct sigaction action {};
    action.sa_handler = StopOnSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        // A signal ignored by whoever started the run (nohup, a background job)
        // stays ignored.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

// 0 when the run is done, 128 + the signal's number when a signal stopped it,
// 1 when a file could not be written; the reason goes to the error stream.
int ExitCode(const tiklar::SheetOutcome& outcome) {
    using Kind = tiklar::SheetOutcome::Kind;
    if (outcome.kind() != Kind::Done)
        Print(stderr, "tiklar-sheet: " + outcome.text() + "\n");
    switch (outcome.kind()) {
    case Kind::Done:
        return 0;
    case Kind::Stopped:
        return 128 + tiklar::SheetStopSignal();
    case Kind::Failed:
        break;
    }
    return 1;
}

// Qt's own notices (English, about the platform) are not for the teacher: the
// program says in Russian what went wrong.
void DropQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// The PDF needs fonts and a paint engine, so a GUI application, but never a
// display: it runs on servers as well.
int WritePdf(int argc, char** argv, const tiklar::SheetOptions& options, uint64_t seed) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(DropQtMessages);
    QGuiApplication application(argc, argv);
    tiklar::PdfSheetPages pages;
    const tiklar::SheetOutcome outcome = tiklar::WritePdfSheet(options, seed, pages);
    if (outcome.done())
        Print(stdout, tiklar::PdfSheetSummary(options, seed, pages));
    return ExitCode(outcome);
}

} // namespace

// tiklar-sheet: exit code 0 when the tasks were added, 1 when a file could not
// be written, 2 when the arguments are wrong, 128 + the signal's number when a
// signal stopped the run (130 for Ctrl+C).
int main(int argc, char** argv) {
    // The user's locale, as any command-line program takes it.
    std::setlocale(LC_ALL, "");
#ifdef SIGXFSZ
    // Past a file-size limit a write should fail and be reported, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The threads that compose the entries allocate and free many small texts:
    // heaps that grow and shrink by a page at a time cost more system time
    // than the texts themselves, so they grow by a few megabytes and keep them.
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    QStringList arguments;
    for (int at = 1; at < argc; ++at)
        arguments << QString::fromLocal8Bit(argv[at]);

    const tiklar::ParsedSheetOptions parsed = tiklar::ParseSheetOptions(arguments);
    if (parsed.helpWanted) {
        Print(stdout, tiklar::SheetHelpText());
        return 0;
    }
    if (!parsed.error.isEmpty()) {
        Print(stderr, "tiklar-sheet: " + parsed.error + "\nСправка: tiklar-sheet --help\n");
        return 2;
    }
    // Refused before either file is opened.
    if (const QString missing = tiklar::MissingCodePage(); !missing.isEmpty()) {
        Print(stderr, "tiklar-sheet: " + QString(missing).replace(u'\r', u'\n') + "\n");
        return 1;
    }
    // Without --seed the sheet starts as the trainer's draw does, from the time of day.
    const uint64_t seed = parsed.options.seed.value_or(tiklar::NanosecondsSinceMidnight());
    StopRunOnSignals();
    if (!parsed.options.pdfPath.isEmpty())
        return WritePdf(argc, argv, parsed.options, seed);
    const tiklar::SheetOutcome outcome = tiklar::WriteSheet(parsed.options, seed);
    if (outcome.done())
        Print(stdout, tiklar::SheetSummary(parsed.options, seed));
    return ExitCode(outcome);
}
