#pragma once

#include <poll.h>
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

// Word from a forked copy that it has got somewhere: the copy sends it, the
// test waits for it with a deadline instead of guessing how long that takes.
class ChildSignal {
public:
    ChildSignal() {
        if (::pipe(ends_) != 0)
            ends_[0] = ends_[1] = -1;
    }
    ~ChildSignal() {
        for (const int end : ends_)
            if (end >= 0)
                ::close(end);
    }
    ChildSignal(const ChildSignal&) = delete;
    ChildSignal& operator=(const ChildSignal&) = delete;

    void Send() const { [[maybe_unused]] const auto sent = ::write(ends_[1], "!", 1); }
    // True once the copy has sent it, false when the deadline passed first.
    bool Received(std::chrono::milliseconds deadline) const {
        pollfd ready{ends_[0], POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(deadline.count())) == 1;
    }

private:
    int ends_[2];
};

// A writer's step callback for a forked copy: at the step held it tells the
// test and holds on a while, so that another writer runs in the meantime.
template <typename Step> auto HoldingAt(Step held, const ChildSignal& holding) {
    return [held, &holding](Step step) {
        if (step == held) {
            holding.Send();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        return true;
    };
}

} // namespace tiklar::testing
