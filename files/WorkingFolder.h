#pragma once

#include <QString>

namespace tiklar {

// The trainer's files live in the current directory: the folder the terminal
// was in, or the home folder when started from the desktop's menu. Messages
// name it by its full path, as "в папке "/home/ученик"", since the user may
// not know which it is; "в текущей папке" when the path cannot be found.
QString InWorkingFolder();

} // namespace tiklar
