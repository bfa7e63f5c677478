// ctest-labels: gui
// The questions before items are synchronised, deleted or copied, the password prompt, and the shared
// key and spin-control handlers: driven through their controls' events, read from the widget tree and
// the caller's values.
#include "ui/dialogs/copy_to_dlg.h"
#include "ui/dialogs/delete_dlg.h"
#include "ui/dialogs/dialog_keys.h"
#include "ui/dialogs/password_prompt_dlg.h"
#include "ui/dialogs/sync_confirmation_dlg.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "ui/view/tests/file_view_testutil.h"
#include "wx+/spin_ctrl_fix.h"
#include "wx+/tests/gui_testutil.h"

#include "kiv/dpi_scale.h"
#include "kiv/sys_error.h"
#include "wx+/image_resources.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>

#include <gtk/gtk.h>

using namespace mrq;
using namespace mrq::test;
using namespace std::chrono_literals;

namespace
{
// The event carries the box's present state and doesn't flip it, so a test calls SetValue() first
// and then sends the event with wxEVT_CHECKBOX.
void click(wxWindow& control, wxEventType type = wxEVT_BUTTON)
{
    wxCommandEvent event(type, control.GetId());
    event.SetEventObject(&control);
    if (auto* box = dynamic_cast<wxCheckBox*>(&control))
        event.SetInt(box->GetValue());
    control.ProcessWindowEvent(event);
}

void closeBox(wxDialog& dialog)
{
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog.GetId());
    close.SetEventObject(&dialog);
    close.SetCanVeto(true);
    dialog.ProcessWindowEvent(close);
}

// A wrapped label read back as one line.
std::wstring unwrapped(const wxStaticText& text)
{
    // Where a label wraps depends on font and width; with the breaks turned into blanks, a test
    // can compare the whole sentence.
    std::wstring label = text.GetLabel().ToStdWstring();
    std::replace(label.begin(), label.end(), L'\n', L' ');
    return label;
}

// Searches depth first through all descendants and compares static texts alone, so a button with
// the same label doesn't count. The root itself isn't compared.
bool hasLabel(wxWindow& root, const std::wstring& label)
{
    for (wxWindow* child : root.GetChildren())
        if ((dynamic_cast<wxStaticText*>(child) && child->GetLabel() == label) || hasLabel(*child, label))
            return true;
    return false;
}

// The key as the dialog's char hook sees it; whether the hook let it go on to the focused control.
bool keyGoesOn(wxDialog& dialog, int keyCode, bool control)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = keyCode;
    key.m_controlDown = control;
    key.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(key);
    // A handler lets a key pass by calling Skip(); false therefore means that the dialog used the
    // key up.
    return key.GetSkipped();
}

// The probe's endedWith tells how the dialog ended without a modal loop. The tests expect 1 after
// a confirmation and 0 both after a cancel and while nothing has ended it, so those two read the
// same.
struct Confirmation : ModalEndProbe<SyncConfirmationDlg>
{
    using ModalEndProbe<SyncConfirmationDlg>::ModalEndProbe;
    ~Confirmation() override { Destroy(); }
};

TEST(SyncConfirmation, startStoresTheBoxCancelAndCloseLeaveTheFlag)
{
    bool dontShowAgain = false;
    {
        Confirmation dialog(nullptr, false, SyncVariant::mirror, {}, dontShowAgain);
        // Ticked before the cancel, so that a cancel or close which stored the box would turn the
        // caller's flag true and fail the check below.
        dialog.m_checkBoxDontShowAgain->SetValue(true);
        click(*dialog.m_buttonCancel);
        EXPECT_EQ(dialog.endedWith, 0);
        closeBox(dialog);
        EXPECT_EQ(dialog.endedWith, 0);
        EXPECT_FALSE(dontShowAgain);
        click(*dialog.m_buttonStartSync);
        EXPECT_EQ(dialog.endedWith, 1);
        EXPECT_TRUE(dontShowAgain);
    }
    // The flag is now true from the first dialog's start button, and the second dialog must show
    // it.
    Confirmation again(nullptr, false, SyncVariant::mirror, {}, dontShowAgain);
    EXPECT_TRUE(again.m_checkBoxDontShowAgain->GetValue()) << "the box starts with the caller's flag";
}

TEST(SyncConfirmation, ctrlEnterStartsOtherKeysGoOn)
{
    bool dontShowAgain = false;
    Confirmation dialog(nullptr, true, std::nullopt, {}, dontShowAgain);
    // Each of these two keys meets half of the condition: Enter without Ctrl, then Ctrl without
    // Enter. Neither may start the synchronisation.
    EXPECT_TRUE(keyGoesOn(dialog, WXK_RETURN, false));
    EXPECT_TRUE(keyGoesOn(dialog, 'S', true));
    EXPECT_EQ(dialog.endedWith, 0);
    EXPECT_FALSE(keyGoesOn(dialog, WXK_NUMPAD_ENTER, true));
    EXPECT_EQ(dialog.endedWith, 1);
    // Reset, since the keypad's Enter already left a 1 here and the main Enter has to produce its
    // own.
    dialog.endedWith = 0;
    EXPECT_FALSE(keyGoesOn(dialog, WXK_RETURN, true));
    EXPECT_EQ(dialog.endedWith, 1);
}

TEST(SyncConfirmation, captionVariantAndWeightsFollowTheirOwnFigures)
{
    bool dontShowAgain = false;
    // No variant and default figures: the variant reads as multiple, has no picture, and zero
    // counts stay in normal weight.
    Confirmation whole(nullptr, false, std::nullopt, {}, dontShowAgain);
    EXPECT_EQ(whole.m_staticTextCaption->GetLabel(), L"Start synchronization now?");
    EXPECT_EQ(whole.GetTitle(), L"Start synchronization now?");
    EXPECT_EQ(whole.m_staticTextSyncVariant->GetLabel(), L"Multiple...");
    EXPECT_FALSE(whole.m_bitmapSyncVariant->GetBitmap().IsOk());
    for (wxStaticText* value : {whole.m_staticTextDeleteLeft, whole.m_staticTextData, whole.m_staticTextCreateRight})
        EXPECT_FALSE(isBold(*value));
    EXPECT_EQ(whole.m_staticTextDeleteLeft->GetLabel(), L"0");

    // Each non-zero count has a zero on the opposite side (create 0 and 3, update 1 and 0, delete
    // 0 and 1), so a label wired to the wrong side shows up in both its weight and its number.
    const SyncConfirmationFigures figures{.createLeft = 0, .createRight = 3, .updateLeft = 1, .updateRight = 0, .deleteLeft = 0, .deleteRight = 1, .bytesToProcess = 0};
    Confirmation selection(nullptr, true, SyncVariant::twoWay, figures, dontShowAgain);
    EXPECT_EQ(selection.m_staticTextCaption->GetLabel(), L"Start to synchronize the selection?");
    EXPECT_EQ(selection.GetTitle(), L"Start to synchronize the selection?");
    EXPECT_EQ(selection.m_staticTextSyncVariant->GetLabel(), L"Two way");
    // Bold is expected exactly where the figure isn't zero; the data label stays normal because
    // bytesToProcess is 0.
    const std::pair<wxStaticText*, bool> weights[] = {
        {selection.m_staticTextDeleteLeft, false}, {selection.m_staticTextUpdateLeft, true},  {selection.m_staticTextCreateLeft, false},
        {selection.m_staticTextData, false},       {selection.m_staticTextCreateRight, true}, {selection.m_staticTextUpdateRight, false},
        {selection.m_staticTextDeleteRight, true}};
    // The label is printed on failure because the loop's line number alone wouldn't tell which
    // figure had the wrong weight.
    for (const auto& [value, bold] : weights)
        EXPECT_EQ(isBold(*value), bold) << value->GetLabel();
    EXPECT_EQ(selection.m_staticTextCreateRight->GetLabel(), L"3");
}

TEST(SyncConfirmation, figuresTakeEachSidesOwnCounts)
{
    // The direction decides what happens to an item that exists on one side: towards the side that
    // lacks it, it is created there; towards the side that has it from the one that lacks it, it
    // is deleted.
    const Tree tree = makeTree({
        {'f', "new", 'L', 5, 0, ContentResult::equal, SyncDirection::right},      // created on the right
        {'f', "gone", 'R', 7, 0, ContentResult::equal, SyncDirection::right},     // deleted on the right
        {'f', "older", 'B', 3, 0, ContentResult::leftNewer, SyncDirection::left}, // updated on the left
        {'f', "fresh", 'R', 11, 0, ContentResult::equal, SyncDirection::left},    // created on the left
    });
    const SyncConfirmationFigures figures = getConfirmationFigures(SyncStatistics(static_cast<const ContainerObject&>(*tree.base)));
    EXPECT_EQ(figures.createLeft, 1);
    EXPECT_EQ(figures.createRight, 1);
    EXPECT_EQ(figures.updateLeft, 1);
    EXPECT_EQ(figures.updateRight, 0);
    EXPECT_EQ(figures.deleteLeft, 0);
    EXPECT_EQ(figures.deleteRight, 1);
    // The deleted file's 7 bytes don't count, as nothing is copied for it; including them would
    // give 26 instead of 19.
    EXPECT_EQ(figures.bytesToProcess, 5 + 3 + 11);
}

struct DeleteQuestionDialog : ModalEndProbe<DeleteDialog>
{
    using ModalEndProbe<DeleteDialog>::ModalEndProbe;
    ~DeleteQuestionDialog() override { Destroy(); }
};

struct DeleteDialogTest : testing::Test
{
    // Loaded once for the suite, because the tests compare the dialog's picture with one from the
    // archive.
    static void SetUpTestSuite() { kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip")); }
    static void TearDownTestSuite() { kiv::releaseImageResources(); }

    // The dialog's clock. It stands still until a test adds to it, which makes the time since
    // opening exact and spares real waiting.
    std::chrono::steady_clock::time_point now{};
    // The desktop's picture, twice as wide as high to tell it from the program's own.
    DeleteDialogServices services()
    {
        // The clock lambda reads the fixture's member through this, so a test moves the time of an
        // open dialog by changing now. The fixture has to outlive the dialog, as it does for
        // dialogs local to a test body.
        return {.now = [this] { return now; }, .trashIcon = [](int height) { return wxImage(2 * height, height); }};
    }
};

TEST_F(DeleteDialogTest, clickWithinFiftyMillisecondsIsIgnored)
{
    bool useRecycleBin = true;
    DeleteQuestionDialog dialog(nullptr, L"a\n", 1, useRecycleBin, services());
    // Differs from the caller's true, so an early click that stored the choice would be noticed.
    dialog.m_checkBoxRecycleBin->SetValue(false);

    // One millisecond short of the limit; the further one below makes exactly 50 ms, which already
    // counts.
    now += 49ms;
    click(*dialog.m_buttonDelete);
    EXPECT_EQ(dialog.endedWith, 0);
    EXPECT_TRUE(useRecycleBin);

    now += 1ms;
    click(*dialog.m_buttonDelete);
    EXPECT_EQ(dialog.endedWith, 1);
    EXPECT_FALSE(useRecycleBin);
}

TEST_F(DeleteDialogTest, theChoiceSwitchesQuestionPictureAndButton)
{
    bool useRecycleBin = true;
    // The text begins and ends with empty lines and lines of one blank, and has an empty line
    // between the paths. The number in the question comes from the separate count, 2, not from the
    // lines.
    DeleteQuestionDialog dialog(nullptr, L"\n \n/a/x\n\n/a/y\n \n", 2, useRecycleBin, services());
    EXPECT_EQ(dialog.m_textCtrlItemList->GetValue(), L"/a/x\n\n/a/y") << "blank lines go at both ends only";
    EXPECT_EQ(unwrapped(*dialog.m_staticTextHeader), L"Do you really want to move the following 2 items to the Trash?");
    EXPECT_EQ(dialog.m_buttonDelete->GetLabel(), L"Move");
    const wxSize sizeBefore = dialog.GetSize();

    dialog.m_checkBoxRecycleBin->SetValue(false);
    // Setting the box's value sends no event; this one makes the dialog switch its texts.
    click(*dialog.m_checkBoxRecycleBin, wxEVT_CHECKBOX);
    EXPECT_EQ(unwrapped(*dialog.m_staticTextHeader), L"Do you really want to delete the following 2 items?");
    EXPECT_EQ(dialog.m_buttonDelete->GetLabel(), L"Delete");
    EXPECT_EQ(dialog.GetSize(), sizeBefore) << "laid out again within its size";

    // Well past the 50 ms, so a button that did confirm here would not be hidden by the
    // early-click rule.
    now += 1s;
    click(*dialog.m_buttonCancel);
    EXPECT_EQ(dialog.endedWith, 0);
    EXPECT_TRUE(useRecycleBin) << "cancel writes nothing";
    // Back to the Trash before confirming with Ctrl+Enter, which takes the same path to an
    // accepted answer as the button.
    dialog.m_checkBoxRecycleBin->SetValue(true);
    click(*dialog.m_checkBoxRecycleBin, wxEVT_CHECKBOX);
    EXPECT_FALSE(keyGoesOn(dialog, WXK_RETURN, true));
    EXPECT_EQ(dialog.endedWith, 1);
}

TEST_F(DeleteDialogTest, withoutTheDesktopsPictureTheOwnOneShows)
{
    bool useRecycleBin = true;
    DeleteDialogServices noTrash = services();
    // The return type has to be spelled out: a body that just throws would make the lambda return
    // void, which doesn't fit a function that yields an image.
    noTrash.trashIcon = [](int) -> wxImage { throw kiv::SysError(L"no icon theme"); };
    // A count of 0 takes the plural wording, as 2 does.
    DeleteQuestionDialog fallback(nullptr, L"a", 0, useRecycleBin, noTrash);
    EXPECT_EQ(unwrapped(*fallback.m_staticTextHeader), L"Do you really want to move the following 0 items to the Trash?");
    const wxImage& own = kiv::loadImage("delete_recycler");
    ASSERT_TRUE(own.IsOk());
    EXPECT_EQ(fallback.m_bitmapHeader->GetBitmap().GetSize(), own.GetSize());

    DeleteQuestionDialog desktop(nullptr, L"a", 1, useRecycleBin, services());
    // The services' picture is twice as wide as the height asked for. If the program's own were 48
    // pixels high, this one would have to be 96 by 48, which also shows which height was
    // requested.
    EXPECT_EQ(desktop.m_bitmapHeader->GetBitmap().GetSize(), wxSize(2 * own.GetHeight(), own.GetHeight())) << "the desktop's at the own one's height";
}

struct CopyTo : ModalEndProbe<CopyToDialog>
{
    using ModalEndProbe<CopyToDialog>::ModalEndProbe;
    ~CopyTo() override { Destroy(); }
};

// The members stand for the caller's settings: the dialog starts from them and writes back on
// confirmation, so the tests read results here. They must live as long as the dialog does.
struct CopyToTest : testing::Test
{
    PathString target = "/old";
    PathString lastSelected;
    std::vector<PathString> history{"/h1", "/h2", "/h3"};
    PathString keyFile;
    bool keepRelPaths = false;
    bool overwrite = true;

    // The caller owns the returned dialog; the tests put it in a unique_ptr at once. The 3 passed
    // along is the length the history is held to.
    CopyTo* open(int itemCount = 2)
    {
        return new CopyTo(nullptr, L"/a/x\n/a/y\n", itemCount, target, lastSelected, history, 3, keyFile, keepRelPaths, overwrite);
    }
};

TEST_F(CopyToTest, blankTargetIsRefusedAndTheDialogStays)
{
    std::unique_ptr<CopyTo> dialog(open());
    EXPECT_EQ(dialog->m_textCtrlItemList->GetValue(), L"/a/x\n/a/y\n") << "the list unchanged";
    EXPECT_EQ(dialog->m_staticTextHeader->GetLabel(), L"Copy the following 2 items to another folder?");
    // Blanks and a tab count as no folder at all.
    dialog->m_comboBoxTargetFolder->SetValue(L" \t ");
    // Must be in place before the click, because the message pops up and waits for its answer
    // while the click is still being handled.
    kiv::test::ModalScript script;
    bool told = false;
    script.answer(L"", [&](wxDialog& popup) {
        // Looked up while the popup exists and kept in a flag for the check after the click.
        told = hasLabel(popup, L"Please enter a target folder.");
        return 0;
    });
    click(*dialog->m_buttonCopy);
    EXPECT_EQ(script.answered().size(), 1u);
    EXPECT_TRUE(told);
    EXPECT_EQ(dialog->endedWith, 0);
    EXPECT_EQ(target, "/old");
}

TEST_F(CopyToTest, confirmedTargetKeepsItsBlanksAndMovesToTheHistorysFront)
{
    std::unique_ptr<CopyTo> dialog(open());
    EXPECT_EQ(dialog->m_comboBoxTargetFolder->GetValue(), L"/old");
    EXPECT_FALSE(dialog->m_checkBoxKeepRelativePaths->GetValue());
    EXPECT_TRUE(dialog->m_checkBoxOverwriteExisting->GetValue());
    // The blanks stay in the stored target, but the history takes the path without them. It
    // therefore matches the existing /h3, which moves from last to first instead of being entered
    // twice.
    dialog->m_comboBoxTargetFolder->SetValue(L" /h3 ");
    dialog->m_checkBoxKeepRelativePaths->SetValue(true);
    dialog->m_checkBoxOverwriteExisting->SetValue(false);
    EXPECT_FALSE(keyGoesOn(*dialog, WXK_RETURN, true));
    EXPECT_EQ(dialog->endedWith, 1);
    EXPECT_EQ(target, " /h3 ");
    EXPECT_TRUE(keepRelPaths);
    EXPECT_FALSE(overwrite);
    EXPECT_EQ(history, (std::vector<PathString>{"/h3", "/h1", "/h2"}));

    std::unique_ptr<CopyTo> full(open());
    // A path not yet in the history would make four entries; with the limit of 3, /h2 at the end
    // drops out.
    full->m_comboBoxTargetFolder->SetValue(L"/new");
    click(*full->m_buttonCopy);
    EXPECT_EQ(history, (std::vector<PathString>{"/new", "/h3", "/h1"})) << "the oldest entry goes";
}

TEST_F(CopyToTest, cancelWritesNothing)
{
    // One item leads to the wording without a number.
    std::unique_ptr<CopyTo> dialog(open(1));
    EXPECT_EQ(dialog->m_staticTextHeader->GetLabel(), L"Copy the following item to another folder?");
    dialog->m_comboBoxTargetFolder->SetValue(L"/typed");
    dialog->m_checkBoxKeepRelativePaths->SetValue(true);
    click(*dialog->m_buttonCancel);
    // The close box after the cancel button covers both ways out with the same edited fields.
    closeBox(*dialog);
    EXPECT_EQ(dialog->endedWith, 0);
    EXPECT_EQ(target, "/old");
    EXPECT_FALSE(keepRelPaths);
    EXPECT_EQ(history, (std::vector<PathString>{"/h1", "/h2", "/h3"}));
}

TEST_F(CopyToTest, onlineStorageOpensWithOneFixedParallelOperation)
{
    // Both start at values the test doesn't expect, so a setup callback that isn't called fails
    // the checks.
    size_t shownParallelOps = 0;
    bool changeable = true;
    // Takes the place of the cloud setup dialog: it notes what it was given, fills in a folder
    // phrase and returns 1 for an accepted setup.
    registerCloudSetupDialog([&](wxWindow*, PathString& phrase, PathString&, size_t& parallelOps, bool canChangeParallelOps) {
        shownParallelOps = parallelOps;
        changeable = canChangeParallelOps;
        phrase = "sftp://anna@nas/photos";
        return 1;
    });
    std::unique_ptr<CopyTo> dialog(open());
    EXPECT_TRUE(dialog->m_bpButtonOnlineStorage->IsEnabled());
    click(*dialog->m_bpButtonOnlineStorage);
    // Unregistered before the checks, since the callback refers to locals of this test and mustn't
    // be left behind when they go.
    registerCloudSetupDialog(nullptr);
    EXPECT_EQ(shownParallelOps, 1u);
    EXPECT_FALSE(changeable);
    EXPECT_EQ(dialog->m_comboBoxTargetFolder->GetValue(), L"sftp://anna@nas/photos");
    EXPECT_EQ(target, "/old") << "written only on confirmation";
}

struct PasswordPrompt : ModalEndProbe<PasswordPromptDlg>
{
    using ModalEndProbe<PasswordPromptDlg>::ModalEndProbe;
    ~PasswordPrompt() override { Destroy(); }
};

TEST(PasswordPrompt, errorRowOnlyAfterAFailedLoginWithThePreviousPassword)
{
    PathString password = "first try";
    // The stored password is filled in here too; what keeps the error row hidden is the missing
    // message, not a missing password.
    PasswordPrompt first(nullptr, L"Password for me@host", L"", password);
    EXPECT_FALSE(first.m_staticTextError->IsShown());
    EXPECT_FALSE(first.m_textCtrlPasswordVisible->IsShown());
    EXPECT_TRUE(first.m_textCtrlPasswordHidden->IsShown());
    EXPECT_EQ(first.m_textCtrlPasswordHidden->GetValue(), L"first try");

    PasswordPrompt second(nullptr, L"Password for me@host", L"Authentication failed.", password);
    EXPECT_TRUE(second.m_staticTextError->IsShown());
    EXPECT_TRUE(second.m_bitmapError->IsShown());
    EXPECT_EQ(second.m_staticTextError->GetLabel(), L"Authentication failed.");
}

TEST(PasswordPrompt, showingTwiceKeepsTheTextAndOkayTakesItAsTyped)
{
    PathString password;
    PasswordPrompt dialog(nullptr, L"msg", L"", password);
    // ChangeValue() sets the text without a text event, unlike SetValue().
    dialog.m_textCtrlPasswordHidden->ChangeValue(L" s3cret ");
    // Turning the box on carries the text from the hidden field to the visible one, and turning it
    // off carries it back, so both directions are covered. The loop ends on the hidden field,
    // which Okay then reads.
    for (const bool shown : {true, false})
    {
        dialog.m_checkBoxShowPassword->SetValue(shown);
        click(*dialog.m_checkBoxShowPassword, wxEVT_CHECKBOX);
        wxTextCtrl& field = shown ? *dialog.m_textCtrlPasswordVisible : *dialog.m_textCtrlPasswordHidden;
        EXPECT_TRUE(field.IsShown());
        EXPECT_EQ(field.GetValue(), L" s3cret ");
        // The caret belongs at the end, so that typing goes on where it stopped.
        EXPECT_EQ(field.GetInsertionPoint(), field.GetLastPosition());
    }
    click(*dialog.m_buttonOkay);
    EXPECT_EQ(dialog.endedWith, 1);
    // Blanks at either end can be part of a password and aren't trimmed.
    EXPECT_EQ(password, " s3cret ");
}

TEST(PasswordPrompt, cancelKeepsThePasswordAndAnEmptyOneIsAnAnswer)
{
    PathString password = "kept";
    PasswordPrompt dialog(nullptr, L"msg", L"", password);
    dialog.m_textCtrlPasswordHidden->ChangeValue(L"changed");
    click(*dialog.m_buttonCancel);
    EXPECT_EQ(dialog.endedWith, 0);
    closeBox(dialog);
    EXPECT_EQ(dialog.endedWith, 0);
    EXPECT_EQ(password, "kept");

    // The same dialog goes on after the cancel. An empty field still confirms and replaces the
    // caller's "kept" with an empty password.
    dialog.m_textCtrlPasswordHidden->ChangeValue(L"");
    click(*dialog.m_buttonOkay);
    EXPECT_EQ(dialog.endedWith, 1);
    EXPECT_EQ(password, "");
}

TEST(PasswordPrompt, titledWithTheProgramOnlyWithoutAParentOnScreen)
{
    // Applies to the whole application object; the prompt without a parent is expected to take its
    // title from here.
    wxTheApp->SetAppDisplayName("Mirrorwright");
    PathString password;
    PasswordPrompt alone(nullptr, L"msg", L"", password);
    EXPECT_EQ(alone.GetTitle(), L"Mirrorwright");

    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    frame->Show();
    // The title depends on whether the parent is on screen, so the frame has to be visible before
    // the prompt is created.
    ASSERT_TRUE(kiv::test::waitUntilShown(*frame));
    {
        // Its own block ends the prompt before the parent frame is destroyed.
        PasswordPrompt over(frame, L"msg", L"", password);
        EXPECT_EQ(over.GetTitle(), L"");
    }
    // Destroy() merely schedules a top-level window for deletion; handling the pending events
    // afterwards lets it go before the next test.
    frame->Destroy();
    kiv::pumpEvents();
}

TEST(SpinCtrlFix, theWholeNumberIsSelectedAfterAChange)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "spin");
    auto* spin = new wxSpinCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 2'000'000'000, 1);
    kiv::fixSpinCtrl(*spin);
    EXPECT_GE(spin->GetMinSize().x, kiv::dipToPixels(60));
    bool passedOn = false;
    // Skip() passes the event on to handlers bound earlier; wx calls the latest binding first, so
    // without it they would miss the change.
    spin->Bind(wxEVT_SPINCTRL, [&](wxSpinEvent& event) { passedOn = true; event.Skip(); });

    spin->SetValue(12345);
    // An empty selection in the middle of the number, so that the full one found below must come
    // from handling the event.
    spin->SetSelection(2, 2);
    wxSpinEvent change(wxEVT_SPINCTRL, spin->GetId());
    change.SetEventObject(spin);
    spin->ProcessWindowEvent(change);
    gint from = -1;
    gint to = -1;
    // GTK returns true when something is selected. For 12345 the bounds run from 0 to 5, the end
    // being the position after the last digit.
    EXPECT_TRUE(gtk_editable_get_selection_bounds(GTK_EDITABLE(spin->GetHandle()), &from, &to));
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 5);
    EXPECT_TRUE(passedOn);
    frame->Destroy();
    kiv::pumpEvents();
}
}
