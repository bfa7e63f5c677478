// ctest-labels: gui
// The popup and the dialog helpers in windows: routing of the layout's events, the button row, the
// answers, the check box, titles, detail views, links, sounds and moving by the background.
#include "wx+/dialog_helpers.h"
#include "wx+/popup_dialog.h"
#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include "kiv/dpi_scale.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace kiv;
using namespace kiv::test;

namespace
{
// Overrides the handlers of the generated layout, so that an event leaves the name of its hook in
// the recorder instead of acting on a dialog. The using declarations put the controls into the
// public part of this struct, where the test can fire events at them.
struct RecordingPopupLayout : PopupDialogGenerated, HookRecorder
{
    RecordingPopupLayout() : PopupDialogGenerated(nullptr, L"routing") {}
    void onCloseWindow(wxCloseEvent&) override { record("onCloseWindow"); }
    void onCheckClicked(wxCommandEvent&) override { record("onCheckClicked"); }
    void onAcceptClicked(wxCommandEvent&) override { record("onAcceptClicked"); }
    void onAcceptAllClicked(wxCommandEvent&) override { record("onAcceptAllClicked"); }
    void onDeclineClicked(wxCommandEvent&) override { record("onDeclineClicked"); }
    void onCancelClicked(wxCommandEvent&) override { record("onCancelClicked"); }

    using PopupDialogGenerated::acceptAllButton;
    using PopupDialogGenerated::acceptButton;
    using PopupDialogGenerated::cancelButton;
    using PopupDialogGenerated::declineButton;
    using PopupDialogGenerated::optionCheckBox;
};

TEST(PopupLayout, everyEventReachesItsHook)
{
    RecordingPopupLayout layout;
    // Each row names the source, the event and the one hook expected, so two handlers swapped in
    // the layout show up as a wrong name.
    fireAndExpectHooks(layout, {
                                   {&layout, wxEVT_CLOSE_WINDOW, "onCloseWindow"},
                                   {layout.optionCheckBox, wxEVT_CHECKBOX, "onCheckClicked"},
                                   {layout.acceptButton, wxEVT_BUTTON, "onAcceptClicked"},
                                   {layout.acceptAllButton, wxEVT_BUTTON, "onAcceptAllClicked"},
                                   {layout.declineButton, wxEVT_BUTTON, "onDeclineClicked"},
                                   {layout.cancelButton, wxEVT_BUTTON, "onCancelClicked"},
                               });
}

// The row as "rim"/"gap" spacers (by width) and button labels.
std::vector<std::string> describeRow(wxBoxSizer& row)
{
    std::vector<std::string> items;
    // GetChildren() lists hidden items too, so a hidden button still appears by its label; an item
    // that is neither spacer nor window is passed over.
    for (wxSizerItem* item : row.GetChildren())
        if (item->IsSpacer())
            items.push_back(std::to_string(item->GetSize().x));
        else if (item->GetWindow())
            items.push_back(item->GetWindow()->GetLabel().utf8_string());
    return items;
}

TEST(StandardButtons, rimsAndGapsAlsoOnASecondCall)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "buttons");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* check = new wxStaticText(frame, wxID_ANY, "note");
    auto* accept = new wxButton(frame, wxID_ANY, "Yes");
    auto* acceptAll = new wxButton(frame, wxID_ANY, "All");
    auto* decline = new wxButton(frame, wxID_ANY, "No");
    auto* cancel = new wxButton(frame, wxID_ANY, "Cancel");
    // The text starts with a left border of its own. layoutStandardButtons has to clear it, as
    // checked below, or it would add to the rim spacer.
    row->Add(check, 0, wxLEFT, 5);
    for (wxButton* b : {accept, acceptAll, decline, cancel})
        row->Add(b, 0, wxALL, 5);
    frame->SetSizer(row);
    // describeRow reports spacers in pixels, so the expected widths are converted from DIP in the
    // same way.
    const std::string rim = std::to_string(dipToPixels(10));
    const std::string gap = std::to_string(dipToPixels(8));

    decline->Hide();
    acceptAll->Hide();
    const StandardButtons buttons = StandardButtons().setAccept(accept).setAcceptAll(acceptAll).setDecline(decline).setCancel(cancel);
    // The second call finds the spacers of the first in the row and has to end with the same
    // items, not with doubled rims. The hidden buttons stay in the sizer side by side, without a
    // gap of their own, so that a later call can bring them back.
    for (int call = 0; call < 2; ++call)
    {
        layoutStandardButtons(*row, buttons);
        EXPECT_EQ(describeRow(*row), (std::vector<std::string>{rim, "note", "All", "No", rim, "Cancel", gap, "Yes", rim})) << "call " << call;
    }
    // The standard height, or the toolkit's own for the button where that is larger.
    EXPECT_EQ(accept->GetMinSize().y, std::max(getStandardButtonHeight(), accept->GetBestSize().y));
    EXPECT_FALSE(row->GetItem(check)->GetFlag() & wxLEFT);

    acceptAll->Show(); // before Cancel, decline still hidden: a gap of its own, none for decline
    layoutStandardButtons(*row, buttons);
    EXPECT_EQ(describeRow(*row), (std::vector<std::string>{rim, "note", "No", rim, "All", gap, "Cancel", gap, "Yes", rim}));
    frame->Destroy();
    pumpEvents();
}

// The row as the toolkit's own button sizer places No, Apply, Cancel and OK, read from where the
// buttons were put; and Tab, pressed in a popup with all four answers, goes along the row from left to
// right, ending at the affirmative button, which stays the default one.
TEST(StandardButtons, theToolkitsOrderWithTabAlongTheRow)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "toolkit order");
    auto* toolkitRow = new wxStdDialogButtonSizer();
    // The toolkit's button sizer recognises buttons by these standard ids; each is paired with the
    // answer it corresponds to in the popup.
    const std::pair<int, ConfirmationButton> answers[] = {{wxID_OK, ConfirmationButton::accept},
                                                          {wxID_APPLY, ConfirmationButton::acceptAll},
                                                          {wxID_NO, ConfirmationButton::decline},
                                                          {wxID_CANCEL, ConfirmationButton::cancel}};
    std::vector<std::pair<int, ConfirmationButton>> placed;
    for (const auto& [id, answer] : answers)
        toolkitRow->AddButton(new wxButton(frame, id));
    // Realize() puts the buttons into the platform's order, whatever the order in which they were
    // added. Their positions are read only after the frame is fitted and shown.
    toolkitRow->Realize();
    frame->SetSizerAndFit(toolkitRow);
    frame->Show();
    ASSERT_TRUE(waitUntilShown(*frame));
    for (const auto& [id, answer] : answers)
        placed.emplace_back(frame->FindWindow(id)->GetPosition().x, answer);
    // Pairs compare by their first member, here x, so sorting yields the answers from left to
    // right.
    std::sort(placed.begin(), placed.end());
    std::vector<ConfirmationButton> toolkitOrder;
    for (const auto& [x, answer] : placed)
        toolkitOrder.push_back(answer);
    EXPECT_EQ(toolkitOrder, buttonRowOrder({ConfirmationButton::accept, ConfirmationButton::acceptAll, ConfirmationButton::decline,
                                            ConfirmationButton::cancel}));
    frame->Destroy();
    pumpEvents();

    // With labels for all three choices, and Cancel beside them, every answer is visible and Tab
    // has four stops.
    StandardPopupDialog popup(nullptr, DialogInfoType::error, PopupDialogCfg().setDetailText(L"Cannot write file"), L"&Ignore", L"Ignore &all",
                              L"&Retry");
    popup.Show();
    ASSERT_TRUE(waitUntilShown(popup));
    std::vector<wxButton*> seen;
    // The popup's ids differ from those of the toolkit row above: wxID_YES accepts and
    // wxID_YESTOALL accepts all.
    for (int id : {wxID_YES, wxID_YESTOALL, wxID_NO, wxID_CANCEL})
        seen.push_back(dynamic_cast<wxButton*>(popup.FindWindow(id)));
    std::sort(seen.begin(), seen.end(), [](const wxButton* a, const wxButton* b) { return a->GetPosition().x < b->GetPosition().x; });
    // The leftmost button has to hold the focus before the first key is sent, since the loop
    // expects each Tab to move exactly one button further.
    ASSERT_TRUE(waitForFocus(*seen.front()));
    for (size_t i = 1; i < seen.size(); ++i)
    {
        simulateKey(WXK_TAB);
        // A simulated key takes effect only through the event loop, so the focus is polled while
        // events run.
        EXPECT_TRUE(pumpEventsUntil([&] { return wxWindow::FindFocus() == seen[i]; })) << "Tab to \"" << seen[i]->GetLabel().utf8_string() << '"';
    }
    EXPECT_EQ(seen.back()->GetId(), wxID_YES);
    EXPECT_EQ(popup.GetDefaultItem(), seen.back());
    popup.Hide();
}

struct PopupTest : testing::Test
{
    // The title test expects this name, which would otherwise come from the test program.
    void SetUp() override { wxTheApp->SetAppDisplayName("Mirrorwright"); }

    // The popup's answer when closed by the event, as a modal run returns it.
    static int closeBy(StandardPopupDialog& popup, wxEvent& event)
    {
        // The popup is reused for several events; -1 replaces the code of the previous one, so an
        // event that is ignored cannot pass for an answer.
        popup.SetReturnCode(-1);
        event.SetEventObject(&popup);
        popup.ProcessWindowEvent(event);
        return popup.GetReturnCode();
    }
    static wxCheckBox* checkBoxOf(StandardPopupDialog& popup)
    {
        // Looks at direct children only and returns the first check box, or null if there is none,
        // which the tests assert against before use.
        for (wxWindow* child : popup.GetChildren())
            if (auto* box = dynamic_cast<wxCheckBox*>(child))
                return box;
        return nullptr;
    }
    // The id has to belong to a button of the popup, as the result is dereferenced unchecked.
    // Hidden buttons are found as well, which the visibility checks rely on.
    static wxButton& button(StandardPopupDialog& popup, int id) { return *dynamic_cast<wxButton*>(popup.FindWindow(id)); }
};

TEST_F(PopupTest, notificationShowsOnlyClose)
{
    // The info type with an empty accept label makes a notification: the button reads "Close", and
    // the labels given for the other answers must not bring those buttons up.
    StandardPopupDialog popup(nullptr, DialogInfoType::info, PopupDialogCfg().setMainText(L"Done"), L"", L"&All", L"&No");
    EXPECT_EQ(button(popup, wxID_YES).GetLabel(), "Close");
    for (int id : {wxID_YESTOALL, wxID_NO, wxID_CANCEL})
        EXPECT_FALSE(button(popup, id).IsShown()) << id;
}

// The larger font of the main instruction counts when the popup measures and wraps it, not only once
// the popup shows: shown, the text has all the room its font needs, a long one wrapped at the width.
TEST_F(PopupTest, theMainInstructionHasTheRoomOfItsLargerFont)
{
    const std::wstring longText = L"Cannot find \"Quarterly summary of the accounts of the northern region (final version)\" "
                                  L"in any of the folders that were compared";
    for (const std::wstring& text : {std::wstring(L"Both sides are equal"), longText})
    {
        StandardPopupDialog popup(nullptr, DialogInfoType::info, PopupDialogCfg().setMainText(text), L"", L"", L"");
        wxStaticText* label = nullptr;
        for (wxWindow* panel : popup.GetChildren())
            for (wxWindow* child : panel->GetChildren())
                if (auto* candidate = dynamic_cast<wxStaticText*>(child); candidate && candidate->GetLabelText().StartsWith(text.substr(0, 10)))
                    label = candidate;
        ASSERT_NE(label, nullptr) << text;
        popup.Show();
        ASSERT_TRUE(waitUntilShown(popup));
        // Drops the cached best size, so that the text is measured again with the font it has now
        // that the popup is shown. A size computed earlier with a smaller font would let the test
        // pass wrongly.
        label->InvalidateBestSize();
        const wxSize best = label->GetBestSize();
        EXPECT_GE(label->GetSize().x, best.x) << text;
        EXPECT_GE(label->GetSize().y, best.y) << text;
        EXPECT_LE(label->GetSize().x, dipToPixels(500)) << text;
        popup.Hide();
    }
}

TEST_F(PopupTest, closeBoxAndEscapeAnswerCancelAndLeaveTheCheckValue)
{
    bool dontAsk = false;
    PopupDialogCfg cfg;
    // The popup keeps hold of dontAsk and writes the box's state into it only when a button gives
    // the answer; cancelling leaves the variable as it was.
    cfg.setCheckBox(dontAsk, L"&Don't ask again");
    StandardPopupDialog popup(nullptr, DialogInfoType::warning, cfg, L"&Ignore", L"", L"&Switch");
    wxCheckBox* check = checkBoxOf(popup);
    ASSERT_NE(check, nullptr);
    // SetValue() sends no event, so the box is now ticked while dontAsk is still false, and the
    // two can be told apart.
    check->SetValue(true);

    wxCloseEvent close(wxEVT_CLOSE_WINDOW);
    EXPECT_EQ(closeBy(popup, close), static_cast<int>(ConfirmationButton::cancel));
    // Dialogs see a key as wxEVT_CHAR_HOOK before the focused control does. The event is built by
    // hand, so its key code is set directly.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    EXPECT_EQ(closeBy(popup, escape), static_cast<int>(ConfirmationButton::cancel));
    EXPECT_FALSE(dontAsk);

    // The same popup, its box still ticked, is now answered by a button: this time the tick has to
    // reach dontAsk.
    wxCommandEvent decline(wxEVT_BUTTON, wxID_NO);
    decline.SetEventObject(&button(popup, wxID_NO));
    button(popup, wxID_NO).ProcessWindowEvent(decline);
    EXPECT_EQ(popup.GetReturnCode(), static_cast<int>(ConfirmationButton::decline));
    EXPECT_TRUE(dontAsk);
}

TEST_F(PopupTest, checkBoxLocksItsAnswerLive)
{
    bool dontWarn = true;
    PopupDialogCfg cfg;
    // The third argument names the answer that is locked while the box is ticked. As dontWarn
    // starts true, decline is disabled before any click.
    cfg.setCheckBox(dontWarn, L"&Don't show this warning again", ConfirmationButton::decline).disableAnswer(ConfirmationButton::cancel);
    StandardPopupDialog popup(nullptr, DialogInfoType::warning, cfg, L"&Ignore", L"", L"&Switch");
    wxCheckBox* check = checkBoxOf(popup);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(button(popup, wxID_NO).IsEnabled()); // ticked from the start
    EXPECT_TRUE(button(popup, wxID_CANCEL).IsEnabled()); // cancel is never disabled

    // Unticking first shows that the lock is released, then that it returns and goes again.
    // Setting the value alone sends no event, so the click is sent by hand each time.
    for (bool ticked : {false, true, false})
    {
        check->SetValue(ticked);
        wxCommandEvent click(wxEVT_CHECKBOX, check->GetId());
        click.SetEventObject(check);
        check->ProcessWindowEvent(click);
        EXPECT_EQ(button(popup, wxID_NO).IsEnabled(), !ticked);
    }
}

TEST_F(PopupTest, hiddenParentGivesTheProgramsNameInTheTitle)
{
    // The frame is never shown, so the popup has no visible parent whose title could identify the
    // program, and its own title has to name it.
    auto* hiddenParent = new wxFrame(nullptr, wxID_ANY, "parent");
    PopupDialogCfg cfg;
    // Unlike cancel in the test above, accept can be disabled.
    cfg.disableAnswer(ConfirmationButton::accept);
    {
        // The inner scope ends the popup before its parent is destroyed; a parent deletes its
        // children, which must not happen to one living on the stack.
        StandardPopupDialog popup(hiddenParent, DialogInfoType::warning, cfg, L"&Yes", L"", L"&No");
        EXPECT_EQ(popup.GetTitle(), L"Mirrorwright \u2013 Warning");
        EXPECT_FALSE(button(popup, wxID_YES).IsEnabled());
    }
    hiddenParent->Destroy();
    pumpEvents();
}

TEST_F(PopupTest, blankDetailsShowTheirViewEmptyOnesHideIt)
{
    const auto detailView = [](StandardPopupDialog& popup) -> wxRichTextCtrl* {
        wxRichTextCtrl* found = nullptr;
        // A lambda cannot name itself, so it receives itself as self to descend through nested
        // panels. If several views matched, the last one would win; without a match the result is
        // null.
        const auto search = [&](const auto& self, wxWindow& parent) -> void {
            for (wxWindow* child : parent.GetChildren())
            {
                if (auto* view = dynamic_cast<wxRichTextCtrl*>(child))
                    found = view;
                self(self, *child);
            }
        };
        search(search, popup);
        return found;
    };
    // White space counts as details; only a text of length zero hides the view. The hidden view
    // still exists, which is why it can be searched for and asked below.
    StandardPopupDialog blank(nullptr, DialogInfoType::error, PopupDialogCfg().setDetailText(L" \n "), L"&Retry", L"", L"");
    ASSERT_NE(detailView(blank), nullptr);
    EXPECT_TRUE(detailView(blank)->IsShown());
    StandardPopupDialog empty(nullptr, DialogInfoType::error, PopupDialogCfg(), L"&Retry", L"", L"");
    EXPECT_FALSE(detailView(empty)->IsShown());

    std::wstring longText;
    // 200 lines need far more height than the limit, so the cap and not the text decides the size.
    for (int i = 0; i < 200; ++i)
        longText += L"Cannot read file \"/home/user/documents/" + std::to_wstring(i) + L".txt\".\n";
    StandardPopupDialog capped(nullptr, DialogInfoType::error, PopupDialogCfg().setDetailText(longText), L"&Retry", L"", L"");
    EXPECT_EQ(detailView(capped)->GetMinSize().y, dipToPixels(400)); // no parent: 400 DIP at most
    EXPECT_LE(detailView(capped)->GetMinSize().x, dipToPixels(500));
}

// A program on PATH that appends its arguments to a file; PATH is restored at the end.
class RecordingProgram
{
public:
    explicit RecordingProgram(const std::string& name)
    {
        // TMPDIR has to be set. The directory is named after the program, so recorders of
        // different programs keep separate logs.
        const std::filesystem::path dir = std::filesystem::path(std::getenv("TMPDIR")) / ("bin-" + name);
        std::filesystem::create_directories(dir);
        log_ = dir / "calls";
        const std::filesystem::path program = dir / name;
        // Each start appends one line with its arguments, so the lines count the calls. The
        // temporary stream closes at the end of the statement, so the script is complete before it
        // can be started.
        std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> '" << log_.string() << "'\n";
        // Includes the execute permission, without which the script could not be started from
        // PATH.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        // Copied into a string, since the pointer from getenv may become invalid once setenv
        // changes the variable. The new directory goes in front, so that this script is found
        // before an installed program of the same name.
        oldPath_ = std::getenv("PATH");
        ::setenv("PATH", (dir.string() + ":" + oldPath_).c_str(), 1);
    }
    ~RecordingProgram() { ::setenv("PATH", oldPath_.c_str(), 1); }

    std::vector<std::string> calls() const
    {
        std::vector<std::string> lines;
        // Before the first call there is no log; the stream then fails to open and the list stays
        // empty, which the tests read as "not called yet".
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path log_;
    std::string oldPath_;
};

TEST_F(PopupTest, alertPlaysAfterEachInterval)
{
    RecordingProgram player("pw-play");
    const std::string sound = std::string(std::getenv("TMPDIR")) + "/bell.wav";
    // The file only has to exist and be readable: the recorder stands in for the player and never
    // decodes it.
    std::ofstream(sound) << "RIFF";
    StandardPopupDialog popup(nullptr, DialogInfoType::warning, PopupDialogCfg().alertWhenPending(PathString(sound.c_str())), L"&Ignore", L"", L"");
    EXPECT_TRUE(popup.getAlertTimer().IsRunning());
    EXPECT_EQ(popup.getAlertTimer().GetInterval(), StandardPopupDialog::alertIntervalMs);
    EXPECT_TRUE(player.calls().empty()); // not at once

    for (size_t interval = 1; interval <= 2; ++interval)
    {
        // Runs the timer's handler directly instead of waiting for the real interval.
        popup.getAlertTimer().Notify();
        // The player is a separate process and writes its line some time later, hence the wait.
        // Requiring the count to equal the interval number checks for one play per tick.
        EXPECT_TRUE(pumpEventsUntil([&] { return player.calls().size() == interval; }));
    }
    EXPECT_EQ(player.calls().front(), sound);

    StandardPopupDialog silent(nullptr, DialogInfoType::warning, PopupDialogCfg(), L"&Ignore", L"", L"");
    EXPECT_FALSE(silent.getAlertTimer().IsRunning());
}

TEST(PlaySound, unreadableFileOrNoPlayerIsFalse)
{
    RecordingProgram player("paplay");
    EXPECT_FALSE(playSound("/nonexistent/bell.wav"));
    const std::string sound = std::string(std::getenv("TMPDIR")) + "/chime.wav";
    std::ofstream(sound) << "RIFF";
    EXPECT_TRUE(playSound(sound));
    EXPECT_TRUE(pumpEventsUntil([&] { return player.calls() == std::vector<std::string>{sound}; }));

    // The saved value already contains the recorder's directory. It is put back before the
    // recorder's destructor restores the PATH from before the test, so the two changes unwind in
    // reverse order.
    const std::string oldPath = std::getenv("PATH");
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(playSound(sound));
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(TextWithUrls, linkOpensOnceAfterTwoFillsAndKeepsTheEmptyLine)
{
    RecordingProgram opener("xdg-open");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "links");
    auto* view = new wxRichTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxRE_READONLY);
    // The first fill is there to be replaced: a click handler bound anew by every fill would later
    // open the link twice.
    setTextWithUrls(*view, L"old https://old.example");
    setTextWithUrls(*view, L"See https://example.org/help.\n\n");
    // The blank line is kept by a zero width space between the two line breaks, so it is part of
    // the value.
    EXPECT_EQ(view->GetValue(), L"See https://example.org/help.\n\u200B\n");

    // The link follows the four characters "See " and is 25 long with its final dot, so it spans 4
    // to 29. The wrapped left press is what marks the event as a click.
    wxTextUrlEvent click(view->GetId(), wxMouseEvent(wxEVT_LEFT_DOWN), 4, 29);
    click.SetEventObject(view);
    click.SetString(L"https://example.org/help.");
    view->ProcessWindowEvent(click);
    EXPECT_TRUE(pumpEventsUntil([&] { return !opener.calls().empty(); }));
    pumpEventsFor(std::chrono::milliseconds(200)); // a second handler would start a second opener
    EXPECT_EQ(opener.calls(), std::vector<std::string>{"https://example.org/help."});
    frame->Destroy();
    pumpEvents();
}

// Records which presses reach the mover, and refuses them so that nothing moves.
struct RecordingMover : MouseMoveWindow
{
    using MouseMoveWindow::MouseMoveWindow;
    bool allowMove(const wxMouseEvent&) override
    {
        // Counts the question before refusing it, so a press is recorded even though no move
        // follows.
        ++asked;
        return false;
    }
    int asked = 0;
};

TEST(MouseMoveWindow, backgroundsMoveTheDialogButtonsDoNot)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "mover");
    auto* panel = new wxPanel(frame);
    auto* label = new wxStaticText(panel, wxID_ANY, "drag me");
    auto* button = new wxButton(panel, wxID_ANY, "press me");
    auto* mover = new RecordingMover(*frame);
    struct Case
    {
        wxWindow* window;
        int asked;
    };
    // Exactly 1 also rules out that a press on the label is handled once more by the panel or the
    // frame behind it. The button needs its press for itself, so the mover must not be asked at
    // all.
    for (const Case& c : {Case{label, 1}, Case{panel, 1}, Case{frame, 1}, Case{button, 0}})
    {
        mover->asked = 0;
        sendMouseEvent(*c.window, wxEVT_LEFT_DOWN, {2, 2});
        EXPECT_EQ(mover->asked, c.asked) << c.window->GetClassInfo()->GetClassName();
    }
    // The mover is a window itself; hidden and disabled, it neither covers anything nor takes
    // input in the dialog.
    EXPECT_FALSE(mover->IsShown());
    EXPECT_FALSE(mover->IsEnabled());
    frame->Destroy();
    pumpEvents();
}

TEST(MouseMoveWindow, draggingALabelMovesTheWindow)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "move by label", wxPoint(100, 100), wxSize(300, 200));
    auto* panel = new wxPanel(frame);
    auto* label = new wxStaticText(panel, wxID_ANY, "drag me by this text", wxPoint(20, 20));
    new MouseMoveWindow(*frame);
    frame->Show();
    ASSERT_TRUE(waitUntilShown(*label));
    // Read only after the frame is shown, because the window manager may place it elsewhere than
    // the position asked for.
    const wxPoint before = frame->GetScreenPosition();
    // The pointer travels 100 pixels right and 60 down. The check below asks only whether the
    // frame has moved at all, not by how much.
    simulateDrag(*label, {10, 5}, {110, 65});
    EXPECT_TRUE(pumpEventsUntil([&] { return frame->GetScreenPosition() != before; }, std::chrono::seconds(3)))
        << "best effort under openbox: the window manager performs the move";
    frame->Destroy();
    pumpEvents();
}
}
