#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tiklar::testing {

// Runs body in a forked copy of the test program, which ends with the code it
// returns, and gives that code back (-1 when the copy did not end normally).
// What the copy does to the process, such as dying or lowering its limits,
// leaves the test itself alone.
inline int RunInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace tiklar::testing
