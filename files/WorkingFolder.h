#pragma once

#include <QString>

namespace tiklar {

// The trainer's files live in the current directory: the folder the terminal
// was in, or the home folder when started from the desktop's menu. Messages
// name it by its full path, since the user may not know which it is: "в папке",
// then the path in quotes on lines of its own, broken only after a separator;
// "в текущей папке" when the path cannot be found. Either ends with what
// separates it from the next word.
QString InWorkingFolder();

} // namespace tiklar
