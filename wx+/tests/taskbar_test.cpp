// ctest-labels: gui
#include "wx+/taskbar.h"

#include "kiv/sys_error.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <cmath>

using namespace kiv;

namespace
{
// Writes down each call as text so that tests can compare whole sequences. While failing is set it
// throws before recording, so a refused call leaves no trace.
class RecordingBackEnd : public TaskbarBackEnd
{
public:
    void setProgressValue(uint64_t completed, uint64_t total) override
    {
        if (failing)
            throw SysError(L"no dock [test]");
        calls.push_back("progress " + std::to_string(completed) + "/" + std::to_string(total));
    }
    void setProgressState(TaskbarState state) override
    {
        if (failing)
            throw SysError(L"no dock [test]");
        calls.push_back("state " + std::to_string(static_cast<int>(state)));
    }
    std::vector<std::string> calls;
    bool failing = false;
};

class TaskbarProgress : public testing::Test
{
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "sync");
        panel_ = new wxPanel(frame_); // the progress panel: its button is the frame's
    }
    void TearDown() override
    {
        frame_->Destroy();
        pumpEvents();
    }
    std::vector<std::string> takeCalls()
    {
        // The swap empties the record, so each comparison covers only the calls since the previous
        // one.
        std::vector<std::string> calls;
        calls.swap(backEnd_->calls);
        return calls;
    }

    std::shared_ptr<RecordingBackEnd> backEnd_ = std::make_shared<RecordingBackEnd>();
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

TEST_F(TaskbarProgress, fractionsAreSentInMillionthsAndClamped)
{
    Taskbar taskbar(panel_, backEnd_);
    // Out of range values are clamped before scaling: 7.0 is sent as 1000000 of 1000000, -0.25 as
    // 0. NaN, which no comparison would catch as too small or too large, is sent as 0 too.
    for (const double fraction : {0.5, 1.0, 7.0, -0.25, static_cast<double>(NAN)})
        taskbar.setProgress(fraction);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"progress 500000/1000000", "progress 1000000/1000000", "progress 1000000/1000000",
                                                     "progress 0/1000000", "progress 0/1000000"}));
    taskbar.setStatus(Taskbar::Status::warning);
    taskbar.setStatus(Taskbar::Status::paused);
    taskbar.setStatus(Taskbar::Status::error);
    taskbar.setStatus(Taskbar::Status::indeterminate);
    // Warning and paused share one state of the back end, hence 8 twice.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"state 8", "state 8", "state 4", "state 1"}));
}

TEST_F(TaskbarProgress, popupGivesTheProgressWindowsDisplayBack)
{
    {
        Taskbar sync(panel_, backEnd_);
        sync.setStatus(Taskbar::Status::normal);
        sync.setProgress(0.4);
        {
            auto* popup = new wxDialog(frame_, wxID_ANY, "error");
            Taskbar error(popup, backEnd_);
            error.setStatus(Taskbar::Status::error);
            // Drops the calls made so far, so that what follows is only what the popup's end
            // causes.
            takeCalls();
            popup->Destroy();
        }
        // When the popup's object goes, the progress window's last values are sent again: 0.4 as
        // 400000, then its normal status.
        EXPECT_EQ(takeCalls(), (std::vector<std::string>{"progress 400000/1000000", "state 2"}));
    }
    // The first one on the window leaves nothing behind.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"progress 0/1000000", "state 0"}));
}

TEST_F(TaskbarProgress, failedUpdatesAreNeitherThrownNorRemembered)
{
    Taskbar sync(panel_, backEnd_);
    sync.setProgress(0.3);
    // From here 0.7 and the error status are refused by the back end, and the object must neither
    // throw nor store them.
    backEnd_->failing = true;
    EXPECT_NO_THROW(sync.setProgress(0.7));
    EXPECT_NO_THROW(sync.setStatus(Taskbar::Status::error));
    backEnd_->failing = false;
    takeCalls();
    {
        // A second object on the same window, ended at once, makes the first send what it
        // remembers: 0.3, the last value that got through, and state 0, as no status ever did.
        Taskbar popup(frame_, backEnd_);
    }
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"progress 300000/1000000", "state 0"}));
}

TEST_F(TaskbarProgress, noWindowOrNoBusMeansNotAvailable)
{
    EXPECT_THROW(Taskbar(nullptr, backEnd_), TaskbarNotAvailable);
    EXPECT_THROW(Taskbar(static_cast<const wxWindow*>(nullptr)), TaskbarNotAvailable);
    // Braces are needed: with parentheses this statement would declare a variable named panel_.
    EXPECT_THROW(Taskbar{panel_}, TaskbarNotAvailable); // the test has no session bus
}
}
