// ctest-labels: gui
// Every window's button row in the desktop's order, as the toolkit placed it: in each shot the
// affirmative button (OK, Yes, Save or the window's default button) lies after Cancel in reading
// order, the other answers (No, Yes to all) before it, and Tab walks the row as it is seen.
#include "wx+/shots/shot_registry.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/button.h>

#include <algorithm>
#include <set>

using namespace kiv;

namespace
{
enum class Side
{
    affirmative,
    alternative,
    none,
};

Side sideOf(const wxButton& button, const wxTopLevelWindow& topLevel)
{
    switch (button.GetId())
    {
        case wxID_OK:
        case wxID_YES:
        case wxID_SAVE:
            return Side::affirmative;
        case wxID_NO:
        case wxID_YESTOALL:
            return Side::alternative;
        default:
            return topLevel.GetDefaultItem() == &button ? Side::affirmative : Side::none;
    }
}

GtkAllocation placement(const wxWindow& window)
{
    GtkAllocation allocation;
    gtk_widget_get_allocation(window.GetHandle(), &allocation);
    return allocation;
}

void collectShownButtons(wxWindow& window, std::vector<wxButton*>& buttons)
{
    for (wxWindow* child : window.GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShownOnScreen())
            continue;
        if (auto* button = dynamic_cast<wxButton*>(child))
            buttons.push_back(button);
        collectShownButtons(*child, buttons);
    }
}

// The shown buttons beside Cancel: the same parent, overlapping it from top to bottom.
std::vector<wxButton*> rowOf(const wxButton& cancel, const std::vector<wxButton*>& buttons)
{
    const GtkAllocation c = placement(cancel);
    std::vector<wxButton*> row;
    for (wxButton* button : buttons)
        if (const GtkAllocation b = placement(*button); button->GetParent() == cancel.GetParent() && b.y < c.y + c.height && c.y < b.y + b.height)
            row.push_back(button);
    return row;
}

// Returns whether the window has a Cancel button beside an affirmative one.
bool checkButtonRows(const std::string& shotName, wxTopLevelWindow& topLevel)
{
    const bool rightToLeft = topLevel.GetLayoutDirection() == wxLayout_RightToLeft;
    // Where the button comes in reading order.
    const auto readingPos = [&](const wxWindow& window) { return rightToLeft ? -placement(window).x : placement(window).x; };

    std::vector<wxButton*> buttons;
    collectShownButtons(topLevel, buttons);
    bool checkedAffirmative = false;
    for (const wxButton* cancel : buttons)
    {
        if (cancel->GetId() != wxID_CANCEL)
            continue;
        std::vector<wxButton*> row = rowOf(*cancel, buttons);
        for (const wxButton* button : row)
        {
            if (button == cancel)
                continue;
            const std::string what = "shot " + shotName + ": \"" + button->GetLabel().utf8_string() + "\" against \"" + cancel->GetLabel().utf8_string() + '"';
            switch (sideOf(*button, topLevel))
            {
                case Side::affirmative:
                    EXPECT_GT(readingPos(*button), readingPos(*cancel)) << what << ": the affirmative button comes after Cancel";
                    checkedAffirmative = true;
                    break;
                case Side::alternative:
                    EXPECT_LT(readingPos(*button), readingPos(*cancel)) << what << ": another answer comes before Cancel";
                    break;
                case Side::none:
                    break;
            }
        }

        // Tab goes to the siblings in the order of the parent's children.
        const wxWindowList& siblings = cancel->GetParent()->GetChildren();
        std::vector<wxButton*> tabOrder = row;
        std::sort(tabOrder.begin(), tabOrder.end(), [&](wxButton* a, wxButton* b) { return siblings.IndexOf(a) < siblings.IndexOf(b); });
        std::vector<wxButton*> seenOrder = row;
        std::sort(seenOrder.begin(), seenOrder.end(), [&](const wxButton* a, const wxButton* b) { return readingPos(*a) < readingPos(*b); });
        EXPECT_EQ(tabOrder, seenOrder) << "shot " << shotName << ": Tab does not walk the row of \"" << cancel->GetLabel().utf8_string() << "\" as it is seen";
    }
    return checkedAffirmative;
}

TEST(ShotButtonOrder, affirmativeAfterCancelAndTabAlongTheRow)
{
    std::set<std::string> checked;
    for (const Shot& shot : registeredShots())
        showShot(shot, [&](wxTopLevelWindow& window) {
            if (checkButtonRows(shot.name, window))
                checked.insert(shot.name);
        });

    // The walk recognises the rows of the dialogs of both programs, the popups among them.
    for (const char* name : {"batch", "cloud-sftp", "confirm-sync", "copy-to", "delete", "folder_picker", "history-color-dialog", "options",
                             "password", "popup-error-four-buttons", "rename-one", "timespan", "update-available", "config-rtl"})
        EXPECT_TRUE(checked.contains(name)) << "shot " << name << " shows no Cancel beside an affirmative button";
}
}
