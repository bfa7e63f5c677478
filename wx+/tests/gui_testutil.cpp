#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kiv::test
{
bool waitUntilShown(wxWindow& window)
{
    return pumpEventsUntil([&] {
        const wxSize size = window.GetSize();
        return window.IsShownOnScreen() && size.x > 0 && size.y > 0;
    });
}

bool waitForFocus(wxWindow& window)
{
    window.SetFocus();
    return pumpEventsUntil([&] { return wxWindow::FindFocus() == &window; });
}

ModalScript::~ModalScript()
{
    for (const Entry& entry : entries_)
        ADD_FAILURE() << "no modal dialog came for the scripted answer to \"" << std::string(wxString(entry.titlePart).utf8_str()) << "\"";
}

void ModalScript::answer(std::wstring titlePart, int returnCode)
{
    answer(std::move(titlePart), [returnCode](wxDialog&) { return returnCode; });
}

void ModalScript::answer(std::wstring titlePart, std::function<int(wxDialog&)> handle)
{
    entries_.push_back({std::move(titlePart), std::move(handle)});
}

int ModalScript::Enter(wxDialog* dialog)
{
    const std::wstring title = dialog->GetTitle().ToStdWstring();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (title.find(it->titlePart) != std::wstring::npos)
        {
            const std::function<int(wxDialog&)> handle = std::move(it->handle);
            entries_.erase(it);
            answered_.push_back(title);
            return handle(*dialog);
        }
    return wxID_NONE; // not ours: the hooks registered earlier decide
}

namespace
{
constexpr int simulatedDragSteps = 5;

void settle()
{
    pumpEventsFor(std::chrono::milliseconds(30)); // the X server's round trip has no signal of its own
}

void pressModifiers(wxUIActionSimulator& sim, int modifiers, bool down)
{
    for (const auto& [flag, key] : {std::pair{wxMOD_CONTROL, WXK_CONTROL}, std::pair{wxMOD_SHIFT, WXK_SHIFT}, std::pair{wxMOD_ALT, WXK_ALT}})
        if (modifiers & flag)
            down ? sim.KeyDown(key) : sim.KeyUp(key);
}
}

void simulateClick(wxWindow& window, wxPoint clientPos, int button)
{
    wxUIActionSimulator sim;
    sim.MouseMove(window.ClientToScreen(clientPos));
    settle();
    sim.MouseClick(button);
    settle();
}

void simulateDrag(wxWindow& window, wxPoint from, wxPoint to, int modifiers)
{
    wxUIActionSimulator sim;
    pressModifiers(sim, modifiers, true);
    sim.MouseMove(window.ClientToScreen(from));
    settle();
    sim.MouseDown();
    settle();
    for (int step = 1; step <= simulatedDragSteps; ++step)
    {
        const wxPoint pos = from + (to - from) * step / simulatedDragSteps;
        sim.MouseMove(window.ClientToScreen(pos));
        settle();
    }
    sim.MouseUp();
    settle();
    pressModifiers(sim, modifiers, false);
    settle();
}

void simulateKey(int keyCode, int modifiers)
{
    wxUIActionSimulator sim;
    sim.Char(keyCode, modifiers);
    settle();
}

bool sendMouseEvent(wxWindow& window, wxEventType type, wxPoint clientPos, int modifiers)
{
    wxMouseEvent event(type);
    event.SetEventObject(&window);
    event.SetPosition(clientPos);
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetAltDown(modifiers & wxMOD_ALT);
    event.SetLeftDown(type == wxEVT_LEFT_DOWN || (type == wxEVT_MOTION && window.HasCapture()));
    return window.GetEventHandler()->ProcessEvent(event);
}

bool sendKeyDown(wxWindow& window, int keyCode, int modifiers)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.SetEventObject(&window);
    event.m_keyCode = keyCode;
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetAltDown(modifiers & wxMOD_ALT);
    return window.GetEventHandler()->ProcessEvent(event);
}

PrivateSessionBus::PrivateSessionBus()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    const char* tmp = std::getenv("TMPDIR");
    const std::string listen = std::string("--address=unix:tmpdir=") + (tmp ? tmp : "/tmp");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1", listen.c_str(), nullptr};
    const int rv = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rv != 0)
    {
        ::close(fds[0]);
        pid_ = -1;
        throw std::runtime_error("dbus-daemon cannot be started: " + std::string(std::strerror(rv)));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (char c = 0; std::chrono::steady_clock::now() < deadline;)
    {
        pollfd pfd{fds[0], POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        if (::read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        address_ += c;
    }
    ::close(fds[0]);
    if (address_.empty())
    {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("dbus-daemon reported no address");
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus()
{
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}
}
