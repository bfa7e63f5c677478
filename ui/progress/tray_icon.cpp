/*
 * Turns progress and tool-tip changes into updates of a status notifier item, and the item's
 * events into calls on the GUI event loop. The setters store their value and call showIcon, which
 * pushes picture and text to the item if there is one. Events hold only a weak reference to the
 * call-backs, which the icon owns; once the icon is gone, a queued event does nothing.
 */
#include "ui/progress/tray_icon.h"

#include "kiv/i18n.h"
#include "kiv/sys_error.h"
#include "wx+/gui_event_loop.h"
#include "wx+/image_resources.h"

#include <wx/app.h>

namespace mrq
{
struct MwrTrayIcon::CallBacks
{
    std::function<void()> requestResume;
    std::function<void()> hostGone;
};

void MwrTrayIcon::postCall(const std::weak_ptr<CallBacks>& callBacks, std::function<void()> CallBacks::* which)
{
    if (!wxTheApp)
        return;
    wxTheApp->CallAfter([callBacks, which] {
        // The lock is taken when the queued call runs, not when it is queued, and it keeps the
        // functions alive even if the call destroys the icon. An empty hostGone, the default, is
        // skipped.
        if (const std::shared_ptr<CallBacks> alive = callBacks.lock())
            if (const std::function<void()>& call = (*alive).*which)
                call();
    });
}

bool MwrTrayIcon::available()
{
    return kiv::statusNotifierHostAvailable();
}

MwrTrayIcon::MwrTrayIcon(std::function<void()> requestResume, std::function<void()> hostGone) :
    callBacks_(std::make_shared<CallBacks>(CallBacks{std::move(requestResume), std::move(hostGone)})),
    progressIcon_(kiv::loadImage("start_sync", kiv::scaleByDpi(16)))
{
    const std::weak_ptr<CallBacks> callBacks = callBacks_;
    try
    {
        item_ = std::make_unique<kiv::StatusNotifierItem>(
            kiv::guiEventLoop(), "Mirrorwright", L"Mirrorwright", kiv::translate(L"&Restore"),
            kiv::StatusNotifierItem::Handlers{[callBacks] { postCall(callBacks, &CallBacks::requestResume); },
                                              [callBacks] { postCall(callBacks, &CallBacks::requestResume); },
                                              [callBacks] { postCall(callBacks, &CallBacks::hostGone); }});
    }
    catch (const kiv::SysError&)
    {
        postCall(callBacks, &CallBacks::hostGone); // nowhere to be shown: the window must not stay hidden
    }
    showIcon();
}

MwrTrayIcon::~MwrTrayIcon()
{
    callBacks_.reset();
}

void MwrTrayIcon::setToolTip(const std::wstring& text)
{
    activeToolTip_ = text;
    showIcon();
}

void MwrTrayIcon::setProgress(double fraction)
{
    activeFraction_ = fraction;
    showIcon();
}

void MwrTrayIcon::showIcon()
{
    if (!item_)
        return;
    const wxImage image = progressIcon_.paintProgressIntoIcon(activeFraction_);
    // IsSameAs compares the shared image data, not the pixels, so an update is skipped only when
    // the painter hands out the same image again.
    if (!image.IsSameAs(shownImage_))
    {
        shownImage_ = image;
        item_->setIcon(toIconPixmap(image));
    }
    item_->setToolTip(activeToolTip_);
}
}
