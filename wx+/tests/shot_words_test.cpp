// ctest-labels: gui
// The desktop's words in every window: no shot shows a Windows name where Linux has its own (the
// "recycle bin" is the Trash, a "task planner" is cron or a systemd timer), in a label, a tooltip,
// a list or choice entry, a text field, a menu or a title.
#include "wx+/shots/shot_registry.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/ctrlsub.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textentry.h>

#include <string>
#include <vector>

using namespace kiv;

namespace
{
const std::vector<std::wstring> windowsWords{L"recycle bin", L"task planner"};

void collectTexts(wxWindow& window, std::vector<wxString>& texts)
{
    texts.push_back(window.GetLabel());
    texts.push_back(window.GetToolTipText());
    if (auto* items = dynamic_cast<wxItemContainerImmutable*>(&window))
        for (unsigned int i = 0; i < items->GetCount(); ++i)
            texts.push_back(items->GetString(i));
    if (auto* entry = dynamic_cast<wxTextEntryBase*>(&window))
        texts.push_back(entry->GetValue());
    for (wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel())
            collectTexts(*child, texts);
}

void collectMenuTexts(const wxMenu& menu, std::vector<wxString>& texts)
{
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        texts.push_back(item->GetItemLabel());
        texts.push_back(item->GetHelp());
        if (const wxMenu* sub = item->GetSubMenu())
            collectMenuTexts(*sub, texts);
    }
}

TEST(ShotWords, noWindowsNamesForWhatLinuxCallsOtherwise)
{
    for (const Shot& shot : registeredShots())
        showShot(shot, [&](wxTopLevelWindow& window) {
            std::vector<wxString> texts{window.GetTitle()};
            collectTexts(window, texts);
            if (auto* frame = dynamic_cast<wxFrame*>(&window); frame && frame->GetMenuBar())
                for (size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
                    collectMenuTexts(*frame->GetMenuBar()->GetMenu(i), texts);
            for (const wxString& text : texts)
                for (const std::wstring& word : windowsWords)
                    EXPECT_EQ(text.Lower().ToStdWstring().find(word), std::wstring::npos)
                        << "shot " << shot.name << " says \"" << word << "\": " << text.utf8_string();
        });
}
}
