#include "wx+/window_layout.h"

#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "wx+/layout_helpers.h"

#include <wx/display.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

namespace kiv
{
namespace WindowLayout
{
namespace
{
// One direction: the window's start moved so that it lies within [low, high); where it is larger, it
// lies within [boundsLow, boundsHigh) instead, cut to that.
void keepInRange(int& start, int& extent, int low, int high, int boundsLow, int boundsHigh)
{
    if (extent > high - low)
    {
        low = boundsLow;
        high = boundsHigh;
        extent = std::min(extent, high - low);
    }
    start = std::max(low, std::min(start, high - extent));
}

wxRect unionOf(const std::vector<wxRect>& areas)
{
    wxRect areaUnion;
    for (const wxRect& area : areas)
        areaUnion = areaUnion.IsEmpty() ? area : areaUnion.Union(area);
    return areaUnion;
}
}

wxRect keepWithin(const wxRect& window, const wxRect& area, const wxRect& bounds, int tolerance)
{
    wxRect kept = window;
    keepInRange(kept.x, kept.width, area.x, area.x + area.width, bounds.x, bounds.x + bounds.width);
    const int top = window.y >= area.y - tolerance ? std::min(window.y, area.y) : area.y;
    keepInRange(kept.y, kept.height, top, area.y + area.height, bounds.y, bounds.y + bounds.height);
    return kept;
}

Placement placeWindow(const ScreenRect& saved, wxSize defaultSize, const std::vector<wxRect>& workAreas, const wxRect& currentArea, int tolerance)
{
    const bool sizeValid = saved.size.x > 0 && saved.size.y > 0;
    const wxSize sizeToUse = sizeValid ? saved.size : defaultSize;

    if (sizeValid && saved.position)
    {
        const wxPoint centre(saved.position->x + saved.size.x / 2, saved.position->y + saved.size.y / 2);
        const auto accepting = std::find_if(workAreas.begin(), workAreas.end(), [&](const wxRect& area) {
            return area.Contains(centre) && saved.position->y >= area.y - tolerance;
        });
        if (accepting != workAreas.end())
        {
            const wxRect kept = keepWithin({*saved.position, saved.size}, *accepting, unionOf(workAreas), tolerance);
            return {kept.GetPosition(), kept.GetSize(), saved.maximised};
        }
    }
    return {std::nullopt, {std::min(sizeToUse.x, currentArea.width), std::min(sizeToUse.y, currentArea.height)}, saved.maximised};
}

namespace
{
struct OpenWindow
{
    const wxTopLevelWindow* window;
    ScreenRect initial;
    ScreenRect normal; // as the window's events last showed it unmaximised and not iconised
    std::optional<wxPoint> positionOnceMapped; // the place last asked for before the window was mapped
};

// The windows between setInitial and getBeforeClose (or their destruction).
std::unordered_map<int, OpenWindow>& openWindows()
{
    static std::unordered_map<int, OpenWindow> table;
    return table;
}

// The window's record; none where the window has none, or its id went to another window meanwhile.
OpenWindow* findOpenWindow(int windowId, const wxTopLevelWindow* window)
{
    const auto it = openWindows().find(windowId);
    return it != openWindows().end() && it->second.window == window ? &it->second : nullptr;
}

bool positionsKnown()
{
    return wxGetDisplayInfo().type != wxDisplayWayland;
}

void trackNormalRect(wxTopLevelWindow& window)
{
    OpenWindow* open = findOpenWindow(window.GetId(), &window);
    if (!open || window.IsIconized())
        return;
    ScreenRect& normal = open->normal;
    normal.maximised = window.IsMaximized();
    if (!normal.maximised && !window.IsFullScreen())
    {
        normal.size = window.GetSize();
        if (positionsKnown())
            normal.position = window.GetPosition();
    }
}

// The position a window asked for before it was shown is only a hint to the window manager, and the
// toolkit may map the window without it (it realises the window early to learn the frame's size):
// the manager then places the window by its own rule. Once mapped, the position is asked for again,
// as a move of a mapped window, which the manager carries out: the place last asked for, since a
// window may move again before it is mapped (grown to its minimum, back into its work area).
void requestPositionOnceMapped(wxTopLevelWindow& window)
{
    struct Request
    {
        int windowId;
        const wxTopLevelWindow* window;
        gulong handler = 0;
    };
    openWindows().at(window.GetId()).positionOnceMapped = window.GetPosition();
    auto* request = new Request{window.GetId(), &window};
    const auto onMapped = +[](GtkWidget* widget, GdkEvent* /*event*/, gpointer data) -> gboolean {
        auto* const pending = static_cast<Request*>(data);
        std::optional<wxPoint> requested;
        if (OpenWindow* open = findOpenWindow(pending->windowId, pending->window))
            requested = std::exchange(open->positionOnceMapped, std::nullopt);
        g_signal_handler_disconnect(widget, pending->handler); // deletes pending
        if (requested)
            gtk_window_move(GTK_WINDOW(widget), requested->x, requested->y);
        return FALSE;
    };
    request->handler = g_signal_connect_data(window.GetHandle(), "map-event", G_CALLBACK(onMapped), request,
                                             [](gpointer data, GClosure*) { delete static_cast<Request*>(data); }, GConnectFlags(0));
}

std::vector<wxRect> getWorkAreas()
{
    std::vector<wxRect> workAreas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        workAreas.push_back(wxDisplay(i).GetClientArea());
    return workAreas;
}
}

void setInitial(wxTopLevelWindow& window, const ScreenRect& layout, wxSize defaultSize)
{
    const int id = window.GetId();
    KIV_CHECK_CONTRACT(id != wxID_ANY && !openWindows().contains(id));
    openWindows().emplace(id, OpenWindow{&window, layout, layout});

    ScreenRect saved = layout;
    if (!positionsKnown())
        saved.position.reset();
    const Placement placement = placeWindow(saved, defaultSize, getWorkAreas(), getWorkArea(window), dipToPixels(5));
    if (placement.position)
        window.SetSize(placement.position->x, placement.position->y, placement.size.x, placement.size.y, wxSIZE_ALLOW_MINUS_ONE);
    else
    {
        window.SetSize(placement.size);
        window.Centre(wxBOTH);
    }
    trackNormalRect(window);
    if (placement.maximise)
        window.Maximize();
    else if (positionsKnown())
        requestPositionOnceMapped(window);

    const auto track = [&window](wxEvent& event) {
        event.Skip();
        trackNormalRect(window);
    };
    window.Bind(wxEVT_SIZE, track);
    window.Bind(wxEVT_MOVE, track);
    window.Bind(wxEVT_MAXIMIZE, track);
    window.Bind(wxEVT_ICONIZE, track);
    window.Bind(wxEVT_DESTROY, [&window](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() != &window)
            return; // a child's
        if (findOpenWindow(window.GetId(), &window))
            openWindows().erase(window.GetId());
    });
}

void setMinSizeWithinWorkArea(wxTopLevelWindow& window, wxSize minSize)
{
    // Read before the minimum is set: the toolkit may grow the window to it at once, in place.
    const wxRect rect = window.GetRect();
    window.SetMinSize(minSize);
    const wxSize grown(std::max(rect.width, minSize.x), std::max(rect.height, minSize.y));
    if (grown == rect.GetSize())
        return;
    wxRect kept(rect.GetPosition(), grown);
    if (positionsKnown() && !window.IsMaximized())
        kept = keepWithin(kept, getWorkArea(window), unionOf(getWorkAreas()), dipToPixels(5));
    if (kept.GetPosition() == rect.GetPosition())
    {
        window.SetSize(kept.GetSize()); // in place, as the toolkit grows it
        return;
    }
    window.SetSize(kept.x, kept.y, kept.width, kept.height, wxSIZE_ALLOW_MINUS_ONE);
    if (OpenWindow* open = findOpenWindow(window.GetId(), &window); open && open->positionOnceMapped)
        open->positionOnceMapped = kept.GetPosition();
}

ScreenRect toScreenRect(const Rect& saved)
{
    ScreenRect screen{{saved.width, saved.height}, std::nullopt, saved.isMaximized};
    if (saved.position)
        screen.position = wxPoint(saved.position->x, saved.position->y);
    return screen;
}

Rect toSavedRect(const ScreenRect& screen)
{
    Rect saved{screen.size.x, screen.size.y, std::nullopt, screen.maximised};
    if (screen.position)
        saved.position = Position{screen.position->x, screen.position->y};
    return saved;
}

ScreenRect getBeforeClose(wxTopLevelWindow& window)
{
    auto it = openWindows().find(window.GetId());
    KIV_CHECK_CONTRACT(it != openWindows().end());
    trackNormalRect(window);
    ScreenRect result = it->second.normal;
    if (!window.IsIconized())
        result.maximised = window.IsMaximized();
    openWindows().erase(it);
    return result;
}
}

void setTextIfChanged(wxControl& control, const wxString& text, bool* layoutChanged)
{
    const wxString old = control.GetLabelText();
    if (layoutChanged && !*layoutChanged && control.IsShown())
        *layoutChanged = old.length() != text.length();
    if (old != text)
        control.SetLabelText(text);
}

void setFocusIfActive(wxWindow& window)
{
    if (auto* topLevel = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&window)); topLevel && topLevel->IsActive())
        window.SetFocus();
}

FocusPreserver::FocusPreserver()
{
    const wxWindow* focus = wxWindow::FindFocus();
    focusId_ = focus ? focus->GetId() : wxID_ANY;
}

FocusPreserver::~FocusPreserver()
{
    if (focusId_ != wxID_ANY)
        if (wxWindow* window = wxWindow::FindWindowById(focusId_))
            setFocusIfActive(*window);
}

void setRelativeFontSize(wxWindow& window, double factor)
{
    wxFont font = window.GetFont();
    font.SetPointSize(static_cast<int>(std::round(wxNORMAL_FONT->GetPointSize() * factor)));
    setFontNow(window, font);
}
}
