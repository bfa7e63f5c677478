// A notification-area icon on the session bus: an org.kde.StatusNotifierItem with the picture as
// IconPixmap, a tool tip, a left click (Activate) and a context menu of one or more entries served over
// com.canonical.dbusmenu, registered with the desktop's org.kde.StatusNotifierWatcher. The bus is
// read on the GUI thread from a timer of the given event loop, so the handlers run there, inside
// that timer's event: a handler must not destroy the item (post what does to the event loop).
// The constructor throws SysError (no session bus, no watcher, registration refused); setters never
// throw (a failed signal only leaves the host with the older picture). After destruction the item
// is gone from the bus and nothing calls a handler.
//
//   statusNotifierHostAvailable()  => false without a watcher, or with a watcher but no host
//   menu entry "&Restore"          => the host shows "_Restore" (its mnemonic form)
#pragma once

#include "kiv/gui_task_queue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiv
{
// Pixels as the protocol carries them: per pixel A, R, G, B bytes (ARGB32 in network byte order),
// rows top to bottom.
struct IconPixmap
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> argb;

    bool operator==(const IconPixmap&) const = default;
};

// Whether the session bus has a watcher with a host registered, that is whether an item would be
// shown; false on any failure.
bool statusNotifierHostAvailable();

class StatusNotifierItem
{
public:
    struct Handlers
    {
        std::function<void()> activate;         // a left click
        std::function<void()> menuEntryChosen;  // the menu's first (or one) entry
        std::function<void()> hostGone;         // the watcher went, or its last host; called once
        std::function<void(size_t index)> menuEntryChosenAt; // any entry, by its place in the list
    };

    // id: the program's name for hosts that sort or hide items; menuEntry with "&" before its mnemonic.
    StatusNotifierItem(GuiEventLoop& eventLoop, const std::string& id, const std::wstring& title, const std::wstring& menuEntry,
                       Handlers handlers);
    ~StatusNotifierItem();
    // A menu of several entries; an empty entry is a separator.
    StatusNotifierItem(GuiEventLoop& eventLoop, const std::string& id, const std::wstring& title, const std::vector<std::wstring>& menuEntries,
                       Handlers handlers);
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // NewIcon is signalled only when the pixels differ from the shown ones.
    void setIcon(const IconPixmap& icon);
    void setToolTip(const std::wstring& text);
    // The host is told (LayoutUpdated) only when the entries differ from the shown ones.
    void setMenuEntries(const std::vector<std::wstring>& menuEntries);

    // The item's name on the bus ("org.kde.StatusNotifierItem-<pid>-<n>").
    const std::string& busName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
}
