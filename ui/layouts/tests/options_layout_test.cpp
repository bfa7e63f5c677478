// ctest-labels: gui
// The preferences layout: every control's hook (one for the three sound paths), the initial values,
// the command grid and the macro legend, the link into the manual, Enter, and where extra size goes.
#include "ui/layouts/options_layout.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "ui/layouts/web_links.h"

#include "wx+/color_theme.h"
#include "wx+/layout_helpers.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

#include <wx/hyperlink.h>

using namespace mrq;

namespace
{
struct Recording : OptionsDlgGenerated, kiv::test::HookRecorder
{
    Recording() : OptionsDlgGenerated(nullptr) {}

#define MW_RECORD(hook, Event) \
    void hook(Event&) override { record(#hook); }
    MW_RECORD(onClose, wxCloseEvent)
    MW_RECORD(onChangeColorTheme, wxCommandEvent)
    MW_RECORD(onShowHiddenDialogs, wxCommandEvent)
    MW_RECORD(onToggleHiddenDialog, wxCommandEvent)
    MW_RECORD(onShowLogFolder, wxCommandEvent)
    MW_RECORD(onToggleLogfilesLimit, wxCommandEvent)
    MW_RECORD(onPlayCompareDone, wxCommandEvent)
    MW_RECORD(onChangeSoundFilePath, wxCommandEvent)
    MW_RECORD(onSelectSoundCompareDone, wxCommandEvent)
    MW_RECORD(onPlaySyncDone, wxCommandEvent)
    MW_RECORD(onSelectSoundSyncDone, wxCommandEvent)
    MW_RECORD(onPlayErrorMessage, wxCommandEvent)
    MW_RECORD(onSelectSoundErrorMessage, wxCommandEvent)
    MW_RECORD(onShowContextCustomize, wxCommandEvent)
    MW_RECORD(onAddRow, wxCommandEvent)
    MW_RECORD(onRemoveRow, wxCommandEvent)
    MW_RECORD(onDefault, wxCommandEvent)
    MW_RECORD(onOkay, wxCommandEvent)
    MW_RECORD(onCancel, wxCommandEvent)
#undef MW_RECORD
};

wxStaticText* textReading(wxWindow& root, const wxString& label)
{
    for (wxWindow* child : root.GetChildren())
    {
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == label)
            return text;
        if (wxStaticText* found = textReading(*child, label))
            return found;
    }
    return nullptr;
}
}

class OptionsLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { dialog = new Recording; }
    void TearDown() override { dialog->Destroy(); }
    Recording* dialog = nullptr;
};

TEST_F(OptionsLayoutTest, EveryControlReachesItsHook)
{
    Recording& d = *dialog;
    kiv::test::fireAndExpectHooks(d, {
                                         {&d, wxEVT_CLOSE_WINDOW, "onClose"},
                                         {d.m_choiceColorTheme, wxEVT_CHOICE, "onChangeColorTheme"},
                                         {d.m_buttonShowHiddenDialogs, wxEVT_BUTTON, "onShowHiddenDialogs"},
                                         {d.m_checkListHiddenDialogs, wxEVT_CHECKLISTBOX, "onToggleHiddenDialog"},
                                         {d.m_bpButtonShowLogFolder, wxEVT_BUTTON, "onShowLogFolder"},
                                         {d.m_checkBoxLogFilesMaxAge, wxEVT_CHECKBOX, "onToggleLogfilesLimit"},
                                         {d.m_bpButtonPlayCompareDone, wxEVT_BUTTON, "onPlayCompareDone"},
                                         {d.m_textCtrlSoundPathCompareDone, wxEVT_TEXT, "onChangeSoundFilePath"},
                                         {d.m_textCtrlSoundPathSyncDone, wxEVT_TEXT, "onChangeSoundFilePath"},
                                         {d.m_textCtrlSoundPathErrorMessage, wxEVT_TEXT, "onChangeSoundFilePath"},
                                         {d.m_buttonSelectSoundCompareDone, wxEVT_BUTTON, "onSelectSoundCompareDone"},
                                         {d.m_bpButtonPlaySyncDone, wxEVT_BUTTON, "onPlaySyncDone"},
                                         {d.m_buttonSelectSoundSyncDone, wxEVT_BUTTON, "onSelectSoundSyncDone"},
                                         {d.m_bpButtonPlayErrorMessage, wxEVT_BUTTON, "onPlayErrorMessage"},
                                         {d.m_buttonSelectSoundErrorMessage, wxEVT_BUTTON, "onSelectSoundErrorMessage"},
                                         {d.m_buttonShowCtxCustomize, wxEVT_BUTTON, "onShowContextCustomize"},
                                         {d.m_bpButtonAddRow, wxEVT_BUTTON, "onAddRow"},
                                         {d.m_bpButtonRemoveRow, wxEVT_BUTTON, "onRemoveRow"},
                                         {d.m_buttonDefault, wxEVT_BUTTON, "onDefault"},
                                         {d.m_buttonOkay, wxEVT_BUTTON, "onOkay"},
                                         {d.m_buttonCancel, wxEVT_BUTTON, "onCancel"},
                                     });
    // The log folder's "Browse" belongs to the folder selector that the dialog makes of it: no hook.
    wxCommandEvent browse(wxEVT_BUTTON, d.m_buttonSelectLogFolder->GetId());
    browse.SetEventObject(d.m_buttonSelectLogFolder);
    d.m_buttonSelectLogFolder->ProcessWindowEvent(browse);
    EXPECT_TRUE(d.takeCalls().empty());
}

TEST_F(OptionsLayoutTest, InitialValuesGridLegendAndLink)
{
    Recording& d = *dialog;
    EXPECT_EQ(d.GetTitle(), "Options");
    EXPECT_TRUE(d.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(d.m_checkBoxFailSafe->GetValue());
    EXPECT_TRUE(d.m_checkBoxCopyLocked->GetValue());
    EXPECT_TRUE(d.m_checkBoxCopyPermissions->GetValue());
    EXPECT_FALSE(d.m_checkBoxLogFilesMaxAge->GetValue());
    EXPECT_EQ(d.m_checkBoxFailSafe->GetToolTipText(), "Copy to a temporary file (*.mwr_tmp) before overwriting target.\n"
                                                      "This guarantees a consistent state even in case of a serious error.");
    EXPECT_EQ(d.m_spinCtrlLogFilesMaxAge->GetValue(), 1);
    EXPECT_EQ(d.m_spinCtrlLogFilesMaxAge->GetMin(), 1);
    EXPECT_EQ(d.m_spinCtrlLogFilesMaxAge->GetMax(), 2000000000);
    EXPECT_TRUE(d.m_radioBtnLogHtml->GetValue());
    EXPECT_FALSE(d.m_radioBtnLogText->GetValue());
    EXPECT_EQ(d.m_choiceColorTheme->GetCount(), 0u);
    EXPECT_EQ(d.m_checkListHiddenDialogs->GetCount(), 0u);
    EXPECT_TRUE(d.m_textCtrlSoundPathSyncDone->GetValue().empty());
    EXPECT_TRUE(d.m_comboBoxLogFolder->GetValue().empty());
    EXPECT_EQ(d.m_bpButtonShowLogFolder->GetToolTipText(), "dummy");
    EXPECT_EQ(d.m_buttonSelectLogFolder->GetToolTipText(), "Select a folder");
    EXPECT_TRUE(d.m_buttonSelectSoundSyncDone->GetToolTipText().empty());
    EXPECT_EQ(d.m_staticTextHiddenDialogsCount->GetForegroundColour(), kiv::getSysColor(wxSYS_COLOUR_GRAYTEXT));
    EXPECT_EQ(d.m_panelLogfile->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_WINDOW));

    EXPECT_EQ(d.m_buttonDefault->GetId(), wxID_DEFAULT);
    EXPECT_EQ(d.m_buttonOkay->GetId(), wxID_OK);
    EXPECT_EQ(d.m_buttonCancel->GetId(), wxID_CANCEL);
    EXPECT_EQ(d.GetDefaultItem(), d.m_buttonOkay);
    EXPECT_TRUE(test::isBold(*d.m_buttonOkay));
    EXPECT_FALSE(test::isBold(*d.m_buttonDefault));

    wxGrid& grid = *d.m_gridCustomCommand;
    EXPECT_EQ(grid.GetNumberRows(), 3);
    EXPECT_EQ(grid.GetNumberCols(), 2);
    EXPECT_EQ(grid.GetColLabelValue(0), "Description");
    EXPECT_EQ(grid.GetColLabelValue(1), "Command line");
    EXPECT_EQ(grid.GetRowLabelSize(), 1);
    EXPECT_FALSE(grid.CanDragColSize(0));
    EXPECT_FALSE(grid.CanDragRowSize(0));
    EXPECT_FALSE(grid.CanDragColMove());
    EXPECT_FALSE(grid.CanDragGridSize());
    EXPECT_TRUE(grid.IsEditable());
    EXPECT_TRUE(grid.GetCellValue(2, 1).empty());

    for (const wxString macro : {"%item_path%", "%local_path%", "%item_name%", "%parent_path%"})
    {
        wxStaticText* text = textReading(d, macro);
        ASSERT_NE(text, nullptr) << macro;
        EXPECT_EQ(text->GetFont().GetFamily(), wxFONTFAMILY_TELETYPE) << macro; // the toolkit's name of the fixed-pitch family
        EXPECT_EQ(text->GetFont().GetPointSize(), wxNORMAL_FONT->GetPointSize());
        EXPECT_EQ(text->GetForegroundColour(), kiv::getSysColor(wxSYS_COLOUR_GRAYTEXT));
    }
    ASSERT_NE(textReading(d, "Temporary local copy for SFTP and MTP storage"), nullptr);
    EXPECT_FALSE(textReading(d, "Temporary local copy for SFTP and MTP storage")->GetFont().IsFixedWidth());

    auto* link = test::firstOf<wxHyperlinkCtrl>(d);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetURL(), manualPageUrl(L"external-applications"));
    EXPECT_TRUE(link->GetURL().StartsWith("https://"));
    EXPECT_EQ(link->GetToolTipText(), link->GetURL());
    EXPECT_EQ(link->GetLabel(), "Show examples");
}

TEST_F(OptionsLayoutTest, ExtraHeightToTheListsExtraWidthToThePaths)
{
    Recording& d = *dialog;
    // Tall enough that the scrolled sections show whole: from there on extra height goes to the lists.
    const wxSize fitted = d.GetSize() + wxSize(0, d.m_scrolledSections->GetVirtualSize().y - d.m_scrolledSections->GetClientSize().y);
    d.SetSize(fitted);
    d.Layout();
    const int list = d.m_checkListHiddenDialogs->GetSize().y, grid = d.m_gridCustomCommand->GetSize().y;
    const int path = d.m_textCtrlSoundPathSyncDone->GetSize().x, combo = d.m_comboBoxLogFolder->GetSize().x;
    const int spin = d.m_spinCtrlLogFilesMaxAge->GetSize().x;

    d.SetSize(fitted + wxSize(300, 400));
    d.Layout();
    EXPECT_EQ(d.m_checkListHiddenDialogs->GetSize().y + d.m_gridCustomCommand->GetSize().y, list + grid + 400);
    EXPECT_GT(d.m_checkListHiddenDialogs->GetSize().y, list);
    EXPECT_GT(d.m_gridCustomCommand->GetSize().y, grid);
    EXPECT_EQ(d.m_textCtrlSoundPathSyncDone->GetSize().x, path + 300);
    EXPECT_EQ(d.m_comboBoxLogFolder->GetSize().x, combo + 300);
    EXPECT_EQ(d.m_spinCtrlLogFilesMaxAge->GetSize().x, spin);
}

// Opened, the sections are taller than a laptop's screen: they scroll instead of making the window so.
TEST_F(OptionsLayoutTest, TheSectionsScrollWithinALaptopScreen)
{
    dialog->m_checkListHiddenDialogs->Show();
    dialog->fitSections(768);
    EXPECT_LE(dialog->GetSize().y, 768);
    EXPECT_GT(dialog->m_scrolledSections->GetVirtualSize().y, dialog->m_scrolledSections->GetClientSize().y);
}

TEST_F(OptionsLayoutTest, EnterRunsOkay)
{
    test::pressKeyInDialog(*dialog, *dialog->m_buttonOkay, WXK_RETURN);
    EXPECT_EQ(dialog->takeCalls(), std::vector<std::string>{"onOkay"});
}
