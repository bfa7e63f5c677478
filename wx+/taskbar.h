// Progress and a state colour on the program's dock entry while a comparison or synchronisation runs,
// and a warning or error flag from a popup over it. Several Taskbar objects may address one window at
// once; each one puts back, when it goes, what the window showed before it came, so that closing a
// popup gives the progress window's display back. On Linux the display is the LauncherEntry "Update"
// signal on the session bus, which docks (Dash to Dock, Plank, KDE's task manager) show for the
// desktop entry named by desktopAppId. The constructor throws TaskbarNotAvailable (no window, no
// session bus); updates never throw: a failed one leaves the remembered display as it was and is
// written to standard error in debug builds only. GUI thread only.
//
//   setProgress(0.5)  => 500,000 of 1,000,000        setProgress(7) => 1,000,000      setProgress(NaN) => 0
//   setStatus(warning) => the state of paused
#pragma once

#include <wx/window.h>

#include <cstdint>
#include <memory>

namespace kiv
{
// The program's desktop entry (Tobrin.Mirrorwright.desktop), also its application id at start-up.
inline constexpr char desktopAppId[] = "Tobrin.Mirrorwright";
inline constexpr char launcherEntryAppUri[] = "application://Tobrin.Mirrorwright.desktop";

class TaskbarNotAvailable
{
};

// The states of a taskbar button, with the values the platform's progress states have elsewhere.
enum class TaskbarState : int32_t
{
    noProgress = 0,
    indeterminate = 1,
    normal = 2,
    error = 4,
    paused = 8,
};

// Where a taskbar display goes; every call may throw SysError.
class TaskbarBackEnd
{
public:
    virtual ~TaskbarBackEnd() = default;
    virtual void setProgressValue(uint64_t completed, uint64_t total) = 0;
    virtual void setProgressState(TaskbarState state) = 0;
};

// The LauncherEntry signal on the session bus (DBUS_SESSION_BUS_ADDRESS); throws SysError when there
// is no bus. The dock shows no progress for noProgress and indeterminate (it has no moving bar), and
// the entry as urgent for error and paused.
std::shared_ptr<TaskbarBackEnd> makeLauncherEntryBackEnd();

class Taskbar
{
public:
    enum class Status
    {
        normal = 0,
        indeterminate = 1,
        paused = 2,
        error = 3,
        warning = 4,
    };

    // The session bus's dock entry; the back end is opened once per process.
    explicit Taskbar(const wxWindow* window);
    Taskbar(const wxWindow* window, std::shared_ptr<TaskbarBackEnd> backEnd);
    ~Taskbar();

    Taskbar(const Taskbar&) = delete;
    Taskbar& operator=(const Taskbar&) = delete;

    void setStatus(Status status);
    // Clamped to 0 .. 1 (NaN as 0) before it is sent or remembered.
    void setProgress(double fraction);
    void setState(TaskbarState state);

private:
    struct Display
    {
        TaskbarState state = TaskbarState::noProgress;
        double fraction = 0;
    };
    static Display& displayOf(const wxWindow* root);

    Display previous_;
    const wxWindow* root_;
    std::shared_ptr<TaskbarBackEnd> backEnd_;
};
}
