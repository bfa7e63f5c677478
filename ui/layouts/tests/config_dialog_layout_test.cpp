// ctest-labels: gui
// The settings dialog's layout: its frame, every hook with each control it serves (and the controls
// that serve none), the modal endings of the unoverridden hooks, Enter and Esc, the texts that pass
// through the translation, the manual links, the pages' initial values and tables, and where the
// extra size of a larger dialog goes.
#include "ui/layouts/config_dialog_layout.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "ui/layouts/web_links.h"

#include "kiv/i18n.h"
#include "wx+/color_theme.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

#include <wx/hyperlink.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace mrq;

namespace
{
// Builds the real settings dialog, has its hooks note their names, and checks from outside how it
// was put together. Events are either handed straight to a control, which shows the routing, or
// sent as key presses through the event loop, which also shows what the toolkit makes of them.
// Other tests read labels, ranges, parents and sizer cells, or compare sizes before and after a
// resize. The fixture gives each test its own dialog; the two plain tests build theirs, one to
// keep the hooks unoverridden, one to install a translator first.
struct Recording : ConfigDlgGenerated, kiv::test::HookRecorder
{
    Recording() : ConfigDlgGenerated(nullptr) {}

// The # turns the hook's name into the recorded text, so the names in the tables below must match
// the method names letter for letter. The base hook is not called, so onOkay and onCancel leave
// the dialog as it is and a test can go on sending events after them.
#define MW_RECORD(hook, Event) \
    void hook(Event&) override { record(#hook); }
    // The second argument must be the event class of the base hook, or override fails to compile:
    // wxMouseEvent for the double clicks and the right button, wxKeyEvent for the list's keys.
    // onFilterDefaultContext takes a wxCommandEvent because it is reached by a click on the menu
    // button, while the right button goes to onFilterDefaultRightDown.
    MW_RECORD(onClose, wxCloseEvent)
    MW_RECORD(onFolderPairListKeyDown, wxKeyEvent)
    MW_RECORD(onFolderPairListSelect, wxCommandEvent)
    MW_RECORD(onCompareUseLocalToggle, wxCommandEvent)
    MW_RECORD(onCompareTimeSizeClick, wxCommandEvent)
    MW_RECORD(onCompareTimeSizeDoubleClick, wxMouseEvent)
    MW_RECORD(onCompareContentClick, wxCommandEvent)
    MW_RECORD(onCompareContentDoubleClick, wxMouseEvent)
    MW_RECORD(onCompareSizeClick, wxCommandEvent)
    MW_RECORD(onCompareSizeDoubleClick, wxMouseEvent)
    MW_RECORD(onSymlinksToggle, wxCommandEvent)
    MW_RECORD(onIgnoreErrorsToggle, wxCommandEvent)
    MW_RECORD(onAutoRetryToggle, wxCommandEvent)
    MW_RECORD(onFilterChange, wxCommandEvent)
    MW_RECORD(onFilterDefaultClick, wxCommandEvent)
    MW_RECORD(onFilterDefaultRightDown, wxMouseEvent)
    MW_RECORD(onFilterDefaultContext, wxCommandEvent)
    MW_RECORD(onFilterClearClick, wxCommandEvent)
    MW_RECORD(onSyncUseLocalToggle, wxCommandEvent)
    MW_RECORD(onSyncTwoWayClick, wxCommandEvent)
    MW_RECORD(onSyncTwoWayDoubleClick, wxMouseEvent)
    MW_RECORD(onSyncMirrorClick, wxCommandEvent)
    MW_RECORD(onSyncMirrorDoubleClick, wxMouseEvent)
    MW_RECORD(onSyncUpdateClick, wxCommandEvent)
    MW_RECORD(onSyncUpdateDoubleClick, wxMouseEvent)
    MW_RECORD(onSyncCustomClick, wxCommandEvent)
    MW_RECORD(onSyncCustomDoubleClick, wxMouseEvent)
    MW_RECORD(onDatabaseToggle, wxCommandEvent)
    MW_RECORD(onLeftOnlyClick, wxCommandEvent)
    MW_RECORD(onLeftNewerClick, wxCommandEvent)
    MW_RECORD(onDifferentClick, wxCommandEvent)
    MW_RECORD(onRightNewerClick, wxCommandEvent)
    MW_RECORD(onRightOnlyClick, wxCommandEvent)
    MW_RECORD(onLeftCreateClick, wxCommandEvent)
    MW_RECORD(onRightCreateClick, wxCommandEvent)
    MW_RECORD(onLeftUpdateClick, wxCommandEvent)
    MW_RECORD(onRightUpdateClick, wxCommandEvent)
    MW_RECORD(onLeftDeleteClick, wxCommandEvent)
    MW_RECORD(onRightDeleteClick, wxCommandEvent)
    MW_RECORD(onRecycleBinClick, wxCommandEvent)
    MW_RECORD(onPermanentDeleteClick, wxCommandEvent)
    MW_RECORD(onVersioningClick, wxCommandEvent)
    MW_RECORD(onVersioningStyleChange, wxCommandEvent)
    MW_RECORD(onVersionLimitToggle, wxCommandEvent)
    MW_RECORD(onEmailToggle, wxCommandEvent)
    MW_RECORD(onEmailAlwaysClick, wxCommandEvent)
    MW_RECORD(onEmailWarningsClick, wxCommandEvent)
    MW_RECORD(onEmailErrorsClick, wxCommandEvent)
    MW_RECORD(onLogFolderToggle, wxCommandEvent)
    MW_RECORD(onLogFolderShowClick, wxCommandEvent)
    MW_RECORD(onAddNotesClick, wxCommandEvent)
    MW_RECORD(onOkay, wxCommandEvent)
    MW_RECORD(onCancel, wxCommandEvent)
#undef MW_RECORD
};

// Every text marked as the test language's, so that what went through translate shows.
class MarkingTranslation : public kiv::TranslationHandler
{
public:
    // The plural form and the count are ignored: the marks show that a text was passed through,
    // not which form was picked.
    std::wstring translatePlural(const std::wstring& singular, const std::wstring&, int64_t) const override { return L"«" + singular + L"»"; }
    // "OK" comes back as «OK», so a label that skipped the translation differs from the expected
    // one by its missing marks.
    std::wstring translate(const std::wstring& text) const override { return L"«" + text + L"»"; }
    bool layoutIsRtl() const override { return false; }
};

// Collects the links depth first: a child, then everything below it, then the next sibling. As
// siblings are listed in the order of their creation, the result has a fixed order, and
// SixManualLinksOnTheProjectSite compares it index by index. The root itself is not considered.
std::vector<wxHyperlinkCtrl*> linksBelow(wxWindow& root)
{
    std::vector<wxHyperlinkCtrl*> links;
    for (wxWindow* child : root.GetChildren())
    {
        if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(child))
            links.push_back(link);
        // A window without children gives an empty vector, which ends the recursion.
        const std::vector<wxHyperlinkCtrl*> inner = linksBelow(*child);
        links.insert(links.end(), inner.begin(), inner.end());
    }
    return links;
}

// The windows of the sizer's items, row by row.
std::vector<wxWindow*> windowsOf(wxSizer& sizer)
{
    // A spacer or a nested sizer has no window and is entered as null, not left out, so an index
    // in the result is also the cell's number in the sizer.
    std::vector<wxWindow*> windows;
    for (wxSizerItem* item : sizer.GetChildren())
        windows.push_back(item->GetWindow());
    return windows;
}

// Looks only at the sizer's direct items and returns the first grid among them. An item holding a
// window or a spacer has no sizer, and dynamic_cast turns that null into null again, so such items
// are passed over.
wxFlexGridSizer* onlyGridIn(wxSizer& sizer)
{
    for (wxSizerItem* item : sizer.GetChildren())
        if (auto* grid = dynamic_cast<wxFlexGridSizer*>(item->GetSizer()))
            return grid;
    // Callers check for null with ASSERT_NE before they read the grid.
    return nullptr;
}
}

class ConfigDialogLayoutTest : public ::testing::Test
{
protected:
    // A new dialog for each test, since many of them change selections, values or the size.
    // Creating it needs a running wx application.
    void SetUp() override { dialog = new Recording; }
    // Runs also after a failed ASSERT in the test body, so the dialog does not outlive its test.
    // Destroy leaves the deletion to the library, which does it once the window's pending events
    // are dealt with; the raw pointer must not be deleted as well.
    void TearDown() override { dialog->Destroy(); }
    Recording* dialog = nullptr;
};

TEST_F(ConfigDialogLayoutTest, FrameTitleStyleAndPages)
{
    Recording& d = *dialog;
    EXPECT_EQ(d.GetTitle(), "Synchronization Settings");
    EXPECT_EQ(d.GetName(), "dialog");
    // The toolkit adds tab traversal to every dialog.
    EXPECT_EQ(d.GetWindowStyleFlag() & ~wxTAB_TRAVERSAL, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    EXPECT_FALSE(d.HasFlag(wxMINIMIZE_BOX));
    // wxDefaultSize, that is -1 by -1, means that no minimum has been set.
    EXPECT_EQ(d.GetMinSize(), wxDefaultSize);
    // ComputeFittingWindowSize includes the frame's decorations, so it is compared with GetSize
    // and not with the client size. The two are equal only while nothing resizes the dialog after
    // it has been fitted.
    EXPECT_EQ(d.GetSize(), d.GetSizer()->ComputeFittingWindowSize(&d));
    EXPECT_EQ(d.GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_BTNFACE));

    // ASSERT, because the pages are fetched by index right after.
    ASSERT_EQ(d.settingsBook->GetPageCount(), 3u);
    EXPECT_EQ(d.settingsBook->GetPage(0), d.comparePage);
    EXPECT_EQ(d.settingsBook->GetPage(1), d.filterPage);
    EXPECT_EQ(d.settingsBook->GetPage(2), d.syncPage);
    // The dialog opens on the synchronization page. Tests that send keys to a control of another
    // page, or measure one there, have to select that page first.
    EXPECT_EQ(d.settingsBook->GetSelection(), 2);
    for (size_t page = 0; page < 3; ++page)
        EXPECT_EQ(d.settingsBook->GetPageText(page), "dummy") << page;
    EXPECT_TRUE(d.settingsBook->HasFlag(wxNB_NOPAGETHEME));
    for (wxPanel* page : {d.comparePage, d.filterPage, d.syncPage})
        EXPECT_EQ(page->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_WINDOW));

    EXPECT_EQ(d.folderPairLabel->GetLabel(), "Folder pair:");
    EXPECT_EQ(d.folderPairList->GetCount(), 0u);
    EXPECT_TRUE(d.notesPanel->IsShown());
    EXPECT_EQ(d.notesPanel->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_WINDOW));
    EXPECT_TRUE(d.notesEdit->IsMultiLine());
    EXPECT_TRUE(d.notesEdit->GetValue().empty());
    EXPECT_EQ(d.notesIcon->GetParent(), d.notesPanel);
    EXPECT_EQ(d.addNotesButton->GetLabel(), "Add &notes");
    EXPECT_EQ(d.addNotesButton->GetParent(), &d);
    // The standard ids matter beyond the look: by default wxDialog answers Esc through the button
    // with wxID_CANCEL.
    EXPECT_EQ(d.okButton->GetId(), wxID_OK);
    EXPECT_EQ(d.cancelButton->GetId(), wxID_CANCEL);
    EXPECT_EQ(d.GetDefaultItem(), d.okButton);
    EXPECT_TRUE(test::isBold(*d.okButton));
    EXPECT_FALSE(test::isBold(*d.cancelButton));
    // Add notes, a stretching gap, Cancel, OK (between them the fixed spacers of the standard buttons).
    std::vector<wxWindow*> rowWindows;
    // Holds how many windows came before the stretching gap. With Add notes first, the gap finds
    // one window in rowWindows and sets 1; Cancel and OK then follow. If there were no such gap it
    // would stay 0, and the last check would fail.
    size_t stretchAt = 0;
    // The else belongs to the inner if, so it sees only items without a window. Of these, the
    // fixed spacers have another proportion than 1 and change nothing.
    for (size_t i = 0; i < d.buttonRowSizer->GetItemCount(); ++i)
        if (wxWindow* window = d.buttonRowSizer->GetItem(i)->GetWindow())
            rowWindows.push_back(window);
        else if (d.buttonRowSizer->GetItem(i)->GetProportion() == 1)
            stretchAt = rowWindows.size();
    EXPECT_EQ(rowWindows, (std::vector<wxWindow*>{d.addNotesButton, d.cancelButton, d.okButton}));
    EXPECT_EQ(stretchAt, 1u);
}

TEST_F(ConfigDialogLayoutTest, EveryHookReachedByEachOfItsControls)
{
    Recording& d = *dialog;
    // A row names a control, an event type and the one hook expected from them. Hooks can serve
    // several controls: onFilterChange has five rows, onVersionLimitToggle three. Controls can
    // also have several hooks, as the variant toggles do for click and double click. A hook new to
    // the dialog needs both a row here and an MW_RECORD line above, since without the latter the
    // base version would run and nothing would be noted.
    kiv::test::fireAndExpectHooks(d, {
                                         {&d, wxEVT_CLOSE_WINDOW, "onClose"},
                                         {d.folderPairList, wxEVT_KEY_DOWN, "onFolderPairListKeyDown"},
                                         {d.folderPairList, wxEVT_LISTBOX, "onFolderPairListSelect"},
                                         {d.compareUseLocalCheck, wxEVT_CHECKBOX, "onCompareUseLocalToggle"},
                                         {d.compareTimeSizeToggle, wxEVT_BUTTON, "onCompareTimeSizeClick"},
                                         {d.compareTimeSizeToggle, wxEVT_LEFT_DCLICK, "onCompareTimeSizeDoubleClick"},
                                         {d.compareContentToggle, wxEVT_BUTTON, "onCompareContentClick"},
                                         {d.compareContentToggle, wxEVT_LEFT_DCLICK, "onCompareContentDoubleClick"},
                                         {d.compareSizeToggle, wxEVT_BUTTON, "onCompareSizeClick"},
                                         {d.compareSizeToggle, wxEVT_LEFT_DCLICK, "onCompareSizeDoubleClick"},
                                         {d.symlinksCheck, wxEVT_CHECKBOX, "onSymlinksToggle"},
                                         {d.ignoreErrorsCheck, wxEVT_CHECKBOX, "onIgnoreErrorsToggle"},
                                         {d.autoRetryCheck, wxEVT_CHECKBOX, "onAutoRetryToggle"},
                                         {d.includeEdit, wxEVT_TEXT, "onFilterChange"},
                                         {d.excludeEdit, wxEVT_TEXT, "onFilterChange"},
                                         {d.minSizeUnitChoice, wxEVT_CHOICE, "onFilterChange"},
                                         {d.maxSizeUnitChoice, wxEVT_CHOICE, "onFilterChange"},
                                         {d.timeSpanChoice, wxEVT_CHOICE, "onFilterChange"},
                                         {d.filterDefaultButton, wxEVT_BUTTON, "onFilterDefaultClick"},
                                         {d.filterDefaultButton, wxEVT_RIGHT_DOWN, "onFilterDefaultRightDown"},
                                         {d.filterDefaultMenuButton, wxEVT_BUTTON, "onFilterDefaultContext"},
                                         {d.filterDefaultMenuButton, wxEVT_RIGHT_DOWN, "onFilterDefaultRightDown"},
                                         {d.filterClearButton, wxEVT_BUTTON, "onFilterClearClick"},
                                         {d.syncUseLocalCheck, wxEVT_CHECKBOX, "onSyncUseLocalToggle"},
                                         {d.syncTwoWayToggle, wxEVT_BUTTON, "onSyncTwoWayClick"},
                                         {d.syncTwoWayToggle, wxEVT_LEFT_DCLICK, "onSyncTwoWayDoubleClick"},
                                         {d.syncMirrorToggle, wxEVT_BUTTON, "onSyncMirrorClick"},
                                         {d.syncMirrorToggle, wxEVT_LEFT_DCLICK, "onSyncMirrorDoubleClick"},
                                         {d.syncUpdateToggle, wxEVT_BUTTON, "onSyncUpdateClick"},
                                         {d.syncUpdateToggle, wxEVT_LEFT_DCLICK, "onSyncUpdateDoubleClick"},
                                         {d.syncCustomToggle, wxEVT_BUTTON, "onSyncCustomClick"},
                                         {d.syncCustomToggle, wxEVT_LEFT_DCLICK, "onSyncCustomDoubleClick"},
                                         {d.databaseCheck, wxEVT_CHECKBOX, "onDatabaseToggle"},
                                         {d.leftOnlyButton, wxEVT_BUTTON, "onLeftOnlyClick"},
                                         {d.leftNewerButton, wxEVT_BUTTON, "onLeftNewerClick"},
                                         {d.differentButton, wxEVT_BUTTON, "onDifferentClick"},
                                         {d.rightNewerButton, wxEVT_BUTTON, "onRightNewerClick"},
                                         {d.rightOnlyButton, wxEVT_BUTTON, "onRightOnlyClick"},
                                         {d.leftCreateButton, wxEVT_BUTTON, "onLeftCreateClick"},
                                         {d.rightCreateButton, wxEVT_BUTTON, "onRightCreateClick"},
                                         {d.leftUpdateButton, wxEVT_BUTTON, "onLeftUpdateClick"},
                                         {d.rightUpdateButton, wxEVT_BUTTON, "onRightUpdateClick"},
                                         {d.leftDeleteButton, wxEVT_BUTTON, "onLeftDeleteClick"},
                                         {d.rightDeleteButton, wxEVT_BUTTON, "onRightDeleteClick"},
                                         {d.recycleBinToggle, wxEVT_BUTTON, "onRecycleBinClick"},
                                         {d.permanentDeleteToggle, wxEVT_BUTTON, "onPermanentDeleteClick"},
                                         {d.versioningToggle, wxEVT_BUTTON, "onVersioningClick"},
                                         {d.versioningStyleChoice, wxEVT_CHOICE, "onVersioningStyleChange"},
                                         {d.versionLastDaysCheck, wxEVT_CHECKBOX, "onVersionLimitToggle"},
                                         {d.versionMinCountCheck, wxEVT_CHECKBOX, "onVersionLimitToggle"},
                                         {d.versionMaxCountCheck, wxEVT_CHECKBOX, "onVersionLimitToggle"},
                                         {d.emailCheck, wxEVT_CHECKBOX, "onEmailToggle"},
                                         {d.emailAlwaysButton, wxEVT_BUTTON, "onEmailAlwaysClick"},
                                         {d.emailWarningsButton, wxEVT_BUTTON, "onEmailWarningsClick"},
                                         {d.emailErrorsButton, wxEVT_BUTTON, "onEmailErrorsClick"},
                                         {d.logFolderCheck, wxEVT_CHECKBOX, "onLogFolderToggle"},
                                         {d.logFolderShowButton, wxEVT_BUTTON, "onLogFolderShowClick"},
                                         {d.addNotesButton, wxEVT_BUTTON, "onAddNotesClick"},
                                         {d.okButton, wxEVT_BUTTON, "onOkay"},
                                         {d.cancelButton, wxEVT_BUTTON, "onCancel"},
                                     });
}

// The inputs the window class or the widgets handle themselves, and events of hooked controls that
// belong to another hook's control only, reach no hook of the layout.
TEST_F(ConfigDialogLayoutTest, UnhookedControlsAndEventsReachNothing)
{
    Recording& d = *dialog;
    // The first rows are inputs that have no hook at all. The last four are controls from the
    // table above with an event that is hooked elsewhere: the Clear button has a click hook but
    // none for the right button, while the Default button has both.
    const std::vector<std::pair<wxWindow*, wxEventType>> silent = {
        {d.retryCountSpin, wxEVT_SPINCTRL},
        {d.retryDelaySpin, wxEVT_SPINCTRL},
        {d.minSizeSpin, wxEVT_SPINCTRL},
        {d.maxSizeSpin, wxEVT_SPINCTRL},
        {d.timeSpanSpin, wxEVT_SPINCTRL},
        {d.versionLastDaysSpin, wxEVT_SPINCTRL},
        {d.minSizeSpin, wxEVT_TEXT},
        {d.timeShiftEdit, wxEVT_TEXT},
        {d.notesEdit, wxEVT_TEXT},
        {d.symlinksFollowRadio, wxEVT_RADIOBUTTON},
        {d.symlinksAsLinkRadio, wxEVT_RADIOBUTTON},
        {d.versioningFolderBox, wxEVT_TEXT},
        {d.versioningBrowseButton, wxEVT_BUTTON},
        {d.versioningCloudButton, wxEVT_BUTTON},
        {d.logFolderBox, wxEVT_TEXT},
        {d.logFolderBrowseButton, wxEVT_BUTTON},
        {d.logFolderCloudButton, wxEVT_BUTTON},
        {d.emailAddressBox, wxEVT_TEXT},
        {d.postSyncConditionChoice, wxEVT_CHOICE},
        {d.postSyncCommandBox, wxEVT_TEXT},
        {d.filterClearButton, wxEVT_RIGHT_DOWN},
        {d.recycleBinToggle, wxEVT_LEFT_DCLICK},
        {d.leftOnlyButton, wxEVT_LEFT_DCLICK},
        {d.emailAlwaysButton, wxEVT_RIGHT_DOWN},
    };
    // Drops whatever may have been recorded so far, so that the first row is judged by its own
    // event alone.
    d.takeCalls();
    for (const auto& [control, type] : silent)
    {
        // The event's class has to fit its type, because a handler receives the object as the
        // class that its type implies: a wxCommandEvent sent as a double click would be read as a
        // wxMouseEvent. The base pointer can hold either, and wxEvent's virtual destructor deletes
        // both correctly.
        std::unique_ptr<wxEvent> event;
        if (type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DOWN)
            event = std::make_unique<wxMouseEvent>(type);
        else
            event = std::make_unique<wxCommandEvent>(type, control->GetId());
        event->SetEventObject(control);
        // A command event that the control leaves unhandled goes on to its parents up to the
        // dialog, so these rows cover hooks bound further up too. Mouse events do not travel
        // upwards and are tried on the control only.
        control->ProcessWindowEvent(*event);
        // Checked within the loop, so that a failure names the control and the event type that
        // caused it.
        EXPECT_TRUE(d.takeCalls().empty()) << control->GetName() << " " << type;
    }
}

// Through the keyboard: a keystroke in a rule text reaches the filter hook, one in a size number or in
// the versioning folder reaches none.
TEST_F(ConfigDialogLayoutTest, TypingReachesTheFilterHookFromTheRulesOnly)
{
    Recording& d = *dialog;
    // Each key's effect, once seen, shows that its events have all been handled.
    const auto press = [&](wxWindow& focus, int key, const std::function<bool()>& effect) {
        // Sends the key, waits until the effect can be seen or five seconds have passed, and
        // returns the hooks recorded in between.
        test::pressKeyInDialog(d, focus, key);
        // EXPECT and not ASSERT: a failed ASSERT leaves by a plain return, which a lambda
        // returning a vector cannot do.
        EXPECT_TRUE(kiv::pumpEventsUntil(effect, std::chrono::seconds(5))) << focus.GetName();
        return d.takeCalls();
    };
    // The controls used next are on the filter page, and the dialog opens on another; a control on
    // a hidden page cannot take the focus.
    d.settingsBook->SetSelection(1);
    // The box starts empty, so one keystroke makes "x" its whole text.
    EXPECT_EQ(press(*d.excludeEdit, 'x', [&] { return d.excludeEdit->GetValue() == "x"; }), std::vector<std::string>{"onFilterChange"});
    // One step up from the initial 0.
    EXPECT_TRUE(press(*d.minSizeSpin, WXK_UP, [&] { return d.minSizeSpin->GetValue() == 1; }).empty());

    d.settingsBook->SetSelection(2);
    EXPECT_TRUE(press(*d.versioningFolderBox, 'x', [&] { return d.versioningFolderBox->GetValue() == "x"; }).empty());
    // Here the step goes from 1 to 2, as the version counts start at 1 and not at 0.
    EXPECT_TRUE(press(*d.versionMaxCountSpin, WXK_UP, [&] { return d.versionMaxCountSpin->GetValue() == 2; }).empty());
}

// Siblings are created, and so tabbed through, in the order of the outline.
TEST_F(ConfigDialogLayoutTest, TabOrderFollowsTheOutline)
{
    Recording& d = *dialog;
    // Picks from the parent's children, listed in creation order, those that are expected, and
    // compares the two sequences. Children that are not named do not disturb the result. A control
    // that has another parent never turns up in seen, which makes it shorter than expected, so the
    // check fails for a wrong parent as well as for a wrong order.
    const auto expectInOrder = [](wxWindow& parent, const std::vector<wxWindow*>& expected) {
        const wxWindowList& children = parent.GetChildren();
        std::vector<wxWindow*> seen;
        for (wxWindow* child : children)
            if (std::find(expected.begin(), expected.end(), child) != expected.end())
                seen.push_back(child);
        EXPECT_EQ(seen, expected) << parent.GetName();
    };
    // Only direct children can be named in a call. The notebook stands here as one entry, and what
    // lies within its pages is checked against the parents below.
    expectInOrder(d, {d.folderPairLabel, d.folderPairList, d.settingsBook, d.notesPanel, d.addNotesButton, d.cancelButton, d.okButton});
    expectInOrder(*d.comparePage, {d.compareCommonLabel, d.compareUseLocalCheck, d.compareHeaderLine, d.compareBodyPanel});
    expectInOrder(*d.compareBodyPanel, {d.compareTimeSizeToggle, d.compareContentToggle, d.compareSizeToggle, d.compareVariantIcon,
                                        d.compareVariantDescLabel, d.symlinksCheck, d.symlinksFollowRadio, d.symlinksAsLinkRadio,
                                        d.timeShiftEdit, d.ignoreErrorsIcon, d.ignoreErrorsCheck, d.autoRetryIcon, d.autoRetryCheck,
                                        d.retryDelayLabel, d.retryCountSpin, d.retryDelaySpin, d.performanceHeaderPanel,
                                        d.parallelOpsLabel, d.parallelOpsScrollPanel});
    // The filter page's body panel is not a member of the dialog, so it is reached as the parent
    // of one of its controls.
    expectInOrder(*d.includeEdit->GetParent(),
                  {d.includeIcon, d.includeEdit, d.excludeIcon, d.excludeEdit, d.fileSizeIcon, d.minSizeSpin, d.minSizeUnitChoice,
                   d.maxSizeSpin, d.maxSizeUnitChoice, d.timeSpanIcon, d.timeSpanChoice, d.timeSpanSpin, d.filterHintLabel,
                   d.filterDefaultButton, d.filterDefaultMenuButton, d.filterClearButton});
    // versioningPanel and logFolderPanel count as single entries at this level; the two calls that
    // follow look inside them. Controls that are not named, such as leftNewerButton, are passed
    // over.
    expectInOrder(*d.syncBodyPanel,
                  {d.syncTwoWayToggle, d.syncMirrorToggle, d.syncUpdateToggle, d.syncCustomToggle, d.databaseIcon, d.databaseCheck,
                   d.syncVariantDescLabel, d.movedLeftIcon, d.movedRightIcon, d.movedFilesLabel, d.leftOnlyIcon, d.rightOnlyIcon,
                   d.leftOnlyButton, d.rightOnlyButton, d.leftCreateButton, d.rightCreateButton, d.leftUpdateButton, d.rightDeleteButton,
                   d.recycleBinToggle, d.permanentDeleteToggle, d.versioningToggle, d.deletionIcon, d.deletionDescLabel, d.versioningPanel,
                   d.emailIcon, d.emailCheck, d.emailAddressBox, d.emailAlwaysButton, d.emailWarningsButton, d.emailErrorsButton,
                   d.logFolderPanel, d.postSyncCommandLabel, d.postSyncConditionChoice, d.postSyncCommandBox});
    // The three checks come before the three numbers, as in a grid filled row by row, where each
    // number stands below its check. Tab therefore visits all the checks first.
    expectInOrder(*d.versioningPanel, {d.versioningIcon, d.versioningFolderBox, d.versioningBrowseButton, d.versioningCloudButton,
                                       d.versioningStyleChoice, d.versionPreviewPrefixLabel, d.versionPreviewStampLabel,
                                       d.versionPreviewSuffixLabel, d.versionLimitsLabel, d.versionLastDaysCheck, d.versionMinCountCheck,
                                       d.versionMaxCountCheck, d.versionLastDaysSpin, d.versionMinCountSpin, d.versionMaxCountSpin});
    expectInOrder(*d.logFolderPanel, {d.logFolderIcon, d.logFolderCheck, d.logFolderShowButton, d.logFolderBox, d.logFolderBrowseButton,
                                      d.logFolderCloudButton});
}

TEST(ConfigDialogLayout, UnoverriddenHooksEndAModalRunAsTheLibraryDoes)
{
    // Built on the generated class itself and not on Recording, whose overrides would take the
    // events and leave nothing of the default endings to observe.
    auto* dialog = new test::ModalEndProbe<ConfigDlgGenerated>(nullptr);
    test::expectLibraryEndings(*dialog, *dialog, dialog->okButton, dialog->cancelButton);
    // The close event, unhandled, lets the dialog be destroyed like any other.
    dialog->Destroy();
}

TEST_F(ConfigDialogLayoutTest, EnterPressesOkayEscCancels)
{
    Recording& d = *dialog;
    // timeShiftEdit, which gets Enter below, is on the comparison page, and the dialog opens on
    // the synchronization page.
    d.settingsBook->SetSelection(0);
    // A text field's Enter reaches the default button through the toolkit's own activation, which
    // may come a few events after the key.
    const auto callsOnceAny = [&] {
        // The condition stores what it takes, because takeCalls is called again on each try and
        // the names that end the wait have to be kept at that moment. If nothing comes within five
        // seconds, the vector is still empty, and the comparison with a single name fails.
        std::vector<std::string> calls;
        kiv::pumpEventsUntil([&] { return !(calls = d.takeCalls()).empty(); }, std::chrono::seconds(5));
        return calls;
    };
    // Esc is tried from the notes, a multi-line box. Enter belongs to the text in such a box, so
    // it is tried from the time shift field.
    test::pressKeyInDialog(d, *d.notesEdit, WXK_ESCAPE);
    EXPECT_EQ(callsOnceAny(), std::vector<std::string>{"onCancel"});
    // The dialog still answers after Esc, because the recording onCancel has not closed it. The
    // comparison is with a list of exactly one name, so a key that reached its hook twice before
    // the names were taken would fail too.
    test::pressKeyInDialog(d, *d.timeShiftEdit, WXK_RETURN);
    EXPECT_EQ(callsOnceAny(), std::vector<std::string>{"onOkay"});
}

TEST(ConfigDialogLayout, LabelsTooltipsAndPageTextsPassThroughTheTranslation)
{
    // Has to be in place before the dialog is built, since the labels are translated when the
    // controls are created. The fixture would come too late for this: its SetUp has made the
    // dialog before the test body starts.
    kiv::setTranslator(std::make_unique<MarkingTranslation>());
    auto* dialog = new ConfigDlgGenerated(nullptr);
    EXPECT_EQ(dialog->GetTitle(), L"«Synchronization Settings»");
    EXPECT_EQ(dialog->settingsBook->GetPageText(2), L"«dummy»");
    EXPECT_EQ(dialog->okButton->GetLabel(), L"«OK»");
    EXPECT_EQ(dialog->addNotesButton->GetLabel(), L"«Add &notes»");
    EXPECT_EQ(dialog->symlinksAsLinkRadio->GetLabel(), L"«As &link»");
    // Both lines lie within one pair of marks: the text is translated as a whole, line break
    // included, and not line by line.
    EXPECT_EQ(dialog->filterHintLabel->GetLabel(), L"«Select filter rules to exclude certain files from synchronization.\n"
                                                   L"Enter file paths relative to their corresponding folder pair.»");
    EXPECT_EQ(dialog->syncVariantDescLabel->GetLabel(), L"«dummy»");
    EXPECT_EQ(dialog->versionPreviewStampLabel->GetLabel(), L"«dummy»");
    EXPECT_EQ(dialog->syncMirrorToggle->GetToolTipText(), L"«dummy»");
    // Placeholders and even this file name go through the translation, so a translator has to
    // expect them.
    EXPECT_EQ(dialog->databaseIcon->GetToolTipText(), L"«sync.mwr_db»");
    EXPECT_EQ(dialog->logFolderCloudButton->GetToolTipText(), L"«Access online storage»");
    EXPECT_EQ(dialog->movedFilesLabel->GetToolTipText(),
              L"«- Available not before the *second* synchronization\n- Not supported by all file systems»");
    for (wxHyperlinkCtrl* link : linksBelow(*dialog))
    {
        EXPECT_TRUE(link->GetURL().StartsWith("https://")) << link->GetURL();
        EXPECT_EQ(link->GetToolTipText(), L"«" + link->GetURL() + L"»");
        EXPECT_TRUE(link->GetLabel().StartsWith(L"«")) << link->GetLabel();
    }
    dialog->Destroy();
    // The translator is global and would put its marks into the dialogs of later tests. For the
    // same reason this test uses only EXPECT: a failed ASSERT would return before this line is
    // reached.
    kiv::setTranslator(nullptr);
}

TEST_F(ConfigDialogLayoutTest, SixManualLinksOnTheProjectSite)
{
    // The order is that of linksBelow. Two of the labels occur twice, "More information" and "Show
    // examples", so it is the page name that tells these links apart, and a swapped pair is
    // noticed by its address.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"More information", L"comparison-settings"},
        {L"Handle daylight saving time", L"daylight-saving-time"},
        {L"How to get the best performance?", L"performance"},
        {L"Show examples", L"exclude-files"},
        {L"More information", L"synchronization-settings"},
        {L"Show examples", L"versioning"},
    };
    const std::vector<wxHyperlinkCtrl*> links = linksBelow(*dialog);
    // With a different count the loop would run past the end of one of the lists, or leave links
    // unchecked, so the test stops here.
    ASSERT_EQ(links.size(), expected.size());
    for (size_t i = 0; i < links.size(); ++i)
    {
        EXPECT_EQ(links[i]->GetLabel(), expected[i].first) << i;
        // The expected address is built with manualPageUrl, so the test fixes the name of the page
        // and leaves the site's address to that function.
        EXPECT_EQ(links[i]->GetURL(), manualPageUrl(expected[i].second)) << i;
        EXPECT_EQ(links[i]->GetToolTipText(), links[i]->GetURL()) << i;
        // The mask keeps just the two flags in question, so other style bits, whoever sets them,
        // do not matter.
        EXPECT_EQ(links[i]->GetWindowStyleFlag() & (wxHL_ALIGN_CENTRE | wxHL_CONTEXTMENU), wxHL_ALIGN_CENTRE | wxHL_CONTEXTMENU) << i;
    }
    EXPECT_TRUE(homepageUrl().starts_with(L"https://"));
}

TEST_F(ConfigDialogLayoutTest, ComparisonPageValues)
{
    Recording& d = *dialog;
    EXPECT_EQ(d.compareCommonLabel->GetLabel(), "Common settings:");
    // On the window colour of its page, none of its own: GTK would paint that over the tick.
    EXPECT_EQ(d.compareUseLocalCheck->GetParent(), d.comparePage);
    EXPECT_EQ(d.comparePage->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_WINDOW));
    EXPECT_FALSE(d.compareUseLocalCheck->UseBgCol());
    for (wxCheckBox* check : {d.compareUseLocalCheck, d.symlinksCheck, d.ignoreErrorsCheck, d.autoRetryCheck})
        EXPECT_FALSE(check->GetValue()) << check->GetLabel();
    const std::vector<std::pair<kiv::ToggleButton*, const char*>> variants = {
        {d.compareTimeSizeToggle, "File time and size"}, {d.compareContentToggle, "File content"}, {d.compareSizeToggle, "File size"}};
    for (const auto& [toggle, label] : variants)
    {
        EXPECT_EQ(toggle->GetLabel(), label);
        EXPECT_TRUE(test::isBold(*toggle)) << label;
        // No variant is preselected: until something activates one, all three toggles are
        // inactive.
        EXPECT_FALSE(toggle->isActive()) << label;
        EXPECT_EQ(toggle->GetToolTipText(), "dummy");
        EXPECT_EQ(toggle->GetParent(), d.compareBodyPanel);
    }
    // One column of equal cells, so the three buttons stand one above the other, equally wide.
    EXPECT_EQ(d.compareTimeSizeToggle->GetSize().x, d.compareSizeToggle->GetSize().x);
    EXPECT_LT(d.compareTimeSizeToggle->GetPosition().y, d.compareContentToggle->GetPosition().y);
    EXPECT_EQ(d.compareVariantDescLabel->GetLabel(), "dummy");
    EXPECT_EQ(d.compareVariantDescLabel->GetForegroundColour(), kiv::getSysColor(wxSYS_COLOUR_GRAYTEXT));

    EXPECT_TRUE(d.symlinksFollowRadio->GetValue());
    EXPECT_TRUE(d.symlinksFollowRadio->HasFlag(wxRB_GROUP));
    EXPECT_EQ(d.symlinksAsLinkRadio->GetLabel(), "As &link");
    // Choosing the second button clears the first, which shows that both are in one group. Only
    // the first carries wxRB_GROUP; the button created after it joins the group by not having the
    // flag.
    d.symlinksAsLinkRadio->SetValue(true);
    EXPECT_FALSE(d.symlinksFollowRadio->GetValue());
    EXPECT_TRUE(d.timeShiftEdit->GetValue().empty());
    EXPECT_EQ(d.timeShiftEdit->GetToolTipText(), "List of file time offsets to ignore");

    // Retry count 1.., delay 0..; under their labels.
    EXPECT_EQ((std::vector<int>{d.retryCountSpin->GetMin(), d.retryCountSpin->GetMax(), d.retryCountSpin->GetValue()}),
              (std::vector<int>{1, 2000000000, 1}));
    EXPECT_EQ((std::vector<int>{d.retryDelaySpin->GetMin(), d.retryDelaySpin->GetMax(), d.retryDelaySpin->GetValue()}),
              (std::vector<int>{0, 2000000000, 0}));
    // A value below the minimum is not kept but raised to it: 0 becomes 1. The delay differs in
    // that 0 is within its range.
    d.retryCountSpin->SetValue(0);
    EXPECT_EQ(d.retryCountSpin->GetValue(), 1);
    // Four cells: the delay's label is item 1 and its number item 3, two further on and so one row
    // down in a grid of two columns.
    ASSERT_EQ(d.retryGridSizer->GetItemCount(), 4u);
    EXPECT_EQ(d.retryGridSizer->GetItem(1)->GetWindow(), d.retryDelayLabel);
    EXPECT_EQ(d.retryGridSizer->GetItem(size_t{3})->GetWindow(), d.retryDelaySpin);

    EXPECT_EQ(d.performanceHeaderPanel->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(d.parallelOpsScrollPanel->GetName(), "panel");
    EXPECT_EQ(d.parallelOpsScrollPanel->GetSizer(), d.parallelOpsGridSizer);
    // The grid starts without any cells but with its two columns fixed, so items added later fill
    // it in pairs.
    EXPECT_EQ(d.parallelOpsGridSizer->GetItemCount(), 0u);
    EXPECT_EQ(d.parallelOpsGridSizer->GetCols(), 2);
    int stepX = 0, stepY = 0;
    d.parallelOpsScrollPanel->GetScrollPixelsPerUnit(&stepX, &stepY);
    // A scroll unit is 5 pixels in both directions. The two numbers are compared as one wxSize, so
    // a failure shows both.
    EXPECT_EQ(wxSize(stepX, stepY), wxSize(5, 5));
}

TEST_F(ConfigDialogLayoutTest, FilterPageValues)
{
    Recording& d = *dialog;
    EXPECT_EQ(d.filterCommonLabel->GetLabel(), "Common settings:");
    EXPECT_EQ(d.filterLocalLabel->GetLabel(), "Local settings:");
    for (wxTextCtrl* rules : {d.includeEdit, d.excludeEdit})
    {
        EXPECT_TRUE(rules->IsMultiLine());
        EXPECT_TRUE(rules->GetValue().empty());
    }
    // Each vector holds minimum, maximum and initial value. Unlike the retry count, 0 is allowed
    // here and is where the numbers start.
    for (wxSpinCtrl* spin : {d.minSizeSpin, d.maxSizeSpin, d.timeSpanSpin})
        EXPECT_EQ((std::vector<int>{spin->GetMin(), spin->GetMax(), spin->GetValue()}), (std::vector<int>{0, 2000000000, 0}));
    // The minimum holds against code as well as typing: -1 ends up as 0.
    d.maxSizeSpin->SetValue(-1);
    EXPECT_EQ(d.maxSizeSpin->GetValue(), 0);
    // The layout leaves the choices without entries, so there is no selection either. GetSelection
    // gives wxNOT_FOUND, which is -1 and must not be used as an index.
    for (wxChoice* choice : {d.minSizeUnitChoice, d.maxSizeUnitChoice, d.timeSpanChoice})
    {
        EXPECT_EQ(choice->GetCount(), 0u);
        EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
    }
    EXPECT_EQ(d.filterHintLabel->GetForegroundColour(), kiv::getSysColor(wxSYS_COLOUR_GRAYTEXT));
    EXPECT_EQ(d.filterDefaultButton->GetLabel(), "&Default");
    EXPECT_EQ(d.filterClearButton->GetLabel(), "C&lear");
    EXPECT_TRUE(d.filterDefaultMenuButton->HasFlag(wxBU_AUTODRAW));
    // The page's body is one panel, not kept, that holds every control below the header.
    EXPECT_EQ(d.includeEdit->GetParent()->GetParent(), d.filterPage);
    EXPECT_EQ(d.filterClearButton->GetParent(), d.includeEdit->GetParent());
}

TEST_F(ConfigDialogLayoutTest, SyncPageVariantsAndDirectionTables)
{
    Recording& d = *dialog;
    for (wxCheckBox* check : {d.syncUseLocalCheck, d.databaseCheck})
        EXPECT_FALSE(check->GetValue()) << check->GetLabel();
    const std::vector<std::pair<kiv::ToggleButton*, const char*>> variants = {
        {d.syncTwoWayToggle, "Two way"}, {d.syncMirrorToggle, "Mirror"}, {d.syncUpdateToggle, "Update"}, {d.syncCustomToggle, "Custom"}};
    for (const auto& [toggle, label] : variants)
    {
        EXPECT_EQ(toggle->GetLabel(), label);
        EXPECT_TRUE(test::isBold(*toggle)) << label;
        EXPECT_FALSE(toggle->isActive()) << label;
        EXPECT_EQ(toggle->GetParent(), d.syncBodyPanel);
    }
    EXPECT_EQ(d.databaseIcon->GetToolTipText(), "sync.mwr_db");
    const wxString moved = "- Available not before the *second* synchronization\n- Not supported by all file systems";
    // The casts bring the pointers to one type, without which the loop's braced list, made of
    // bitmaps and a label, would not compile.
    for (wxWindow* window : {static_cast<wxWindow*>(d.movedLeftIcon), static_cast<wxWindow*>(d.movedRightIcon),
                             static_cast<wxWindow*>(d.movedFilesLabel)})
        EXPECT_EQ(window->GetToolTipText(), moved);

    // Two rows whatever the number of categories: the five images over their five buttons.
    wxFlexGridSizer* categories = onlyGridIn(*d.categoryDirectionsSizer);
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->GetRows(), 2);
    // Worked out from the items and not from a set column count: ten items in two rows make five
    // columns.
    EXPECT_EQ(categories->GetEffectiveColsCount(), 5);
    // Items 0 to 4 are the images and 5 to 9 the buttons, so a button stands five places after its
    // image: rightOnlyIcon is item 4 and rightOnlyButton item 9. A category inserted in one half
    // only would shift the pairs against each other.
    EXPECT_EQ(windowsOf(*categories),
              (std::vector<wxWindow*>{d.leftOnlyIcon, d.leftNewerIcon, d.differentIcon, d.rightNewerIcon, d.rightOnlyIcon, d.leftOnlyButton,
                                      d.leftNewerButton, d.differentButton, d.rightNewerButton, d.rightOnlyButton}));
    const std::vector<std::pair<wxStaticBitmap*, const char*>> categoryTips = {
        {d.leftOnlyIcon, "Item exists on left side only"}, {d.leftNewerIcon, "Left side is newer"},
        {d.differentIcon, "Items have different content"}, {d.rightNewerIcon, "Right side is newer"},
        {d.rightOnlyIcon, "Item exists on right side only"}};
    for (const auto& [icon, tip] : categoryTips)
        EXPECT_EQ(icon->GetToolTipText(), tip);
    for (wxBitmapButton* button : {d.leftOnlyButton, d.rightOnlyButton, d.leftCreateButton, d.rightDeleteButton})
        EXPECT_TRUE(button->HasFlag(wxBU_AUTODRAW));

    // Three columns; the caption row at the bottom starts with an empty cell.
    wxFlexGridSizer* changes = onlyGridIn(*d.changeDirectionsSizer);
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(changes->GetCols(), 3);
    // Four rows of three. ASSERT, because the cells are read by number up to 11.
    ASSERT_EQ(changes->GetItemCount(), 12u);
    const std::vector<wxWindow*> cells = windowsOf(*changes);
    // A cell's number is its row times three plus its column: rightUpdateButton in row 1, column 2
    // is cell 5. Column 0 holds the row captions, which is why 0, 3 and 6 are left out.
    const std::vector<std::pair<size_t, wxWindow*>> buttonCells = {{1, d.leftCreateButton}, {2, d.rightCreateButton},
                                                                  {4, d.leftUpdateButton},  {5, d.rightUpdateButton},
                                                                  {7, d.leftDeleteButton},  {8, d.rightDeleteButton}};
    for (const auto& [cell, button] : buttonCells)
        EXPECT_EQ(cells[cell], button) << cell;
    EXPECT_EQ(static_cast<wxStaticText*>(cells[0])->GetLabel(), "Created:");
    EXPECT_EQ(static_cast<wxStaticText*>(cells[6])->GetLabel(), "Deleted:");
    // Asked of the sizer item, because a spacer has no window and cells holds only null at this
    // place.
    EXPECT_TRUE(changes->GetItem(9)->IsSpacer());
    EXPECT_EQ(static_cast<wxStaticText*>(cells[10])->GetLabel(), "Left");
    EXPECT_EQ(static_cast<wxStaticText*>(cells[11])->GetLabel(), "Right");
}

TEST_F(ConfigDialogLayoutTest, DeletionAndVersioningValues)
{
    Recording& d = *dialog;
    const std::vector<std::pair<kiv::ToggleButton*, const char*>> handlings = {
        {d.recycleBinToggle, "&Trash"}, {d.permanentDeleteToggle, "&Permanent"}, {d.versioningToggle, "&Versioning"}};
    for (const auto& [toggle, label] : handlings)
    {
        // GetLabel returns the text with its mnemonic marks, so the & belongs to the expected
        // string.
        EXPECT_EQ(toggle->GetLabel(), label);
        EXPECT_FALSE(test::isBold(*toggle)) << label;
        EXPECT_FALSE(toggle->isActive()) << label;
        EXPECT_EQ(toggle->GetToolTipText(), "dummy");
    }
    EXPECT_EQ(d.deletionDescLabel->GetLabel(), "dummy");
    // The panel is visible although versioningToggle starts inactive: the layout itself does not
    // tie the two together.
    EXPECT_TRUE(d.versioningPanel->IsShown());
    EXPECT_EQ(d.versioningPanel->GetParent(), d.syncBodyPanel);
    EXPECT_EQ(d.versioningFolderBox->GetParent(), d.versioningPanel);
    EXPECT_EQ(d.versioningFolderBox->GetName(), "comboBox");
    EXPECT_TRUE(d.versioningFolderBox->GetValue().empty());
    EXPECT_EQ(d.versioningBrowseButton->GetToolTipText(), "Select a folder");
    EXPECT_EQ(d.versioningCloudButton->GetToolTipText(), "Access online storage");
    EXPECT_EQ(d.versioningStyleChoice->GetCount(), 0u);
    EXPECT_EQ(d.versioningStyleChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(test::isBold(*d.versionPreviewStampLabel));
    EXPECT_FALSE(test::isBold(*d.versionPreviewPrefixLabel));
    for (wxStaticText* part : {d.versionPreviewPrefixLabel, d.versionPreviewStampLabel, d.versionPreviewSuffixLabel})
        EXPECT_EQ(part->GetForegroundColour(), kiv::getSysColor(wxSYS_COLOUR_GRAYTEXT));
    // The naming example's three parts touch: one file name.
    EXPECT_EQ(d.versionPreviewPrefixLabel->GetRect().GetRight() + 1, d.versionPreviewStampLabel->GetPosition().x);
    EXPECT_EQ(d.versionPreviewStampLabel->GetRect().GetRight() + 1, d.versionPreviewSuffixLabel->GetPosition().x);

    const std::vector<std::pair<wxCheckBox*, wxSpinCtrl*>> limits = {{d.versionLastDaysCheck, d.versionLastDaysSpin},
                                                                     {d.versionMinCountCheck, d.versionMinCountSpin},
                                                                     {d.versionMaxCountCheck, d.versionMaxCountSpin}};
    // The positions can be compared directly because the checks and the numbers are all children
    // of versioningPanel; a position is relative to the parent.
    for (const auto& [check, spin] : limits)
    {
        EXPECT_FALSE(check->GetValue()) << check->GetLabel();
        EXPECT_EQ((std::vector<int>{spin->GetMin(), spin->GetMax(), spin->GetValue()}), (std::vector<int>{1, 2000000000, 1}));
        EXPECT_LT(check->GetPosition().y, spin->GetPosition().y) << check->GetLabel(); // each check above its number
        EXPECT_EQ(check->GetPosition().x, spin->GetPosition().x) << check->GetLabel();
    }
}

TEST_F(ConfigDialogLayoutTest, NotificationLogFolderAndCommandValues)
{
    Recording& d = *dialog;
    // Of the two optional blocks, the log folder starts ticked and the e-mail does not.
    EXPECT_TRUE(d.logFolderCheck->GetValue());
    EXPECT_FALSE(d.emailCheck->GetValue());
    EXPECT_EQ(d.logFolderCheck->GetLabel(), "&Change log folder:");
    EXPECT_EQ(d.logFolderShowButton->GetToolTipText(), "dummy");
    EXPECT_EQ(d.logFolderBrowseButton->GetToolTipText(), "Select a folder");
    EXPECT_EQ(d.logFolderCloudButton->GetToolTipText(), "Access online storage");
    EXPECT_EQ(d.logFolderBox->GetParent(), d.logFolderPanel);
    EXPECT_EQ(d.logFolderPanel->GetParent(), d.syncBodyPanel);
    EXPECT_EQ(d.emailAddressBox->GetParent(), d.syncBodyPanel);
    for (wxWindow* box : {static_cast<wxWindow*>(d.emailAddressBox), static_cast<wxWindow*>(d.logFolderBox),
                          static_cast<wxWindow*>(d.postSyncCommandBox)})
        EXPECT_EQ(box->GetName(), "comboBox");
    EXPECT_EQ(d.postSyncConditionChoice->GetCount(), 0u);
    EXPECT_EQ(d.postSyncCommandLabel->GetLabel(), "Run a command:");
    // Plain bitmap buttons, one above the other: not toggles.
    for (wxBitmapButton* button : {d.emailAlwaysButton, d.emailWarningsButton, d.emailErrorsButton})
        EXPECT_EQ(dynamic_cast<kiv::ToggleButton*>(button), nullptr);
    // The three buttons share syncBodyPanel as their parent, so their positions are measured from
    // the same origin.
    EXPECT_LT(d.emailAlwaysButton->GetPosition().y, d.emailWarningsButton->GetPosition().y);
    EXPECT_LT(d.emailWarningsButton->GetPosition().y, d.emailErrorsButton->GetPosition().y);
}

// Extra size goes to the notebook; on the synchronisation page the bottom block takes the extra
// height and, within it, the log folder and command column the extra width.
TEST_F(ConfigDialogLayoutTest, ExtraSizeToTheNotebookAndTheBottomBlock)
{
    Recording& d = *dialog;
    // The dialog is shown and left to settle first, since the notebook sizes its pages only when
    // the toolkit allocates its own space. Sizes read earlier could still change without any
    // resize.
    d.Show();
    ASSERT_TRUE(kiv::test::waitUntilSettled(d));
    // Measures at the moment of the call and always in this order, on which the numbers in the
    // checks below depend: 0 is the notebook, 1 the bottom block, and so on to 8, the OK button. A
    // control added in the middle would shift them.
    const auto sizes = [&] {
        return std::vector<wxSize>{d.settingsBook->GetSize(),     d.syncExtrasSizer->GetSize(),  d.emailAddressBox->GetSize(),
                                   d.logFolderBox->GetSize(),     d.postSyncCommandBox->GetSize(), d.versioningPanel->GetSize(),
                                   d.notesPanel->GetSize(),       d.folderPairList->GetSize(),   d.okButton->GetSize()};
    };
    const std::vector<wxSize> before = sizes();
    const wxSize page = d.syncPage->GetSize();
    const wxPoint recycleBefore = d.recycleBinToggle->GetPosition();
    const int folderPairColumnWidth = d.folderPairList->GetSize().x;

    // Width and height grow by different amounts, so that each check shows which of the two a part
    // has taken.
    d.SetSize(d.GetSize() + wxSize(300, 200));
    // The notebook hands its pages their new size once the toolkit has allocated its own.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return d.syncPage->GetSize() == page + wxSize(300, 200); }, std::chrono::seconds(5)));
    EXPECT_EQ(d.settingsBook->GetSize(), before[0] + wxSize(300, 200));
    const std::vector<wxSize> after = sizes();
    EXPECT_EQ(after[1], before[1] + wxSize(300, 200)); // the bottom block
    EXPECT_EQ(after[2], before[2]);                     // the notification column keeps its width
    // The log folder box takes the whole 300 in width and none of the 200 in height: its block
    // grows taller, the box does not.
    EXPECT_EQ(after[3], before[3] + wxSize(300, 0));
    EXPECT_EQ(after[4], before[4] + wxSize(300, 0));
    EXPECT_EQ(after[5], before[5] + wxSize(300, 0)); // the versioning panel: wider, not taller
    EXPECT_EQ(after[6], before[6] + wxSize(300, 0)); // the notes: wider, not taller
    EXPECT_EQ(after[7], before[7] + wxSize(0, 200)); // the folder pair list: taller only
    EXPECT_EQ(after[8], before[8]);
    // The toggle has kept its place within its panel, so nothing before it took a part of the
    // extra size.
    EXPECT_EQ(d.recycleBinToggle->GetPosition(), recycleBefore);
    EXPECT_EQ(d.folderPairList->GetSize().x, folderPairColumnWidth);
}

// The include and exclude rules share the extra height 3 to 5, the size and time span blocks 2 to 1.
TEST_F(ConfigDialogLayoutTest, FilterRulesShareTheExtraHeight)
{
    Recording& d = *dialog;
    // Selected before the dialog is shown, so that this page is the one laid out and settled when
    // the first measurements are taken.
    d.settingsBook->SetSelection(1);
    d.Show();
    ASSERT_TRUE(kiv::test::waitUntilSettled(d));
    const int include = d.includeEdit->GetSize().y, exclude = d.excludeEdit->GetSize().y;
    // The limits blocks are followed by the position of a control within them, because their
    // numbers and choices move with the block's share of the height.
    const int sizeBlock = d.minSizeSpin->GetPosition().y, timeSpan = d.timeSpanChoice->GetPosition().y;
    const wxSize page = d.filterPage->GetSize();

    // 240 divides evenly by 8 and by 3, the sums of the two ratios, so no share is rounded.
    // Another amount should be a multiple of 24 to keep the exact figures below.
    d.SetSize(d.GetSize() + wxSize(0, 240));
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return d.filterPage->GetSize() == page + wxSize(0, 240); }, std::chrono::seconds(5)));
    // Three eighths of 240 are 90, and the five eighths left for the exclude rules are 150.
    EXPECT_EQ(d.includeEdit->GetSize().y - include, 90);
    EXPECT_EQ(d.excludeEdit->GetSize().y - exclude, 150);
    // Each limits block centres its content in its share: the size block moves down by half of 160,
    // the time span block by all of 160 plus half of 80.
    EXPECT_EQ(d.minSizeSpin->GetPosition().y - sizeBlock, 80);
    EXPECT_EQ(d.timeSpanChoice->GetPosition().y - timeSpan, 200);
}
