// Windows of another process driven through the X server alone, as a user's keyboard would, with or
// without a window manager: an X server of the test's own without one, a window found by its title
// once the server shows it, and a key pressed into that window after the server gave it the focus.
// Every wait is bounded (a minute: a loaded machine is slow, not stuck) and says why it failed, so a
// step that cannot be made fails the test instead of leaving a child waiting for a key.
//
//   title shown by a mapped window      => its id            unmapped, or not yet there => waits
//   pressKey(window, "Escape")          => focus on window, then the key's press and release
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

struct _XDisplay;

namespace kiv::test
{
// Xvfb on a display number it picks (-displayfd), 1024x768, no TCP and no window manager; ended
// (SIGTERM, reaped) with the object.
class BareXServer
{
public:
    BareXServer();
    ~BareXServer();
    BareXServer(const BareXServer&) = delete;
    BareXServer& operator=(const BareXServer&) = delete;

    const std::string& name() const { return name_; } // ":<n>"; empty when no server started

private:
    pid_t pid_ = -1;
    std::string name_;
};

using XWindowId = unsigned long;

inline constexpr std::chrono::seconds X_STEP_TIME_LIMIT{60};

// A connection of the test's own to a display; while one is open, X errors (a window that went away
// while it was looked at) are ignored. One at a time.
class XClient
{
public:
    explicit XClient(const std::string& displayName);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return display_ != nullptr; }

    // A viewable window at any depth below the root whose title (_NET_WM_NAME, else WM_NAME) is title.
    std::optional<XWindowId> findShownWindow(const std::string& title);
    // The same, waiting up to X_STEP_TIME_LIMIT while keepWaiting (when given) says so.
    std::optional<XWindowId> waitForShownWindow(const std::string& title, const std::function<bool()>& keepWaiting = {});

    // keyName as X names keys ("Escape", "Return"); through XTest once the window has the focus.
    testing::AssertionResult pressKey(XWindowId window, const std::string& keyName);

private:
    _XDisplay* display_ = nullptr;
};
}
