// ctest-labels: gui
// Downloading an update from the HTTPS test server: complete files in the private folder, a
// right-sized file kept, more or fewer bytes than announced failing with no partial file, Cancel
// thrown at the next block, http refused, and the window gone on every path.
#include "ui/dialogs/update_download.h"

#include "kiv/file_error.h"
#include "kiv/format_unit.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "libcurl/tests/https_server_testutil.h"
#include "ui/layouts/download_progress_layout.h"
#include "wx+/event_pump.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace mrq;
namespace fs = std::filesystem;

namespace
{
// Each test runs against a cache folder of its own, which SetUp names through XDG_CACHE_HOME, so
// files that one test keeps cannot pass for another's download.
class UpdateDownloadTest : public kiv::test::HttpsServerTest
{
protected:
    void SetUp() override
    {
        // The counter is shared by the process: its first test gets cache-1, the next cache-2.
        // TMPDIR has to be set.
        cache_ = fs::path(std::getenv("TMPDIR")) / ("cache-" + std::to_string(++run_));
        env_.set("XDG_CACHE_HOME", cache_.string());
    }
    // The served size travels in the request's query and the announced one in the list entry, so a
    // test can make them disagree: 70'000 and 69'999 let the server send one byte too many.
    static AutoUpdateFile file(const std::string& name, int64_t servedSize, int64_t announcedSize)
    {
        return {server().httpsUrl("/big?size=" + std::to_string(servedSize)), kiv::PathString(name), announcedSize};
    }
    static kiv::PathString caFile() { return kiv::PathString(server().caFile()); }
    // Spelled out here rather than asked of the code under test, so that a changed location fails
    // the comparison.
    fs::path folder(const std::string& version) const { return cache_ / "Mirrorwright" / "update" / version; }
    std::vector<std::string> namesIn(const std::string& version) const
    {
        std::vector<std::string> names;
        // The iterator throws for a folder that does not exist, so an empty result also proves
        // that the version's folder is there.
        for (const auto& entry : fs::directory_iterator(folder(version)))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting lets callers compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    static bool windowsGone()
    {
        // The toolkit may put off deleting a destroyed top-level window until events are
        // processed, and until then it would still be in the list.
        kiv::pumpEvents();
        return wxTopLevelWindows.empty();
    }

    fs::path cache_;
    kiv::test::ScopedEnv env_;
    static inline int run_ = 0;
};

// Gives the text of a FileError, or a marker when nothing was thrown. An exception of another type
// passes through and fails the test.
std::wstring fileErrorOf(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const kiv::FileError& e)
    {
        return e.toString();
    }
    return L"<no error>";
}
}

TEST_F(UpdateDownloadTest, CompleteFilesLandInThePrivateFolderAndAreKept)
{
    // The second file is announced as empty: it must still be created, although no byte of it ever
    // arrives.
    const std::vector<AutoUpdateFile> files{file("a.tar", 70'000, 70'000), file("b.txt", 0, 0)};
    const kiv::PathString folderPath = downloadUpdateFiles(nullptr, files, "9.1", caFile());
    EXPECT_EQ(fs::path(folderPath.c_str()), folder("9.1"));
    EXPECT_EQ(namesIn("9.1"), (std::vector<std::string>{"a.tar", "b.txt"}));
    EXPECT_EQ(fs::file_size(folder("9.1") / "a.tar"), 70'000u);
    struct stat info{};
    ASSERT_EQ(::stat(folder("9.1").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions: everything for the
    // owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(windowsGone());

    // Fetched before: kept as it is, without a request (its address is gone now).
    std::vector<AutoUpdateFile> again = files;
    again[0].url = "https://127.0.0.1:1/none";
    EXPECT_EQ(fileErrorOf([&] { downloadUpdateFiles(nullptr, again, "9.1", caFile()); }), L"<no error>");
    EXPECT_TRUE(windowsGone());
}

TEST_F(UpdateDownloadTest, WrongByteCountsFailWithoutPartialFiles)
{
    // One byte more than announced, one byte fewer, and content for a file announced as empty.
    const struct
    {
        int64_t served, announced;
    } cases[] = {{70'000, 69'999}, {70'000, 70'001}, {10, 0}};
    for (const auto& c : cases)
    {
        const std::wstring error = fileErrorOf([&] { downloadUpdateFiles(nullptr, {file("x.bin", c.served, c.announced)}, "9.2", caFile()); });
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: 0 means that the error begins with the sentence.
        EXPECT_EQ(error.rfind(L"Failed to retrieve update information.", 0), 0u) << error;
        EXPECT_TRUE(namesIn("9.2").empty()) << c.served << " served, " << c.announced << " announced";
        EXPECT_TRUE(windowsGone());
    }
    // Served and announced size agree at 5 bytes, so a wrong count cannot be what makes this
    // download fail.
    const std::wstring plain = fileErrorOf([&] {
        downloadUpdateFiles(nullptr, {{server().httpUrl("/big?size=5"), kiv::PathString("p.bin"), 5}}, "9.2", caFile());
    });
    EXPECT_NE(plain, L"<no error>");
    EXPECT_TRUE(namesIn("9.2").empty());
}

// The byte counts of the error read as every count the program shows: in the user's grouping. The
// grouping is read once per process, at the first number: ctest runs each test in a process of its own.
TEST_F(UpdateDownloadTest, WrongByteCountsAreGroupedAsTheLocaleGroups)
{
    const std::string locales = kiv::test::testLocaleFolder();
    ASSERT_FALSE(locales.empty()) << "localedef could not compile the test locales";
    env_.set("LOCPATH", locales);
    // LC_ALL outranks LC_NUMERIC and would hide the German grouping if it were set.
    env_.set("LC_ALL", std::nullopt);
    env_.set("LC_NUMERIC", "de_DE.UTF-8");
    // Proves that the locale took effect before the error texts are judged by it.
    ASSERT_EQ(kiv::formatNumber(1'234'567), L"1.234.567") << "a number was formatted before this test in its process";

    // Of each pair the smaller count is looked for: the announced one when too much is served, the
    // served one when too little is.
    const struct
    {
        int64_t served, announced;
        std::wstring count;
    } cases[] = {{70'000, 69'999, L"69.999 bytes"}, {70'000, 70'001, L"70.000 bytes"}};
    for (const auto& c : cases)
    {
        const std::wstring error = fileErrorOf([&] { downloadUpdateFiles(nullptr, {file("x.bin", c.served, c.announced)}, "9.4", caFile()); });
        EXPECT_NE(error.find(c.count), std::wstring::npos) << error;
        EXPECT_TRUE(windowsGone());
    }
}

TEST_F(UpdateDownloadTest, VersionFolderMustBePlainAndOwn)
{
    // A step to the parent, a nested path, no name at all and a trailing dot: each must be
    // refused.
    for (const char* version : {"../9", "9/1", "", "9."})
        EXPECT_NE(fileErrorOf([&] { prepareUpdateFolder(version); }), L"<no error>") << version;
    fs::create_directories(cache_ / "Mirrorwright" / "update");
    // The link leads to a folder that exists, so a check that followed links would find a
    // directory and accept it.
    fs::create_directory_symlink(cache_, cache_ / "Mirrorwright" / "update" / "9.3");
    EXPECT_NE(fileErrorOf([&] { prepareUpdateFolder("9.3"); }), L"<no error>") << "a link is no folder of ours";
}

TEST_F(UpdateDownloadTest, WindowShowsProgressAndCancelThrowsAtTheNextBlock)
{
    DownloadProgressWindow progress(nullptr, 0);
    DownloadProgressDlgGenerated& layout = *progress.window();
    progress.notifyNewFile(kiv::PathString("/cache/a.tar"));
    // 500 bytes of a total of 0 have no meaningful share, so the gauge and the header must both
    // stay at 0.
    progress.notifyProgress(500);
    EXPECT_EQ(layout.m_gaugeProgress->GetValue(), 0) << "a total of 0";
    EXPECT_EQ(layout.m_staticTextHeader->GetLabelText().ToStdWstring().rfind(L"Downloading update... 0% (", 0), 0u);
    EXPECT_EQ(layout.m_staticTextDetails->GetLabelText(), L"/cache/a.tar");

    wxCommandEvent click(wxEVT_BUTTON, layout.m_buttonCancel->GetId());
    click.SetEventObject(layout.m_buttonCancel);
    // The click is handled within this call, without an event loop. It is only remembered: the
    // window stays, and the exception comes with the next progress report.
    layout.m_buttonCancel->ProcessWindowEvent(click);
    EXPECT_TRUE(layout.IsShown()) << "nothing visible changes";
    EXPECT_THROW(progress.notifyProgress(1), DownloadProgressWindow::CancelPressed);
    // The exception does not take the window away; that is left to destroy().
    progress.destroy();
    EXPECT_TRUE(windowsGone());
}
