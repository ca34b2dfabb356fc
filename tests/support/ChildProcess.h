#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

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

// Starts body in a forked copy of the test program, which ends with the code it
// returns; gives the copy's process id (-1 when it could not start).
inline pid_t StartChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    return child;
}

// Kills the copy with SIGKILL once the delay has passed and waits for it; true
// when the kill ended it, false when it had ended by itself before.
inline bool KillAfter(pid_t child, std::chrono::microseconds delay) {
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace tiklar::testing
