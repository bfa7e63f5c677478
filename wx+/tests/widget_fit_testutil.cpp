#include "wx+/tests/widget_fit_testutil.h"

#include "wx+/tests/gui_testutil.h"

#include <gtk/gtk.h>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <sstream>

namespace kiv::test
{
namespace
{
// What the user reads or recognises: cut, it shows half a word or half a picture.
bool showsTextOrPicture(const wxWindow& window)
{
    // Not wxDynamicCast: wxAnyButton has no class information of its own and would pass for wxControl.
    return dynamic_cast<const wxStaticText*>(&window) || dynamic_cast<const wxStaticBitmap*>(&window) || dynamic_cast<const wxAnyButton*>(&window) ||
           dynamic_cast<const wxCheckBox*>(&window) || dynamic_cast<const wxRadioButton*>(&window) || dynamic_cast<const wxHyperlinkCtrl*>(&window);
}

// A label made to end in "…" where its room ends is shortened by design, not cut.
bool ellipsizes(const wxWindow& window)
{
    return dynamic_cast<const wxStaticText*>(&window) && window.HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END);
}

std::string className(const wxWindow& window)
{
    return wxString(window.GetClassInfo()->GetClassName()).utf8_string();
}

std::string describe(const wxWindow& window)
{
    std::ostringstream out;
    out << className(window) << " \"" << window.GetLabel().utf8_string() << '"';
    if (const wxString tip = window.GetToolTipText(); window.GetLabel().empty() && !tip.empty())
        out << " (tooltip \"" << tip.utf8_string().substr(0, 60) << "\")";
    const wxRect rect = window.GetRect();
    out << " at " << rect.x << ',' << rect.y << ' ' << rect.width << 'x' << rect.height << " in " << className(*window.GetParent())
        << " \"" << window.GetParent()->GetName().utf8_string() << '"';
    return out.str();
}

// Where the window lies in its top-level window, as GTK placed it: right-to-left layouts mirror what
// wxWidgets reports, never this.
wxRect placedRect(const wxWindow& window, const wxWindow& topLevel)
{
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(window.GetHandle(), topLevel.GetHandle(), 0, 0, &x, &y);
    GtkAllocation allocation;
    gtk_widget_get_allocation(window.GetHandle(), &allocation);
    return {x, y, allocation.width, allocation.height};
}

bool scrolls(const wxWindow& holder)
{
    return dynamic_cast<const wxScrollHelperBase*>(&holder);
}

// The part of the holder a child may take: a scrolled holder's whole virtual area, since scrolling
// brings every part of it into view.
wxRect room(const wxWindow& holder, const wxWindow& topLevel)
{
    wxRect rect = placedRect(holder, topLevel);
    if (scrolls(holder))
    {
        rect.SetPosition(rect.GetPosition() + dynamic_cast<const wxScrollHelperBase&>(holder).CalcScrolledPosition(wxPoint(0, 0)));
        wxSize size = rect.GetSize();
        size.IncTo(holder.GetVirtualSize());
        rect.SetSize(size);
    }
    return rect;
}
}

void collectCutControls(wxWindow& window, const wxWindow& topLevel, std::vector<std::string>& faults)
{
    forEachShownWindow(window, [&](wxWindow& child) {
        if (!showsTextOrPicture(child))
            return;
        const wxSize size = child.GetSize();
        child.InvalidateBestSize(); // measured now, not when last laid out
        const wxSize best = child.GetBestSize();
        if (!ellipsizes(child) && (size.x < best.x || size.y < best.y))
            faults.push_back(describe(child) + ": smaller than its best size " + std::to_string(best.x) + 'x' + std::to_string(best.y));
        const wxRect placed = placedRect(child, topLevel);
        for (const wxWindow* holder = child.GetParent(); holder; holder = holder->GetParent())
        {
            if (const wxRect holderRoom = room(*holder, topLevel); !holderRoom.Contains(placed))
            {
                faults.push_back(describe(child) + ": reaches outside " + className(*holder) + " \"" + holder->GetName().utf8_string() + "\" (" +
                                 std::to_string(holderRoom.width) + 'x' + std::to_string(holderRoom.height) + ')');
                break;
            }
            if (holder == &topLevel || scrolls(*holder)) // what holds a scrolled area shows a part of it
                break;
        }
    });
}
}
