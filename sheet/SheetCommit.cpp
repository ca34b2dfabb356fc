/*
 * Ends a run by moving the finished copies into place or dropping them, and words the outcome by
 * whether a stop was asked for.
 */
#include "SheetCommit.h"

#include "SheetStop.h"

namespace tiklar {

namespace {

bool StopAsked() {
    return SheetStopSignal() != 0;
}

} // namespace

SheetOutcome SheetCommit::TakeBack(const QString& reason) {
    sheet_.Abandon();
    if (key_)
        key_->Abandon();
    if (StopAsked())
        return SheetOutcome::Stopped("Работа прервана." + nothingWritten_);
    return SheetOutcome::Failed(reason + nothingWritten_);
}

SheetOutcome SheetCommit::PutInPlace(const QString& keyAlone) {
    if (StopAsked())
        return TakeBack(QString());
    // Until this step succeeds both files are still the old ones, so TakeBack can end the run.
    if (key_ && !key_->PutInPlace())
        return TakeBack(*key_);
    if (sheet_.PutInPlace())
        return SheetOutcome::Done();
    if (!key_)
        return TakeBack(sheet_);
    // The key has already taken its place, so only the sheet's copy is dropped.
    sheet_.Abandon();
    const QString text = sheet_.errorText() + keyAlone;
    return StopAsked() ? SheetOutcome::Stopped(text) : SheetOutcome::Failed(text);
}

} // namespace tiklar
