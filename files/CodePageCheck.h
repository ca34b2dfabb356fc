#pragma once

#include <QString>

#include "MessageBoxes.h"

namespace tiklar {

// Every text file the trainer and tiklar-sheet write is in this code page.
inline constexpr const char* kFileCodePage = "windows-1251";

// Empty when Qt can write text in the code page. Otherwise a Russian message
// (lines separated by CR) saying that the program stops without writing
// anything. The files are written by the trainer's own encoder
// (Windows1251.h), whose bytes the tests check against Qt's; this check at
// start stays as the cross-check that Qt's encoder is there to compare with.
// The code page is a parameter so that tests can name one that is missing;
// the message always speaks of Windows-1251.
QString MissingCodePage(const char* codePage = kFileCodePage);

// The trainer's check at start: false, after showing the message in a box,
// when the code page is missing.
bool CodePageAvailable(MessageBoxes& boxes, const char* codePage = kFileCodePage);

} // namespace tiklar
