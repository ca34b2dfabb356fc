/*
 * Wraps a replacement hook in one that also tells the user, a single time, why the run is waiting.
 */
#include "WaitNote.h"

#include <cstdio>
#include <memory>

namespace tiklar {

ReplacementHook TellingOfTheWait(const QString& path, ReplacementHook steps) {
    // Copies of the returned hook share this flag, so the note still appears once; the pointer
    // also lets the const lambda set it.
    auto told = std::make_shared<bool>(false);
    return [path, steps = std::move(steps), told](ReplacementStep step) {
        if (step == ReplacementStep::WaitingForWriter && !*told) {
            *told = true;
            const QString note = "tiklar-sheet: Файл \"" + path +
                                 "\" сейчас записывает другой запуск программы; этот запуск "
                                 "подождёт, пока тот закончит (прервать: Ctrl+C).\n";
            std::fputs(note.toLocal8Bit().constData(), stderr);
            std::fflush(stderr);
        }
        // Without steps the replacement goes on; otherwise the answer of steps decides.
        return !steps || steps(step);
    };
}

} // namespace tiklar
