#pragma once

#include <QString>

#include "FileReplacement.h"

namespace tiklar {

// The trainer's files live in the current directory: the folder the terminal
// was in, or the home folder when started from the desktop's menu. Messages
// name it by its full path, since the user may not know which it is: "в папке",
// then the path in quotes on lines of its own, broken only after a separator;
// "в текущей папке" when the path cannot be found. Either ends with what
// separates it from the next word.
QString InWorkingFolder();

// The trainer remembers its working folder at start. Should that folder be
// removed while it runs and a folder be made again under the same path (a
// class's folder cleaned and set up anew), FindWorkingFolderAgain makes the new
// one current, so that the files go where the user looks for them; while the
// folder is simply gone, nothing changes. An empty path forgets the folder.
void RememberWorkingFolder(const QString& path);
void FindWorkingFolderAgain();

// The last sentence of a message about a file that was not replaced: what was
// in the way, or else that the folder must take new files and the disk have room.
QString WhatToCheck(const ReplacementResult& failed);

} // namespace tiklar
