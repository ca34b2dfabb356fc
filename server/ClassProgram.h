#pragma once

#include <string>
#include <vector>

namespace tiklar {

// tiklar-class with its arguments (without the program's name): the start,
// the database's checks and moves, the teacher's password, then the server
// until it is told to stop. Returns the exit code: 0 after a clean stop, 1
// when the data or the port cannot be used, 2 when the arguments are wrong,
// no password is set, a page names a value the server does not know, the
// data folder cannot be written, or the database cannot be reached or is of
// a newer program.
int RunClassProgram(const std::vector<std::string>& arguments);

// Overwrites, in the program's own argv, every password of a database URL
// with '*', so that the list of processes (/proc/PID/cmdline) shows none;
// call it once the arguments are copied.
void HideDatabasePasswords(int argc, char** argv);

} // namespace tiklar
