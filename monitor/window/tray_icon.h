// Nightwatcher's presence while it monitors: an icon in the desktop's notification area (a
// StatusNotifierItem) with the picture "start_nwt", the status as tool tip, a left click and a menu of
// the mode's entries. Without a notification area (or when it goes away) a small status window with
// the same picture, text and entries takes the icon's place, so the program can always be reached.
// Menu entries and clicks only set request flags; whoever runs the monitor reads them. In the error
// mode the picture flashes between the normal and the dimmed (grey, brightness 160) one on a 500 ms timer. GUI thread only;
// nothing throws.
//
//   TrayIcon tray(L"Weekly", kiv::guiEventLoop());
//   tray.setMode(TrayMode::waiting, "/media/usb") => dimmed picture,
//       tool tip "Nightwatcher – Weekly\nWaiting until directory is available: \"/media/usb\""
#pragma once

#include "monitor/window/tray_texts.h"

#include "kiv/gui_task_queue.h"
#include "kiv/status_notifier_item.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <memory>
#include <set>
#include <string>

namespace nwt
{
inline constexpr int TRAY_FLASH_INTERVAL_MS = 500;

// The icon's stand-in: picture, status text and one button per menu entry (the close box asks what a
// left click asks). Owned by the TrayIcon, which destroys it.
class TrayStatusWindow : public wxFrame
{
public:
    explicit TrayStatusWindow(std::function<void(TrayRequest)> onRequest);
    void show(const wxImage& image, const std::wstring& toolTip, TrayMode mode);

    wxStaticBitmap* bitmapStatus;
    wxStaticText* textStatus;
    std::vector<wxButton*> entryButtons; // in menu order, separators left out

private:
    const std::function<void(TrayRequest)> onRequest_;
    TrayMode shownMode_ = TrayMode::active;
    bool built_ = false;
};

class TrayIcon
{
public:
    TrayIcon(const std::wstring& jobName, kiv::GuiEventLoop& eventLoop);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    void setMode(TrayMode mode, const kiv::PathString& folderWaitedFor);
    TrayMode mode() const { return mode_; }

    bool requested(TrayRequest request); // also moves to the status window once the notification area went
    void clearShowErrorRequest() { requests_.erase(TrayRequest::showError); }

    // Exactly one of them is there.
    kiv::StatusNotifierItem* notificationItem() { return item_.get(); }
    TrayStatusWindow* statusWindow() { return statusWindow_; }

    const std::wstring& toolTip() const { return toolTip_; }
    const wxImage& shownImage() const { return shownImage_; }

private:
    void setTrayIcon(const wxImage& image, const std::wstring& statusText);
    void request(TrayRequest request);
    void moveToStatusWindowIfHostWent();

    const std::wstring jobName_;
    const wxImage baseImage_;
    const wxImage dimmedImage_;
    TrayMode mode_ = TrayMode::active;
    kiv::PathString folderWaitedFor_;
    std::set<TrayRequest> requests_;
    bool flash_ = false;
    bool hostGone_ = false;
    std::wstring toolTip_;
    wxImage shownImage_;
    std::unique_ptr<kiv::StatusNotifierItem> item_;
    TrayStatusWindow* statusWindow_ = nullptr;
    std::unique_ptr<kiv::GuiTimer> flashTimer_;
};
}
