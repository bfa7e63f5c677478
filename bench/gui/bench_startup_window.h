// The start of a desktop program seen from outside it, on an X display the bench owns: from the
// program's spawn to its first idle, which is the moment its window is mapped and the program has
// answered two _NET_WM_PING messages sent to that window, the second on the first's answer. Answers
// come from the program's event loop: the first once the start-up work before the loop's first turn
// is done, the second once the idle work after that turn is done too (the toolkit handles window
// events before idle ones). No hook in the program is needed, and a peer program is measured by the
// very same means. The window is the first one the
// window manager lists (_NET_CLIENT_LIST) whose _NET_WM_PID is the child's.
// Errors throw std::runtime_error naming the program and the cause (it could not start, it ended
// before its window appeared, nothing within the time limit); the child is ended in every case.
#pragma once

#include "bench/gui/bench_installation.h"

#include <string>

namespace mwbench
{
class StartWatch
{
public:
    explicit StartWatch(const std::string& displayName); // throws std::runtime_error
    ~StartWatch();
    StartWatch(const StartWatch&) = delete;
    StartWatch& operator=(const StartWatch&) = delete;

    struct FirstIdle
    {
        double seconds = 0; // from the spawn
        std::string windowTitle; // _NET_WM_NAME of the window: which window it was
    };
    // The program is ended (SIGTERM, SIGKILL after 10 s) before this returns.
    FirstIdle measureFirstIdle(const ProgramLaunch& launch);

private:
    struct Xlib;
    Xlib* x_;
};
}
