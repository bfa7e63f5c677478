// The notification-area icon that stands in for the synchronisation progress window while that window
// is hidden: the run's progress painted into the picture "start_sync", the window's status as tool
// tip, and a left click or the menu entry "&Restore" asking the window back. On this desktop the icon
// is a StatusNotifierItem on the session bus, shown by the desktop's notification area (its host).
//
// For the window: minimise to the notification area only while available() holds, else only
// minimise (a hidden window without an icon could not be reached again, not even for Pause or Stop),
// also for a run that starts minimised. While the icon lives, hostGone tells that the notification
// area went away (or refused the icon): restore the window then as for requestResume. Both call-backs
// run from the event loop after the event that caused them, never inside a call of this class (so they
// may destroy the icon), and never after its destructor. GUI thread only; nothing throws.
//
//   MwrTrayIcon tray([&] { restore(); }, [&] { restore(); });
//   tray.setProgress(0.4); tray.setToolTip(L"Synchronizing... 40%");
#pragma once

#include "kiv/status_notifier_item.h"
#include "ui/progress/progress_icon.h"
#include "wx+/image_tools.h"

#include <functional>
#include <memory>
#include <string>

namespace mrq
{
class MwrTrayIcon
{
public:
    // Whether an icon would be shown now: a notification area on the session bus with its host.
    static bool available();

    explicit MwrTrayIcon(std::function<void()> requestResume, std::function<void()> hostGone = {});
    ~MwrTrayIcon();
    MwrTrayIcon(const MwrTrayIcon&) = delete;
    MwrTrayIcon& operator=(const MwrTrayIcon&) = delete;

    void setToolTip(const std::wstring& text);
    // fraction in 0 .. 1; the picture is sent again only when its done pixel count changes.
    void setProgress(double fraction);

private:
    struct CallBacks;
    // Later from the event loop, and only while the owner still holds the call-backs.
    static void postCall(const std::weak_ptr<CallBacks>& callBacks, std::function<void()> CallBacks::* which);
    void showIcon();

    std::shared_ptr<CallBacks> callBacks_; // emptied by the destructor: late events find nothing to call
    std::unique_ptr<kiv::StatusNotifierItem> item_; // none when the notification area refused it
    ProgressIcon progressIcon_;
    wxImage shownImage_;
    std::wstring activeToolTip_ = L"Mirrorwright";
    double activeFraction_ = 1.0;
};

using kiv::toIconPixmap;
}
