/*
 * Keeps one status display in step with the monitor's mode and collects what the user asks for.
 * Changes flow from setMode, or from the flash timer in the error mode, through setTrayIcon to
 * whichever display exists. Clicks go the other way: they pass through request() into a set, which
 * the monitor polls with requested(). Losing the notification area only raises hostGone_. The swap
 * to the status window happens on the next setMode or requested call and needs the tool tip and
 * picture that setTrayIcon last stored.
 */
#include "monitor/window/tray_icon.h"

#include "kiv/i18n.h"
#include "kiv/sys_error.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/layout_helpers.h"

#include <wx/sizer.h>

namespace nwt
{
namespace
{
// The labels keep the order of trayMenu, separators included, so that an index reported by the
// item fits the same list.
std::vector<std::wstring> menuLabels(TrayMode mode)
{
    std::vector<std::wstring> labels;
    for (const TrayMenuEntry& entry : trayMenu(mode))
        labels.push_back(entry.label);
    return labels;
}
}

TrayStatusWindow::TrayStatusWindow(std::function<void(TrayRequest)> onRequest) :
    wxFrame(nullptr, wxID_ANY, L"Nightwatcher", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE & ~(wxMAXIMIZE_BOX | wxRESIZE_BORDER)),
    onRequest_(std::move(onRequest))
{
    kiv::setSysBackground(*this, wxSYS_COLOUR_BTNFACE);
    // The close box becomes a request like a left click: in the error mode it asks for the error
    // message, otherwise for the configuration. A close that cannot be vetoed is still reported.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto())
            event.Veto(); // the window goes with the monitoring run, never on its own
        onRequest_(leftClickRequest(shownMode_));
    });
}

void TrayStatusWindow::show(const wxImage& image, const std::wstring& toolTip, TrayMode mode)
{
    // The controls are rebuilt only when the buttons must differ. built_ is needed because
    // shownMode_ starts as active, so a first call with that mode would otherwise find nothing to
    // build.
    if (!built_ || mode != shownMode_)
    {
        DestroyChildren();
        entryButtons.clear();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* statusRow = new wxBoxSizer(wxHORIZONTAL);
        bitmapStatus = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap);
        statusRow->Add(bitmapStatus, 0, wxALL | wxALIGN_CENTER_VERTICAL, 10);
        textStatus = new wxStaticText(this, wxID_ANY, wxEmptyString);
        statusRow->Add(textStatus, 1, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
        sizer->Add(statusRow, 0, wxEXPAND);
        auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
        for (const TrayMenuEntry& entry : trayMenu(mode))
            if (entry.request != TrayRequest::none)
            {
                auto* button = new wxButton(this, wxID_ANY, entry.label);
                // The request is captured by value because the entry belongs to a temporary list
                // that is gone when the button is clicked.
                button->Bind(wxEVT_BUTTON, [this, request = entry.request](wxCommandEvent&) { onRequest_(request); });
                buttonRow->Add(button, 0, wxLEFT, 5);
                entryButtons.push_back(button);
            }
        sizer->Add(buttonRow, 0, wxALL | wxALIGN_RIGHT, 10);
        // Passing true deletes the previous sizer, whose windows DestroyChildren has already
        // removed.
        SetSizer(sizer, true);
        shownMode_ = mode;
        built_ = true;
    }
    kiv::setImage(*bitmapStatus, image);
    // SetLabelText shows an ampersand as it is, so a job called "A&B" does not turn into a
    // mnemonic.
    textStatus->SetLabelText(toolTip); // holds the job's name
    GetSizer()->SetSizeHints(this);
    Layout();
    // Later calls, such as those from each flash tick, leave the window where the user has moved
    // it.
    if (!IsShown())
    {
        Centre();
        Show();
    }
}

// dimmedImage_ is made from baseImage_, which works because the class declares baseImage_ first
// and members are initialised in that order.
TrayIcon::TrayIcon(const std::wstring& jobName, kiv::GuiEventLoop& eventLoop) :
    jobName_(jobName), baseImage_(kiv::loadImage("start_nwt", kiv::scaleByDpi(16))), dimmedImage_(kiv::toGreyScale(baseImage_))
{
    // In the error mode this tick is what sets the error text, picture and menu, as setMode only
    // starts the timer.
    flashTimer_ = eventLoop.createTimer([this] {
        flash_ = !flash_;
        setTrayIcon(flash_ ? baseImage_ : dimmedImage_, kiv::translate(L"Error"));
    });
    try
    {
        item_ = std::make_unique<kiv::StatusNotifierItem>(eventLoop, "Nightwatcher", L"Nightwatcher", menuLabels(TrayMode::active),
                                                          kiv::StatusNotifierItem::Handlers{
                                                              .activate = [this] { request(leftClickRequest(mode_)); },
                                                              .hostGone = [this] { hostGone_ = true; },
                                                              .menuEntryChosenAt =
                                                                  [this](size_t index) {
                                                                      // The index is looked up in the menu of the current
                                                                      // mode. Index 1 is the separator, whose request is
                                                                      // none and is dropped by request(); an index of 3 or
                                                                      // more is ignored.
                                                                      const std::vector<TrayMenuEntry> menu = trayMenu(mode_);
                                                                      if (index < menu.size())
                                                                          request(menu[index].request);
                                                                  },
                                                          });
        if (!kiv::statusNotifierHostAvailable())
            hostGone_ = true; // a watcher without a host shows nothing
    }
    catch (const kiv::SysError&) // no notification area on this desktop
    {
        hostGone_ = true;
    }
    // Even without an item this call is needed, as it stores the picture and tool tip with which
    // the next line may open the status window.
    setTrayIcon(baseImage_, trayStatusText(TrayMode::active, {}));
    moveToStatusWindowIfHostWent();
}

TrayIcon::~TrayIcon()
{
    // The timer goes first because its callback draws on the item and the window. A wxWidgets
    // frame is given up with Destroy() rather than delete.
    flashTimer_.reset();
    item_.reset();
    if (statusWindow_)
        statusWindow_->Destroy();
}

void TrayIcon::setMode(TrayMode mode, const kiv::PathString& folderWaitedFor)
{
    // This comes before the comparison so that a lost notification area is noticed even while the
    // mode stays the same.
    moveToStatusWindowIfHostWent();
    // The monitor repeats its status often. Returning here avoids redrawing and lets a running
    // flash go on, while a new folder in the waiting mode still updates the tool tip.
    if (mode == mode_ && folderWaitedFor == folderWaitedFor_)
        return;
    mode_ = mode;
    folderWaitedFor_ = folderWaitedFor;
    flashTimer_->stop();
    switch (mode)
    {
        case TrayMode::active:
            setTrayIcon(baseImage_, trayStatusText(mode, {}));
            break;
        case TrayMode::waiting:
            setTrayIcon(dimmedImage_, trayStatusText(mode, folderWaitedFor));
            break;
        case TrayMode::error:
            flashTimer_->start(TRAY_FLASH_INTERVAL_MS); // the picture changes at the first tick
            break;
    }
}

// Asking does not consume the request. Only showError can be cleared; configure and quit stay set
// for the life of the icon.
bool TrayIcon::requested(TrayRequest request)
{
    moveToStatusWindowIfHostWent();
    return requests_.contains(request);
}

void TrayIcon::request(TrayRequest request)
{
    if (request != TrayRequest::none)
        requests_.insert(request);
}

void TrayIcon::setTrayIcon(const wxImage& image, const std::wstring& statusText)
{
    toolTip_ = trayToolTip(jobName_, statusText);
    shownImage_ = image;
    if (item_)
    {
        item_->setMenuEntries(menuLabels(mode_));
        item_->setIcon(kiv::toIconPixmap(image));
        item_->setToolTip(toolTip_);
    }
    if (statusWindow_)
        statusWindow_->show(image, toolTip_, mode_);
}

// Called from the monitor's own steps, never from inside the item's handlers, so the item may go.
void TrayIcon::moveToStatusWindowIfHostWent()
{
    // hostGone_ is never reset, so the existing window is what makes the move happen just once.
    if (!hostGone_ || statusWindow_)
        return;
    item_.reset();
    statusWindow_ = new TrayStatusWindow([this](TrayRequest r) { request(r); });
    statusWindow_->show(shownImage_, toolTip_, mode_);
}
}
