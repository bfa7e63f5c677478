// An X display of the process's own for windows that must not reach the user's screen (the window
// tests, shots rendered without a desktop): Xvfb picks a free display number (-displayfd), 1600x1200
// at 24 bits and 96 dpi, no TCP, with openbox managing its windows so that focus and placement work as
// on a desktop (another screen size where a test needs one). Starting it sets DISPLAY and the GTK environment (X11 back end, the given theme,
// classic scrollbars, settings in memory, no accessibility bus); it must happen before GTK starts.
// The servers end with the object, and with the process when it ends without destroying the object
// (a crash, a kill). The constructor throws SysError naming the program that failed.
//
//   PrivateDisplay display(L"Adwaita:dark")  => DISPLAY=":<n>", GTK_THEME=Adwaita:dark
#pragma once

#include "kiv/child_watchdog.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace kiv
{
struct ScreenSize
{
    int width = 1600;
    int height = 1200;
};

class PrivateDisplay
{
public:
    explicit PrivateDisplay(const std::string& gtkTheme, ScreenSize screen = {});
    ~PrivateDisplay();

    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const std::string& displayName() const { return displayName_; }
    // -1 once ended.
    pid_t serverPid() const { return xvfbPid_; }
    pid_t windowManagerPid() const { return openboxPid_; }

private:
    void stop();

    pid_t xvfbPid_ = -1;
    pid_t openboxPid_ = -1;
    std::optional<ChildWatchdog> xvfbTie_;
    std::optional<ChildWatchdog> openboxTie_;
    std::string displayName_;
};
}
