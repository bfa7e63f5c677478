// ctest-labels: gui
// The history's colour chooser shows the channels' values as the dialog's own text, not in the
// toolkit's grey value labels, and keeps them with the sliders.
#include "ui/main/history_color_dialog.h"

#include "wx+/color_tools.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/slider.h>
#include <wx/stattext.h>

namespace mrq
{
namespace
{
template <class Control>
std::vector<Control*> childrenOf(wxWindow& window)
{
    std::vector<Control*> found;
    for (wxWindow* child : window.GetChildren())
        if (auto* control = dynamic_cast<Control*>(child))
            found.push_back(control);
    return found;
}

TEST(HistoryColorDialog, channelValuesAreTextThatReads)
{
    auto* dialog = new HistoryColorDialog(nullptr, RgbColor{1, 2, 3}, {}, [](const RgbColor&) {});
    dialog->setColor({160, 200, 255});

    for (wxSlider* slider : childrenOf<wxSlider>(*dialog))
        EXPECT_FALSE(slider->HasFlag(wxSL_VALUE_LABEL)) << "the toolkit's value label is grey";
    std::vector<std::wstring> shown;
    for (wxStaticText* text : childrenOf<wxStaticText>(*dialog))
    {
        shown.push_back(text->GetLabel().ToStdWstring());
        EXPECT_GE(kiv::getContrastRatio(text->GetForegroundColour(), dialog->GetBackgroundColour()), 4.5) << text->GetLabel().utf8_string();
    }
    for (const wchar_t* value : {L"160", L"200", L"255"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), value), shown.end()) << value;
    dialog->Destroy();
}
}
}
