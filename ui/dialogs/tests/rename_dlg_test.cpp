// ctest-labels: gui
// The rename dialog driven through its text field, its timers' ticks and its buttons: the initial text
// and selection, the preview pieces, when Rename may go ahead, the names it writes, and the grid's sizes.
#include "ui/dialogs/rename_dlg.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "wx+/caret_blink.h"
#include "wx+/grid.h"
#include "wx+/tests/gui_testutil.h"

#include "kiv/dpi_scale.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

using namespace mrq;
using namespace mrq::test;
using namespace std::chrono_literals;

namespace
{
struct Rename : ModalEndProbe<RenameDialog>
{
    using ModalEndProbe<RenameDialog>::ModalEndProbe;
    ~Rename() override { Destroy(); }

    // The text as typed: the text event runs as for a key.
    void type(const std::wstring& text) { m_textCtrlNewName->SetValue(text); }
    // Sends the click event straight to the button, so the handler has run when this returns. It
    // does not ask whether the button is enabled; the tests check that separately.
    void clickRename()
    {
        wxCommandEvent click(wxEVT_BUTTON, m_buttonRename->GetId());
        click.SetEventObject(m_buttonRename);
        m_buttonRename->ProcessWindowEvent(click);
    }
    // False means that the dialog kept the key to itself, true that a handler skipped it and left
    // it to others. False alone does not tell whether the dialog ended; the tests read endedWith
    // for that.
    bool ctrlEnterGoesOn()
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_RETURN;
        key.m_controlDown = true;
        key.SetEventObject(this);
        ProcessWindowEvent(key);
        return key.GetSkipped();
    }
    std::pair<long, long> selection() const
    {
        long from = -1;
        long to = -1;
        m_textCtrlNewName->GetSelection(&from, &to);
        return {from, to};
    }
    // The selection set after the dialog's first events.
    void settle()
    {
        // The wait gives up after two seconds without failing, so a selection that never comes
        // shows in the test's own checks; the second pump then runs what is still queued.
        kiv::pumpEventsUntil([&] { return selection() != std::pair<long, long>(-1, -1); }, 2s);
        kiv::pumpEvents();
    }
};

struct RenameDialogTest : testing::Test
{
    // A filled start value, so that a test can tell names left alone from names written as an
    // empty list.
    std::vector<PathString> newNames{"untouched"};
    std::chrono::steady_clock::time_point now{};
    // The dialog reads the fixture's now at each call, so a test moves time by changing the field.
    // The function captures this, so a dialog must not use it after its fixture is gone.
    RenameClock clock() { return [this] { return now; }; }
};

TEST_F(RenameDialogTest, oneItemShowsOnlyItsTextWithTheStemSelected)
{
    Rename dialog(nullptr, std::vector<std::wstring>{L"report.final.txt"}, newNames, clock());
    dialog.settle();
    EXPECT_FALSE(dialog.m_gridNamePreview->IsShown());
    EXPECT_FALSE(dialog.m_staticLinePreview->IsShown());
    EXPECT_FALSE(dialog.m_staticTextPlaceholders->IsShown());
    EXPECT_FALSE(dialog.previewTimer().IsRunning());
    EXPECT_FALSE(dialog.caretTimer().IsRunning());
    EXPECT_EQ(dialog.GetTitle(), L"Rename Items");
    EXPECT_EQ(dialog.m_buttonRename->GetLabel(), L"Rename");
    EXPECT_EQ(dialog.m_textCtrlNewName->GetValue(), L"report.final.txt");
    // The stem ends at the last dot: "report.final" has 12 characters, so ".txt" stays unselected.
    EXPECT_EQ(dialog.selection(), std::make_pair(0L, 12L));
    EXPECT_FALSE(dialog.m_buttonRename->IsEnabled());

    // The text is judged after trimming: " report.final.txt\t" equals the old name, and " .."
    // becomes "..", which cannot name an item.
    const std::pair<std::wstring, bool> texts[] = {
        {L" report.final.txt\t", false}, // only blanks differ
        {L"   ", false},
        {L"", false},
        {L" ..", false},
        {L"  new.txt ", true},
    };
    for (const auto& [text, enabled] : texts)
    {
        dialog.type(text);
        EXPECT_EQ(dialog.m_buttonRename->IsEnabled(), enabled) << testing::PrintToString(text);
    }
    dialog.clickRename();
    EXPECT_EQ(dialog.endedWith, 1);
    EXPECT_EQ(newNames, std::vector<PathString>{"new.txt"});
}

TEST_F(RenameDialogTest, twoItemsPreviewTheSelectedPieceInEveryNewName)
{
    Rename dialog(nullptr, std::vector<std::wstring>{L"IMG_001.jpg", L"IMG_002.jpg"}, newNames, clock());
    dialog.settle();
    // The names share "IMG_00" and ".jpg"; the differing "1" and "2" become one placeholder.
    EXPECT_EQ(dialog.m_textCtrlNewName->GetValue(), L"IMG_00❶.jpg");
    EXPECT_EQ(dialog.m_staticTextPlaceholders->GetLabel(), L"❶: Placeholders represent differences between the names.");
    // The stem has seven characters, but the selection stops at 6, before the placeholder, so
    // typing over it keeps the differences.
    EXPECT_EQ(dialog.selection(), std::make_pair(0L, 6L));
    EXPECT_TRUE(dialog.previewTimer().IsRunning());
    EXPECT_EQ(dialog.previewTimer().GetInterval(), 100);
    const auto blinkPhase = kiv::getCaretBlinkPhase();
    EXPECT_EQ(dialog.caretTimer().IsRunning(), blinkPhase.has_value()) << "no timer when the desktop does not blink";

    GridDataRename& data = dialog.getDataRename();
    EXPECT_EQ(data.getValue(1, GridDataRename::oldNameColumn), L"IMG_002.jpg");
    EXPECT_EQ(data.getValue(1, GridDataRename::newNameColumn), L"IMG_002.jpg");
    EXPECT_EQ(data.preview().textSelected(1), L"IMG_00");
    EXPECT_EQ(data.getColumnLabel(GridDataRename::oldNameColumn), L"Old name");
    EXPECT_EQ(data.getColumnLabel(GridDataRename::newNameColumn), L"New name");

    now += 1s;
    dialog.type(L"Pic ❶.jpg"); // typing replaced the selection
    // Position 4 lies right after "Pic ", so the preview must split the name there, with nothing
    // selected.
    dialog.m_textCtrlNewName->SetInsertionPoint(4);
    dialog.updatePreview(); // the preview timer's tick
    EXPECT_EQ(data.preview().textBefore(0), L"Pic ");
    EXPECT_EQ(data.preview().textSelected(0), L"");
    EXPECT_EQ(data.getValue(1, GridDataRename::newNameColumn), L"Pic 2.jpg");
    EXPECT_TRUE(dialog.m_buttonRename->IsEnabled());

    const bool caretBefore = data.caretVisible();
    // The tick is called by hand, so one call must flip the caret exactly once whatever the
    // desktop's blink setting.
    dialog.onCaretTick();
    EXPECT_NE(data.caretVisible(), caretBefore);

    EXPECT_FALSE(dialog.ctrlEnterGoesOn());
    EXPECT_EQ(dialog.endedWith, 1);
    EXPECT_EQ(newNames, (std::vector<PathString>{"Pic 1.jpg", "Pic 2.jpg"}));
}

TEST_F(RenameDialogTest, withoutBlinkingTheCaretStaysShownAndNoTimerRuns)
{
    GtkSettings* settings = gtk_settings_get_default();
    ASSERT_TRUE(settings);
    // The setting belongs to the whole process and takes effect when a dialog is built: steady
    // keeps its caret still although blinking is turned on right after it.
    g_object_set(settings, "gtk-cursor-blink", FALSE, nullptr);
    Rename steady(nullptr, std::vector<std::wstring>{L"a1", L"a2"}, newNames, clock());
    g_object_set(settings, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", 800, nullptr);
    Rename blinking(nullptr, std::vector<std::wstring>{L"a1", L"a2"}, newNames, clock());

    EXPECT_FALSE(steady.caretTimer().IsRunning());
    EXPECT_TRUE(steady.getDataRename().caretVisible());
    EXPECT_TRUE(blinking.caretTimer().IsRunning());
    // gtk-cursor-blink-time is a full cycle of 800 ms, shown and hidden, so the timer ticks every
    // half of it, 400 ms.
    EXPECT_EQ(blinking.caretTimer().GetInterval(), 400);
}

TEST_F(RenameDialogTest, namesThatCannotNameAnItemKeepRenameOffAndTheirRowsMarked)
{
    Rename dialog(nullptr, std::vector<std::wstring>{L"a1", L"a2"}, newNames, clock());
    dialog.settle();
    // (A NUL never reaches the field: GTK cuts the text there; the rule itself is tested without a window.)
    for (const std::wstring& text : {std::wstring(L"❶/"), std::wstring(L"x\\❶"), std::wstring(L"..")})
    {
        dialog.type(text); // pasted, or set: the validator only filters keys
        EXPECT_FALSE(dialog.m_buttonRename->IsEnabled()) << testing::PrintToString(text);
        EXPECT_FALSE(dialog.getDataRename().preview().isUsable(0));
        // The key counts as handled even when it renames nothing, so it does not go on to another
        // handler.
        EXPECT_FALSE(dialog.ctrlEnterGoesOn());
        EXPECT_EQ(dialog.endedWith, 0) << "Ctrl+Enter renames nothing";
        EXPECT_EQ(newNames, std::vector<PathString>{"untouched"});
    }
    dialog.type(L"b❶");
    EXPECT_TRUE(dialog.getDataRename().preview().isUsable(0));
    dialog.clickRename();
    EXPECT_EQ(newNames, (std::vector<PathString>{"b1", "b2"}));
}

TEST_F(RenameDialogTest, moreThanTenItemsMeasureTheTenLongestAndScroll)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < 40; ++i)
        names.push_back(L"file " + std::to_wstring(i) + L".txt");
    // The longest name sits in row 33, far behind the first ten, so measuring the first rows alone
    // would give too narrow a column.
    names[33] = L"the one much longer name of all these files.txt";
    Rename dialog(nullptr, names, newNames, clock());
    wxWindow& cells = dialog.m_gridNamePreview->getCellArea();
    // The distances are scaled one by one, as the rounding of each can differ from that of their
    // sum; at a scale of 1 they add 10 + 1 + 8 = 19 pixels to the text.
    const int expected = cells.GetTextExtent(names[33]).x + kiv::dipToPixels(10) + kiv::dipToPixels(1) + 2 * kiv::dipToPixels(4);
    const std::vector<kiv::ColumnAttribute> columns = dialog.m_gridNamePreview->getColumnConfig();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].offset, expected);
    // Only the second column stretches and so takes the width that is left.
    EXPECT_EQ(columns[0].stretch, 0);
    EXPECT_EQ(columns[1].stretch, 1);
    EXPECT_LE(dialog.m_gridNamePreview->GetMinSize().y, kiv::dipToPixels(400));
    EXPECT_EQ(dialog.m_gridNamePreview->getRowCount(), 40u);
}

// A typed character as the field's handlers see it (the validator first): whether it went on to the
// field. (The display's simulated keys cannot be trusted with punctuation on a bare X keymap.)
bool charReachesField(wxTextCtrl& field, wchar_t c)
{
    wxKeyEvent typed(wxEVT_CHAR);
    typed.m_uniChar = c;
    typed.m_keyCode = c;
    typed.SetEventObject(&field);
    field.ProcessWindowEvent(typed);
    return typed.GetSkipped();
}

TEST_F(RenameDialogTest, separatorsCannotBeTyped)
{
    Rename dialog(nullptr, std::vector<std::wstring>{L"a1", L"a2"}, newNames, clock());
    EXPECT_FALSE(charReachesField(*dialog.m_textCtrlNewName, L'/'));
    EXPECT_FALSE(charReachesField(*dialog.m_textCtrlNewName, L'\\'));
    // Ordinary characters must still pass, or a filter that swallowed everything would satisfy the
    // two checks above.
    EXPECT_TRUE(charReachesField(*dialog.m_textCtrlNewName, L'-'));
    EXPECT_TRUE(charReachesField(*dialog.m_textCtrlNewName, L'q'));
}

TEST_F(RenameDialogTest, aGridWithoutItsDataIsReported)
{
    Rename dialog(nullptr, std::vector<std::wstring>{L"a"}, newNames, clock());
    // getDataRename looks the data up in the grid when called, so removing it after construction
    // is enough to reach the error.
    dialog.m_gridNamePreview->setDataSource(nullptr);
    try
    {
        dialog.getDataRename();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        // Only the end is compared, as the part up to the bracket is not fixed here.
        EXPECT_TRUE(std::string(e.what()).ends_with("] m_gridRenamePreview was not initialized.")) << e.what();
    }
}
}
