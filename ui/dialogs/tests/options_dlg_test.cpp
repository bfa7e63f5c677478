// ctest-labels: gui
// The options dialog over a GlobalConfig: controls driven through their events, or typed into and
// scrolled by the wheel through the X server; popups answered by the modal script, sounds played by a
// recording player first on PATH, results read from the record and the sections' rectangles.
#include "ui/dialogs/options_dlg.h"
#include "ui/dialogs/tests/dialog_events_testutil.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include "base/config/program_folders.h"
#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/tests/environment_testutil.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/richtext/richtextctrl.h>

#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>

using namespace mrq;
using namespace mrq::test;

namespace
{
// Check() alone changes the mark without sending an event, so the dialog would not notice. The
// event a user's click would cause is built by hand, with the line as its integer, and sent
// through the list so that the dialog's handlers run.
void checkLine(wxCheckListBox& list, unsigned int line, bool check)
{
    list.Check(line, check);
    wxCommandEvent event(wxEVT_CHECKLISTBOX, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(static_cast<int>(line));
    list.ProcessWindowEvent(event);
}

// Every text the window tree shows: labels and field contents.
std::wstring allTexts(wxWindow& root)
{
    std::wstring texts = root.GetLabel().ToStdWstring() + L"\n";
    // A field's label is not its content, so the value is added separately. Each text ends in a
    // newline, so a search cannot match across two windows by accident.
    if (auto* field = dynamic_cast<wxTextCtrl*>(&root))
        texts += field->GetValue().ToStdWstring() + L"\n";
    // A wxRichTextCtrl does not derive from wxTextCtrl, so the cast above misses it and it needs a
    // branch of its own.
    if (auto* view = dynamic_cast<wxRichTextCtrl*>(&root))
        texts += view->GetValue().ToStdWstring() + L"\n";
    for (wxWindow* child : root.GetChildren())
        texts += allTexts(*child);
    return texts;
}

// Returns a fresh, independent configuration on each call, so a test can change cfg and still
// compare it with untouched defaults.
GlobalConfig makeDefaults()
{
    return GlobalConfig(makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
}

// The probe records how the dialog ended in endedWith instead of the test running a modal loop: 1
// after OK, 0 after Cancel or the close box. It also reads 0 while nothing has ended the dialog,
// so 0 alone does not prove a cancel. The object stays usable after an end, which some tests rely
// on.
struct Options : ModalEndProbe<OptionsDlg>
{
    using ModalEndProbe<OptionsDlg>::ModalEndProbe;
    ~Options() override { Destroy(); }
};

// GoogleTest builds a new fixture for each test, so cfg starts from the defaults every time. The
// dialogs are built on this same cfg, and OK writes into it; within one test a second dialog
// therefore sees what the first one stored.
struct OptionsDlgTest : WithImageArchive
{

    // TMPDIR has to be set before the fixture is built: getenv() returns null for an unset
    // variable, and a path cannot be made from null.
    const std::filesystem::path tmp{std::getenv("TMPDIR")};
    GlobalConfig cfg = makeDefaults();
};

TEST_F(OptionsDlgTest, aLogAgeOfZeroOrLessKeepsLogsAndShowsTheDefault)
{
    // Both values mean that no age limit applies. OK stores -1 for either, so a stored 0 comes
    // back as -1.
    for (const int stored : {0, -1})
    {
        cfg.logfilesMaxAgeDays = stored;
        Options dialog(nullptr, cfg);
        EXPECT_FALSE(dialog.m_checkBoxLogFilesMaxAge->GetValue());
        EXPECT_EQ(dialog.m_spinCtrlLogFilesMaxAge->GetValue(), 30);
        EXPECT_FALSE(dialog.m_spinCtrlLogFilesMaxAge->IsEnabled());
        click(*dialog.m_buttonOkay);
        EXPECT_EQ(dialog.endedWith, 1);
        EXPECT_EQ(cfg.logfilesMaxAgeDays, -1);
    }
    // Starts from the -1 stored by the last round, so the box is off and has to be ticked before
    // the number counts.
    Options dialog(nullptr, cfg);
    toggle(*dialog.m_checkBoxLogFilesMaxAge, true);
    EXPECT_TRUE(dialog.m_spinCtrlLogFilesMaxAge->IsEnabled());
    dialog.m_spinCtrlLogFilesMaxAge->SetValue(12);
    click(*dialog.m_buttonOkay);
    EXPECT_EQ(cfg.logfilesMaxAgeDays, 12);
}

TEST_F(OptionsDlgTest, aLogAgeBeyondTheSpinRangeSurvivesOk)
{
    // INT32_MAX is 2147483647, while the spin control shows 2000000000 for it, as the next test
    // asserts. Storing the shown number on OK would silently lower the setting.
    cfg.logfilesMaxAgeDays = INT32_MAX;
    Options dialog(nullptr, cfg);
    EXPECT_TRUE(dialog.m_checkBoxLogFilesMaxAge->GetValue());
    clickOnScreen(*dialog.m_buttonOkay);
    EXPECT_EQ(cfg.logfilesMaxAgeDays, INT32_MAX);
}

// Typed over the whole number each time, then OK clicked: a stored age beyond the range holds until
// the shown number really changes.
TEST_F(OptionsDlgTest, aLogAgeBeyondTheSpinRangeSurvivesTypingTheShownNumberBack)
{
    struct Case
    {
        std::vector<std::string> typed;
        int stored;
    };
    // The first case leaves the shown 2000000000 for 7 and returns to it, and the stored
    // 2147483647 must survive: what counts is the number present at OK, not whether the field was
    // ever edited. One less, 1999999999, is a real change and is stored as typed, as is a final 7.
    const Case cases[] = {
        {{"7", "2000000000"}, INT32_MAX},
        {{"2000000000"}, INT32_MAX},
        {{"1999999999"}, 1'999'999'999},
        {{"2000000000", "7"}, 7},
    };
    for (const Case& c : cases)
    {
        cfg.logfilesMaxAgeDays = INT32_MAX;
        Options dialog(nullptr, cfg);
        wxSpinCtrl& spin = *dialog.m_spinCtrlLogFilesMaxAge;
        ASSERT_EQ(spin.GetValue(), 2'000'000'000);
        for (const std::string& number : c.typed)
        {
            typeOnScreen(spin, "");
            // Ctrl+A selects the whole number so that the next typing replaces it rather than
            // adding digits. The key call names no window, so the spin control must already have
            // the keyboard focus.
            kiv::test::simulateKey('a', wxMOD_CONTROL);
            typeOnScreen(spin, number);
        }
        clickOnScreen(*dialog.m_buttonOkay);
        EXPECT_EQ(dialog.endedWith, 1);
        EXPECT_EQ(cfg.logfilesMaxAgeDays, c.stored) << c.typed.back();
        // Taken off the screen before the next round works with a dialog of its own.
        dialog.Hide();
    }
}

TEST_F(OptionsDlgTest, hiddenDialogsAreListedFirstAndCounted)
{
    // This setting is the reverse of its line: auto-close on means the line is unchecked and
    // counts as a hidden dialog. With everything else at its default it is the only one, so it
    // comes first in the list and the count is 1.
    cfg.progressDlgAutoClose = true;
    Options dialog(nullptr, cfg);
    wxCheckListBox& list = *dialog.m_checkListHiddenDialogs;
    EXPECT_EQ(list.GetString(0), L"Leave progress dialog open after synchronization. (don't auto-close)");
    EXPECT_FALSE(list.IsChecked(0));
    EXPECT_EQ(dialog.m_staticTextHiddenDialogsCount->GetLabel(), L"(1 dialog hidden)");

    checkLine(list, 0, true);
    EXPECT_EQ(dialog.m_staticTextHiddenDialogsCount->GetLabel(), L"(No dialogs hidden)");

    // Space over three selected lines, the first of them checked: all three unchecked at once.
    list.SetSelection(1);
    list.SetSelection(2);
    list.SetSelection(3);
    EXPECT_TRUE(kiv::test::sendKeyDown(list, WXK_SPACE));
    for (unsigned int line : {1u, 2u, 3u})
        EXPECT_FALSE(list.IsChecked(line)) << line;
    EXPECT_EQ(dialog.m_staticTextHiddenDialogsCount->GetLabel(), L"(3 dialogs hidden)");

    click(*dialog.m_buttonOkay);
    EXPECT_FALSE(cfg.progressDlgAutoClose) << "the checked line leaves the progress dialog open";
    // The three lines unchecked by the space key arrive as these three flags. The mass-invoke flag
    // belongs to a line outside the selection and must still be true, so OK may not clear more
    // than was selected.
    EXPECT_FALSE(cfg.confirmDlgs.confirmSyncStart);
    EXPECT_FALSE(cfg.confirmDlgs.confirmSaveConfig);
    EXPECT_FALSE(cfg.confirmDlgs.confirmSwapSides);
    EXPECT_TRUE(cfg.confirmDlgs.confirmCommandMassInvoke);
}

TEST_F(OptionsDlgTest, theHiddenDialogsNameWhatTheirPlaceholdersStandFor)
{
    Options dialog(nullptr, cfg);
    const wxCheckListBox& list = *dialog.m_checkListHiddenDialogs;
    // The number of lines is fixed here and again where the lines in sight are counted; adding a
    // dialog that can be hidden means changing both.
    ASSERT_EQ(list.GetCount(), 15u);
    for (unsigned int line = 0; line < list.GetCount(); ++line)
        EXPECT_EQ(list.GetString(line).find('%'), wxString::npos) << list.GetString(line);
    // The second argument makes the search case sensitive. FindString compares whole lines, so a
    // text with a placeholder filled differently is not found.
    const auto listed = [&](const wxString& text) { return list.FindString(text, true) != wxNOT_FOUND; };
    EXPECT_TRUE(listed(L"Do you want to save changes to [configuration]?"));
    EXPECT_TRUE(listed(L"Do you really want to execute the command [command] for 42 items?"));
    EXPECT_TRUE(listed(L"The Trash is not available for [folder]. Ignore and delete permanently each time the Trash is unavailable?"));
}

// Where a control ends beyond the sections' visible part while it starts within: cut in half.
std::vector<std::string> controlsCutAtTheBottom(OptionsDlg& dialog)
{
    wxScrolledWindow& area = *dialog.m_scrolledSections;
    const int visibleBottom = area.GetClientSize().y;
    std::vector<std::string> cut;
    // Looks at direct children of the panel only; a control nested inside another window is judged
    // through its outer window.
    for (wxWindow* control : dialog.m_panelSections->GetChildren())
        if (control->IsShown())
        {
            // The controls are children of the panel, while the visible bottom is measured in the
            // scrolled area. Going through screen coordinates brings both into one system and
            // includes the current scroll position.
            const int top = area.ScreenToClient(control->GetScreenPosition()).y;
            // With a visible bottom of 300, a control from 290 to 314 is cut. One ending exactly
            // at 300 is whole, and one starting at 300 is entirely out of sight, so neither is
            // reported.
            if (top < visibleBottom && top + control->GetSize().y > visibleBottom)
                cut.push_back((wxString(control->GetClassInfo()->GetClassName()) + " \"" + control->GetLabel() + "\"").utf8_string());
        }
    return cut;
}

// Overlay bars are ruled out because they appear only under the pointer. A permanent bar must also
// be mapped and have a width, since GTK keeps the widget even when no bar is displayed.
bool scrollBarInSight(wxScrolledWindow& area)
{
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(area.GetHandle());
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(scrolled);
    return !gtk_scrolled_window_get_overlay_scrolling(scrolled) && gtk_widget_get_mapped(bar) && gtk_widget_get_allocated_width(bar) > 0;
}

// The lines of the list that lie within its visible part.
int linesInSight(wxCheckListBox& list)
{
    GdkRectangle visible;
    // Only the height of this rectangle is used: the row positions below are relative to the top
    // of the visible part, not to the first line of the list.
    gtk_tree_view_get_visible_rect(list.m_treeview, &visible);
    int lines = 0;
    for (unsigned int line = 0; line < list.GetCount(); ++line)
    {
        // The -1 ends the list of indices. The path belongs to the caller and is freed as soon as
        // the row's rectangle is known.
        GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<int>(line), -1);
        GdkRectangle row;
        gtk_tree_view_get_background_area(list.m_treeview, path, nullptr, &row);
        gtk_tree_path_free(path);
        // A row scrolled off the top has a negative y, and one cut at the bottom ends beyond the
        // visible height; neither counts. A height of 0 means that GTK has no area for the row.
        if (row.height > 0 && row.y >= 0 && row.y + row.height <= visible.height)
            ++lines;
    }
    return lines;
}

// On a laptop's screen, a usual one and this display (1200 high) the dialog fits; where the sections
// scroll, their scroll bar shows and their visible part ends between rows; with room the list of
// hidden dialogs shows all its lines.
TEST_F(OptionsDlgTest, theSectionsEndBetweenRowsWithTheirScrollBarInSight)
{
    // One command more than the defaults makes the grid a row longer, and the unconfirmed swap
    // below gives the list one hidden dialog.
    cfg.externalApps.push_back({L"Open in terminal", "x-terminal-emulator --working-directory=%parent_path%"});
    cfg.confirmDlgs.confirmSwapSides = false;
    // As on a desktop: the toolkit's own scroll bars show only under the pointer.
    std::optional<kiv::test::ScopedEnv> overlayScrollBars(std::in_place, "GTK_OVERLAY_SCROLLING", "1");
    Options dialog(nullptr, cfg);
    // The variable applies only while the dialog is built. The dialog itself has to turn overlay
    // scrolling off, or the check for a visible bar fails.
    overlayScrollBars.reset();
    wxScrolledWindow& area = *dialog.m_scrolledSections;
    dialog.Show();
    ASSERT_TRUE(kiv::test::waitUntilSettled(dialog));
    // The commands are open when the dialog starts, so the first round needs no click; the second
    // opens the list, which closes the commands.
    for (const bool listOpen : {false, true})
    {
        if (listOpen)
            clickOnScreen(*dialog.m_buttonShowHiddenDialogs);
        ASSERT_EQ(dialog.m_checkListHiddenDialogs->IsShown(), listOpen);
        for (const int workArea : {600, 768, 1080, 1200})
        {
            if (workArea != 1200)
                dialog.fitSections(workArea);
            ASSERT_TRUE(kiv::test::waitUntilSettled(dialog));
            const std::string where = (listOpen ? "list open, " : "commands open, ") + std::to_string(workArea);
            EXPECT_LE(dialog.GetSize().y, workArea) << where;
            // Comparing with an empty list rather than testing for emptiness makes a failure print
            // the class and label of every control that is cut.
            EXPECT_EQ(controlsCutAtTheBottom(dialog), std::vector<std::string>()) << where;
            if (area.GetVirtualSize().y > area.GetClientSize().y)
            {
                EXPECT_TRUE(scrollBarInSight(area)) << where;
            }
            if (listOpen && workArea >= 1080)
            {
                EXPECT_EQ(area.GetVirtualSize().y, area.GetClientSize().y) << where << ": the sections show whole";
                EXPECT_EQ(linesInSight(*dialog.m_checkListHiddenDialogs), 15) << where;
            }
        }
        if (listOpen)
            clickOnScreen(*dialog.m_buttonShowCtxCustomize);
        dialog.fitSections();
    }
    dialog.Hide();
}

// Scrolled by the wheel through the X server, in either state of the sections, the toolkit has nothing
// to complain about (a hidden control moved along with the area is one complaint per control).
TEST_F(OptionsDlgTest, theWheelScrollsTheSectionsQuietly)
{
    Options dialog(nullptr, cfg);
    wxScrolledWindow& area = *dialog.m_scrolledSections;
    dialog.Show();
    ASSERT_TRUE(kiv::test::waitUntilSettled(dialog));
    // The order matters: the commands are open at the start, so clicking the hidden dialogs first
    // and the commands second makes each click really switch the sections.
    for (wxButton* opens : {dialog.m_buttonShowHiddenDialogs, dialog.m_buttonShowCtxCustomize})
    {
        clickOnScreen(*opens);
        dialog.fitSections(600);
        ASSERT_TRUE(kiv::test::waitUntilSettled(dialog));
        // Without content taller than the view the wheel would have nothing to move, and the
        // absence of warnings would prove nothing.
        ASSERT_GT(area.GetVirtualSize().y, area.GetClientSize().y) << "the sections scroll";

        // Created only after the section has opened and settled, so that the check is about the
        // scrolling and not about the opening.
        kiv::test::ToolkitWarnings warnings;
        const wxPoint margin(kiv::dipToPixels(3), area.GetClientSize().y / 2); // beside the controls, over the sections' own background
        kiv::test::simulateWheel(area, margin, -3);
        // Wheel turns pass through the X server and arrive later as events, so the position is
        // awaited instead of being read at once.
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return area.GetViewStart().y > 0; })) << "the wheel scrolls down";
        kiv::test::simulateWheel(area, margin, 3);
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return area.GetViewStart().y == 0; })) << "and back up";
        EXPECT_EQ(warnings.take(), std::vector<std::string>());
    }
    dialog.Hide();
}

// Through the X server, the wheel over the log folder's box, the grid of commands and the theme's
// choice scrolls the sections as it does beside them; the box and the choice keep their values,
// though their lists have others.
TEST_F(OptionsDlgTest, theWheelOverABoxOrTheGridScrollsTheSectionsAndChangesNoValue)
{
    cfg.logFolderPath = PathString("/srv/logs/b");
    // The current folder sits between two others, so a wheel step taken by the box in either
    // direction would have another entry to move to and the change would show.
    cfg.logFolderHistory = {PathString("/srv/logs/a"), PathString("/srv/logs/b"), PathString("/srv/logs/c")};
    cfg.externalApps.push_back({L"Open in terminal", "x-terminal-emulator --working-directory=%parent_path%"});
    Options dialog(nullptr, cfg);
    wxScrolledWindow& area = *dialog.m_scrolledSections;
    dialog.Show();
    dialog.fitSections(600);
    ASSERT_TRUE(kiv::test::waitUntilSettled(dialog));
    ASSERT_GT(area.GetVirtualSize().y, area.GetClientSize().y) << "the sections scroll";
    const wxString folder = dialog.m_comboBoxLogFolder->GetValue();
    const wxString commandLine = dialog.m_gridCustomCommand->GetCellValue(0, 1);

    const int theme = dialog.m_choiceColorTheme->GetSelection();
    for (wxWindow* under : {static_cast<wxWindow*>(dialog.m_comboBoxLogFolder), static_cast<wxWindow*>(dialog.m_gridCustomCommand),
                            static_cast<wxWindow*>(dialog.m_choiceColorTheme)})
    {
        SCOPED_TRACE(under->GetClassInfo()->GetClassName());
        // Every round begins at the top, because the round before left the sections scrolled.
        area.Scroll(0, 0);
        ASSERT_TRUE(kiv::pumpEventsUntil([&] { return area.GetViewStart().y == 0; }));
        // Scrolled just so far that the window lies whole inside the area, where the pointer can reach it.
        const int windowBottom = area.ScreenToClient(under->GetScreenRect().GetBottomRight()).y;
        if (windowBottom >= area.GetClientSize().y)
        {
            int unitX = 0, unitY = 0;
            area.GetScrollPixelsPerUnit(&unitX, &unitY);
            // Scroll() counts in units, not pixels. With a unit of 10, an area 400 high and a
            // window bottom at 655, this gives 255 / 10 + 2 = 27 units, or 270 pixels, and moves
            // the bottom to 385. The added 2 makes up for the rounded-down division and leaves a
            // little room to spare.
            area.Scroll(0, (windowBottom - area.GetClientSize().y) / unitY + 2);
        }
        ASSERT_TRUE(kiv::test::waitUntilSettled(*under));
        // Read after the positioning above, which may already have scrolled; comparing with 0
        // would then succeed without any wheel movement.
        const int start = area.GetViewStart().y;
        const wxSize size = under->GetClientSize();
        const wxPoint middle(size.x / 3, size.y / 2);
        // If this point lay outside the area, the pointer would be over some other window and the
        // wheel would test the wrong thing.
        ASSERT_TRUE(area.GetScreenRect().Contains(under->ClientToScreen(middle)));

        kiv::test::simulateWheel(*under, middle, -1);
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return area.GetViewStart().y > start; })) << "the wheel scrolls the sections down";
        EXPECT_EQ(dialog.m_comboBoxLogFolder->GetValue(), folder);
        EXPECT_EQ(dialog.m_gridCustomCommand->GetCellValue(0, 1), commandLine);
        EXPECT_EQ(dialog.m_choiceColorTheme->GetSelection(), theme);
    }
    dialog.Hide();
}

TEST_F(OptionsDlgTest, theSectionsOpenOneAtATime)
{
    Options dialog(nullptr, cfg);
    // IsShown() reports a window's own state and not that of its parents, so this works although
    // the dialog itself is not put on the screen.
    EXPECT_FALSE(dialog.m_checkListHiddenDialogs->IsShown());
    EXPECT_TRUE(dialog.m_gridCustomCommand->IsShown());
    click(*dialog.m_buttonShowHiddenDialogs);
    EXPECT_TRUE(dialog.m_checkListHiddenDialogs->IsShown());
    EXPECT_FALSE(dialog.m_gridCustomCommand->IsShown());
    click(*dialog.m_buttonShowCtxCustomize);
    EXPECT_FALSE(dialog.m_checkListHiddenDialogs->IsShown());
    EXPECT_TRUE(dialog.m_gridCustomCommand->IsShown());
}

TEST_F(OptionsDlgTest, blankSoundPathsDisableTheirPlayButtonAndAreStoredEmpty)
{
    Options dialog(nullptr, cfg);
    EXPECT_FALSE(dialog.m_bpButtonPlayCompareDone->IsEnabled()) << "no sound by default";
    EXPECT_TRUE(dialog.m_bpButtonPlaySyncDone->IsEnabled());
    // SetValue() sends a text event, unlike ChangeValue(), so the dialog updates the play button
    // just as it does for typing.
    dialog.m_textCtrlSoundPathSyncDone->SetValue(L" \t ");
    EXPECT_FALSE(dialog.m_bpButtonPlaySyncDone->IsEnabled());
    dialog.m_textCtrlSoundPathCompareDone->SetValue(L"  /srv/sounds/done.wav ");
    EXPECT_TRUE(dialog.m_bpButtonPlayCompareDone->IsEnabled());
    click(*dialog.m_buttonOkay);
    // A path of blanks only is stored as empty, and the other loses the blanks around it but is
    // otherwise kept.
    EXPECT_EQ(cfg.soundFileSyncFinished, PathString());
    EXPECT_EQ(cfg.soundFileCompareFinished, PathString("/srv/sounds/done.wav"));
}

TEST_F(OptionsDlgTest, soundsPlayThroughThePlayerOrReportWhyNot)
{
    const std::filesystem::path bin = tmp / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path calls = tmp / "player-calls";
    const std::filesystem::path sound = tmp / "ding.wav";
    std::ofstream(sound) << "RIFF";

    Options dialog(nullptr, cfg);
    dialog.m_textCtrlSoundPathCompareDone->SetValue(sound.wstring());
    {
        // The bin folder is still empty at this point, so a PATH of nothing else offers no player.
        // This block has to run before the recording player is written there.
        const kiv::test::ScopedEnv noPlayer("PATH", bin.string());
        kiv::test::ModalScript popups;
        std::wstring shown;
        // The popup's texts are copied while it is open, since the click returns only after it has
        // been answered and closed.
        popups.answer(L"", [&](wxDialog& popup) { shown = allTexts(popup); return 0; });
        click(*dialog.m_bpButtonPlayCompareDone);
        EXPECT_NE(shown.find(L"Sound playback failed. No further diagnostics available."), std::wstring::npos) << shown;
    }
    {
        kiv::test::ModalScript popups;
        std::wstring shown;
        popups.answer(L"", [&](wxDialog& popup) { shown = allTexts(popup); return 0; });
        dialog.m_textCtrlSoundPathCompareDone->SetValue((tmp / "missing.wav").wstring());
        click(*dialog.m_bpButtonPlayCompareDone);
        EXPECT_NE(shown.find((tmp / "missing.wav").wstring()), std::wstring::npos) << "the read error names the file: " << shown;
    }

    const std::filesystem::path player = bin / "pw-play";
    // The script appends its arguments as one line to the record. The record's path stands in
    // single quotes, so the temporary folder's name may not contain one.
    std::ofstream(player) << "#!/bin/sh\necho \"$@\" >> '" << calls.string() << "'\n";
    // A file written through a stream is not executable, and without this permission it could not
    // be started as a player.
    std::filesystem::permissions(player, std::filesystem::perms::owner_all);
    // The folder goes in front of the existing PATH so that this player is found before an
    // installed one of the same name.
    const kiv::test::ScopedEnv recording("PATH", bin.string() + ":" + std::getenv("PATH"));
    dialog.m_textCtrlSoundPathCompareDone->SetValue(L" " + sound.wstring() + L" ");
    click(*dialog.m_bpButtonPlayCompareDone);
    // Opens the record anew on each poll; a file that is missing or still empty just means not
    // yet. The whole line must equal the path, so blanks left around it or a further argument
    // would fail.
    const auto played = [&] {
        std::ifstream in(calls);
        std::string line;
        return std::getline(in, line) && line == sound.string();
    };
    // The player runs as a process of its own, so its record may appear only some time after the
    // click.
    EXPECT_TRUE(kiv::pumpEventsUntil(played));
}

// The file chooser is named in window lists; the sound chosen there fills the field it was asked for.
TEST_F(OptionsDlgTest, theSoundChooserIsTitledAndFillsItsField)
{
    const std::filesystem::path sound = tmp / "bell.wav";
    std::ofstream(sound) << "RIFF";
    Options dialog(nullptr, cfg);
    dialog.m_textCtrlSoundPathCompareDone->SetValue(sound.wstring());
    {
        // The script has to be in place before the click, because the click does not return until
        // the chooser has been answered.
        kiv::test::ModalScript script;
        script.answer(L"Open File", [&](wxDialog& chooser) {
            // The cast to a reference throws if a dialog of another kind opens under this title,
            // instead of going on with a null pointer.
            auto& fileDialog = dynamic_cast<wxFileDialog&>(chooser);
            fileDialog.SetPath(sound.wstring());
            // the chooser takes the name once it has read the folder
            EXPECT_TRUE(kiv::pumpEventsUntil([&] { return fileDialog.GetPath() == sound.wstring(); }));
            return wxID_OK;
        });
        click(*dialog.m_buttonSelectSoundSyncDone);
    }
    EXPECT_EQ(dialog.m_textCtrlSoundPathSyncDone->GetValue(), sound.wstring());
}

TEST_F(OptionsDlgTest, defaultsTakeEffectOnlyWithOk)
{
    const GlobalConfig defaults = makeDefaults();
    cfg.failSafeFileCopy = false;
    cfg.appColorTheme = ColorTheme::dark;
    cfg.logFolderPath = "/srv/logs";
    cfg.logFolderHistory = {"/srv/logs", "/srv/old"};
    cfg.externalApps = {{L"Mine", "mine %item_path%"}};
    // A copy from before any dialog, since cfg itself is what OK overwrites.
    const GlobalConfig before = cfg;
    {
        Options dialog(nullptr, cfg);
        click(*dialog.m_buttonDefault);
        EXPECT_TRUE(dialog.m_checkBoxFailSafe->GetValue());
        click(*dialog.m_buttonCancel);
        EXPECT_EQ(dialog.endedWith, 0);
        EXPECT_FALSE(cfg.failSafeFileCopy);
        EXPECT_EQ(cfg.appColorTheme, ColorTheme::dark);
        EXPECT_EQ(cfg.externalApps, before.externalApps);
        EXPECT_EQ(cfg.logFolderPath, before.logFolderPath);
    }
    Options dialog(nullptr, cfg);
    click(*dialog.m_buttonDefault);
    click(*dialog.m_buttonOkay);
    EXPECT_TRUE(cfg.failSafeFileCopy);
    EXPECT_EQ(cfg.appColorTheme, ColorTheme::system);
    EXPECT_EQ(cfg.externalApps, defaults.externalApps);
    EXPECT_EQ(cfg.logFolderPath, defaults.logFolderPath);
    // The default folder becomes current and goes to the front of the history. The older entries
    // follow in their order, and the former folder, which was already listed, is not repeated.
    EXPECT_EQ(cfg.logFolderHistory, (std::vector<PathString>{defaults.logFolderPath, "/srv/logs", "/srv/old"}));
}

TEST_F(OptionsDlgTest, theCommandGridKeepsRoomForANewEntry)
{
    cfg.externalApps = {};
    {
        Options dialog(nullptr, cfg);
        // Without any command there is still one blank row to type into, and OK does not store
        // that row as a command.
        EXPECT_EQ(dialog.m_gridCustomCommand->GetNumberRows(), 1);
        click(*dialog.m_buttonOkay);
        EXPECT_TRUE(cfg.externalApps.empty());
    }
    cfg.externalApps = {{L"A", "a"}, {L"B", "b"}, {L"C", "c"}, {L"D", "d"}};
    Options dialog(nullptr, cfg);
    wxGrid& grid = *dialog.m_gridCustomCommand;
    // Four commands plus the blank row at the end.
    ASSERT_EQ(grid.GetNumberRows(), 5);
    grid.SetGridCursor(0, 0);
    click(*dialog.m_bpButtonAddRow);
    EXPECT_EQ(grid.GetNumberRows(), 6);
    EXPECT_EQ(grid.GetCellValue(0, 0), L"") << "the new row goes above the cursor's";
    EXPECT_EQ(grid.GetCellValue(1, 0), L"A");

    // After the insertion the rows are blank, A, B, C, D, blank, so index 5 is the spare row at
    // the end.
    grid.SetCellValue(5, 1, L"typed last");
    dialog.setExtApp(makeDefaults().externalApps);
    // Rows are removed only if there are fewer than five default commands, as the grid has six
    // rows now. Removing them from the top is what keeps the text typed into the last one.
    const int rows = static_cast<int>(makeDefaults().externalApps.size()) + 1;
    ASSERT_EQ(grid.GetNumberRows(), rows);
    EXPECT_EQ(grid.GetCellValue(rows - 1, 1), L"typed last") << "surplus rows go from the top";

    // Removes the row with the typed text, so the commands read back are the defaults alone.
    grid.SetGridCursor(rows - 1, 0);
    click(*dialog.m_bpButtonRemoveRow);
    EXPECT_EQ(grid.GetNumberRows(), rows - 1);
    EXPECT_EQ(dialog.getExtApp(), makeDefaults().externalApps);
}

// The test language: German for the built-in commands, English for everything else.
struct GermanCommands : kiv::TranslationHandler
{
    std::wstring translatePlural(const std::wstring& singular, const std::wstring& plural, int64_t count) const override
    {
        // Only a count of 1 takes the singular; 0 takes the plural. The count then replaces %x.
        return kiv::replaceCopy(count == 1 ? singular : plural, L"%x", std::to_wstring(count));
    }
    std::wstring translate(const std::wstring& text) const override { return text == L"Show in file manager" ? L"Im Dateimanager zeigen" : text; }
    bool layoutIsRtl() const override { return false; }
};

TEST_F(OptionsDlgTest, builtInDescriptionsAreShownTranslatedAndStoredAsTheyWere)
{
    // Set before the dialog is built, so that the grid is filled with translated descriptions from
    // the start.
    kiv::setTranslator(std::make_unique<GermanCommands>());
    // The translator is global and would carry over into later tests. Declared before the dialog,
    // this guard is destroyed after it, so the dialog keeps its translator for as long as it
    // lives.
    struct Restore
    {
        ~Restore() { kiv::setTranslator(nullptr); }
    } restore;

    cfg.externalApps = {{L"Show in file manager", "xdg-open %parent_path%"}, {L"Mine", "mine"}};
    Options dialog(nullptr, cfg);
    wxGrid& grid = *dialog.m_gridCustomCommand;
    EXPECT_EQ(grid.GetCellValue(0, 0), L"Im Dateimanager zeigen");
    grid.SetCellValue(0, 1, L"nautilus %parent_path%");
    grid.SetCellValue(1, 0, L"Mine, renamed");
    click(*dialog.m_buttonOkay);
    // The shown German text goes back to the English one it came from, even though the command
    // beside it was edited. Stored as shown, the description would be tied to the language in use
    // at the time. A description that the user typed is stored literally.
    EXPECT_EQ(cfg.externalApps, (std::vector<ExternalApp>{{L"Show in file manager", "nautilus %parent_path%"}, {L"Mine, renamed", "mine"}}));
}

// Types into the open editor of the cell without ending the edit.
void typeIntoCell(wxGrid& grid, int row, int col, const wxString& text)
{
    grid.SetGridCursor(row, col);
    grid.EnableCellEditControl();
    // In a helper a failed ASSERT leaves only the helper; the calling test records the failure and
    // goes on.
    ASSERT_TRUE(grid.IsCellEditControlShown());
    // GetCellEditor() hands out a counted reference, which the DecRef() below gives back. The cast
    // relies on the cell having a text editor.
    wxGridCellEditor* editor = grid.GetCellEditor(row, col);
    static_cast<wxTextCtrl*>(editor->GetControl())->SetValue(text);
    editor->DecRef();
}

TEST_F(OptionsDlgTest, escapeDiscardsAnEditCtrlEnterKeepsIt)
{
    cfg.externalApps = {{L"Mine", "mine"}};
    Options dialog(nullptr, cfg);
    dialog.Show();
    ASSERT_TRUE(kiv::test::waitUntilShown(dialog));
    wxGrid& grid = *dialog.m_gridCustomCommand;

    typeIntoCell(grid, 0, 0, L"discarded");
    // A char hook event travels from the window up to its dialog, where Escape would count as
    // Cancel. While a cell is being edited, the grid has to use it up and end only the edit.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(&grid);
    grid.ProcessWindowEvent(escape);
    EXPECT_FALSE(escape.GetSkipped()) << "the dialog does not see this Escape";
    EXPECT_FALSE(grid.IsCellEditControlEnabled());
    EXPECT_EQ(grid.GetCellValue(0, 0), L"Mine");
    EXPECT_EQ(dialog.endedWith, 0);

    // The editor is still open when Ctrl+Enter arrives, so the dialog has to take over the pending
    // text before it reads the grid; otherwise the old command would be stored.
    typeIntoCell(grid, 0, 1, L"kept %item_path%");
    ctrlEnter(dialog);
    EXPECT_EQ(dialog.endedWith, 1);
    EXPECT_EQ(cfg.externalApps, (std::vector<ExternalApp>{{L"Mine", "kept %item_path%"}}));
    dialog.Hide();
}

TEST_F(OptionsDlgTest, cancelCloseAndCtrlEnter)
{
    const GlobalConfig before = cfg;
    Options dialog(nullptr, cfg);
    EXPECT_EQ(dialog.GetTitle(), L"Options");
    toggle(*dialog.m_checkBoxFailSafe, !cfg.failSafeFileCopy);
    closeBox(dialog);
    EXPECT_EQ(dialog.endedWith, 0);
    EXPECT_EQ(cfg.failSafeFileCopy, before.failSafeFileCopy);

    // The same dialog goes on after the close box, with the box still toggled. This time the value
    // is stored, which shows that closing had withheld it and not reset it. The Enter key of the
    // number pad has to work like the main one.
    ctrlEnter(dialog, WXK_NUMPAD_ENTER);
    EXPECT_EQ(dialog.endedWith, 1);
    EXPECT_NE(cfg.failSafeFileCopy, before.failSafeFileCopy);
    EXPECT_EQ(cfg.externalApps, before.externalApps);
}

// The texts of a row: its shown labels in order, brackets included.
std::wstring rowText(wxSizer& row)
{
    std::wstring text;
    // Spacers and nested sizers have no window, so the cast yields null and they are skipped along
    // with hidden controls. GetLabelText() leaves out the mnemonic markers.
    for (wxSizerItem* item : row.GetChildren())
        if (auto* control = dynamic_cast<wxControl*>(item->GetWindow()); control && control->IsShown())
            text += (text.empty() ? L"" : L" ") + control->GetLabelText().ToStdWstring();
    // The brackets are labels of their own, so joining with blanks gives "( requires root )"; this
    // closes the gaps to "(requires root)".
    return kiv::replaceCopy(kiv::replaceCopy(text, L"( ", L"("), L" )", L")");
}

TEST_F(OptionsDlgTest, theCopyOptionsSayWhatLinuxDoes)
{
    cfg.copyLockedFiles = false;
    Options dialog(nullptr, cfg);
    EXPECT_EQ(rowText(*dialog.m_checkBoxCopyPermissions->GetContainingSizer()),
              L"Copy permissions: owner, group, mode, ACLs and extended attributes (requires root)");
    EXPECT_FALSE(dialog.m_checkBoxCopyLocked->IsShown()) << "no shadow copies here: the option would do nothing";
    // A row whose controls are all hidden yields an empty text, so no stray label of the option
    // may remain either.
    EXPECT_EQ(rowText(*dialog.m_sizerLockedFiles), L"");

    ctrlEnter(dialog);
    EXPECT_EQ(dialog.endedWith, 1);
    EXPECT_FALSE(cfg.copyLockedFiles) << "a setting not shown stays as it was";
}
}
