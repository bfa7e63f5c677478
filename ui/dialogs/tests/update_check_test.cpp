// ctest-labels: gui
// The update check against the HTTPS test server as the update service: the request's parameters and
// user agent as the service logs them, a newer version announced once, an online failure asked once,
// offline silent, and no request at all without a service or over http; an auto-update fetches the
// files and runs nothing, and without files it is off.
#include "ui/dialogs/update_check.h"

#include "kiv/json.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"
#include "kiv/url_encoding.h"
#include "libcurl/tests/https_server_testutil.h"
#include "base/build_info.h"
#include "ui/view/update_check_rules.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace mrq;

namespace
{
// The tests point the process-wide update endpoints at the local server, run a check and read from
// the server's log what was asked. The log is not emptied in between, so a test notes its length
// first and looks at what came after.
class UpdateCheckTest : public kiv::test::HttpsServerTest
{
protected:
    // The endpoints outlive a test, so they go back to the build's own before the next one.
    void TearDown() override { setUpdateEndpoints({}); }

    // A service whose every endpoint answers with the text; the web site and the probe reachable.
    static void useService(const std::string& serviceUrl, bool online = true)
    {
        // The order is service, web site, reachability probe and CA file. With online false only
        // the probe moves to a port that refuses connections; the service URL is the caller's to
        // choose.
        setUpdateEndpoints({serviceUrl, server().httpsUrl(""), online ? server().httpsUrl("/hello") : refusingUrl(),
                            kiv::PathString(server().caFile().c_str())});
    }
    // The reply travels inside the URL and the server hands it back. The check appends names such
    // as /latest_version to it, so every endpoint of the service gives the same text.
    static std::string answering(const std::string& reply) { return server().httpsUrl("/reply/" + kiv::percentEncodePath(reply)); }
    static std::string refusingUrl()
    {
        // Static, so the port is held for the rest of the run; a local one would be gone before
        // the returned URL is used.
        static kiv::test::RefusingPort port;
        return "https://127.0.0.1:" + std::to_string(port.port());
    }
    // Reads the log over plain http; the reading itself adds no entry, which the exact counts in
    // the tests rely on.
    static std::vector<kiv::JsonValue> captured() { return kiv::parseJson(kiv::test::plainHttpGet(server().httpUrl("/captured"))).items; }
    static std::string currentVersion() { return kiv::utfConvert<std::string>(getVersionText()); }
};

// The labels of the popup's texts and its details, unwrapped, one after the other.
std::wstring textsOf(wxWindow& window)
{
    std::wstring texts;
    for (wxWindow* child : window.GetChildren())
    {
        std::optional<std::wstring> text;
        if (dynamic_cast<wxStaticText*>(child))
            text = child->GetLabel().ToStdWstring();
        else if (const auto* details = dynamic_cast<wxRichTextCtrl*>(child))
            text = details->GetValue().ToStdWstring();
        if (text && !text->empty())
        {
            // Wrapping puts line breaks where the popup's width asks for them; as blanks they let
            // a test search for whole sentences.
            std::replace(text->begin(), text->end(), L'\n', L' ');
            // The separator follows each text, the last one too, so a popup with one text gives
            // "text | ".
            texts += *text + L" | ";
        }
        texts += textsOf(*child);
    }
    return texts;
}

// The labels of the popup's shown buttons.
std::vector<std::wstring> buttonLabelsOf(wxWindow& window)
{
    std::vector<std::wstring> labels;
    for (wxWindow* child : window.GetChildren())
    {
        if (dynamic_cast<wxButton*>(child) && child->IsShown())
            labels.push_back(child->GetLabel().ToStdWstring());
        for (std::wstring& label : buttonLabelsOf(*child))
            labels.push_back(std::move(label));
    }
    return labels;
}

std::string paramOf(const kiv::FormParams& params, const std::string& name)
{
    for (const auto& [key, value] : params)
        if (key == name)
            return value;
    return "<none>";
}
}

TEST_F(UpdateCheckTest, ManualCheckSendsItsParametersAndAnnouncesANewerVersion)
{
    useService(answering("99.1"));
    const size_t before = captured().size();
    std::string lastOnlineVersion;
    kiv::test::ModalScript script;
    script.answer(L"Check for Software Updates", 0);
    checkForUpdateNow(nullptr, lastOnlineVersion);
    EXPECT_EQ(lastOnlineVersion, "99.1");

    const std::vector<kiv::JsonValue> requests = captured();
    // One check makes three requests in a fixed order: the version, the changes since this
    // version, and the list of files.
    ASSERT_EQ(requests.size(), before + 3);
    const kiv::JsonValue& query = requests[before];
    EXPECT_EQ(query.getChildText("method"), "POST");
    EXPECT_TRUE(query.getChildText("path")->ends_with("/latest_version"));
    EXPECT_EQ(query.getChildText("user_agent"), "MWR-Update-Check");
    EXPECT_EQ(query.getChildText("content_type"), "application/x-www-form-urlencoded");
    const kiv::FormParams sent = kiv::xWwwFormUrlDecode(*query.getChildText("body"));
    EXPECT_EQ(paramOf(sent, "mwr_version"), currentVersion());
    EXPECT_EQ(paramOf(sent, "os_name"), "Linux");
    EXPECT_EQ(paramOf(sent, "os_arch"), sizeof(void*) == 8 ? "64" : "32");
    // Holds if the sent version is already in the form that kernelMajorMinor gives, without naming
    // the kernel the test runs on.
    EXPECT_EQ(paramOf(sent, "os_version"), kernelMajorMinor(paramOf(sent, "os_version")));
    EXPECT_NE(paramOf(sent, "language"), "<none>");
    EXPECT_NE(paramOf(sent, "country"), "<none>");
    const kiv::JsonValue& changes = requests[before + 1];
    EXPECT_EQ(changes.getChildText("method"), "GET");
    EXPECT_TRUE(changes.getChildText("path")->ends_with("/latest_changes"));
    EXPECT_EQ(changes.getChildText("query"), "since=" + currentVersion());
    EXPECT_EQ(changes.getChildText("user_agent"), "MWR-Update-Check");
    const kiv::JsonValue& updateList = requests[before + 2];
    EXPECT_TRUE(updateList.getChildText("path")->ends_with("/auto_updater"));
    EXPECT_EQ(updateList.getChildText("user_agent"), "MWR-Auto-Updater");
    const kiv::FormParams listParams = kiv::xWwwFormUrlDecode(*updateList.getChildText("body"));
    // The two queries use different words: Portable stays as it is, and whatever else the first
    // one sends becomes Local in the second.
    EXPECT_EQ(paramOf(listParams, "installation_type"), paramOf(sent, "installation_type") == "Portable" ? "Portable" : "Local");
    EXPECT_EQ(paramOf(listParams, "os_name"), "Linux");
}

TEST_F(UpdateCheckTest, ManualCheckUpToDateAndBadAnswers)
{
    useService(answering(currentVersion()));
    std::string lastOnlineVersion;
    kiv::test::ModalScript script;
    std::wstring text;
    // The texts are read inside the answer, while the popup still exists.
    script.answer(L"Check for Software Updates", [&](wxDialog& popup) {
        text = textsOf(popup);
        return 0;
    });
    checkForUpdateNow(nullptr, lastOnlineVersion);
    EXPECT_NE(text.find(L"Mirrorwright " + getVersionText() + L" is up-to-date."), std::wstring::npos) << text;
    EXPECT_EQ(lastOnlineVersion, currentVersion());

    // An answer that is no version, the internet reachable: asked whether to look manually.
    useService(answering("7..13"));
    script.answer(L"Check for Software Updates", [&](wxDialog& popup) {
        text = textsOf(popup);
        return 0;
    });
    checkForUpdateNow(nullptr, lastOnlineVersion);
    // The unusable answer itself is not stored; the tag for an unknown version takes the place of
    // the version found before.
    EXPECT_EQ(lastOnlineVersion, getUnknownVersionTag());
    EXPECT_NE(text.find(L"Check manually now?"), std::wstring::npos) << text;
}

TEST_F(UpdateCheckTest, AutomaticCheckAnnouncesOnceAndRenewsItsTime)
{
    useService(answering("99.1"));
    const int64_t now = 1'800'000'000;
    int64_t lastOnlineCheck = 0;
    std::string lastOnlineVersion = currentVersion();
    {
        kiv::test::ModalScript script;
        script.answer(L"Check for Software Updates", 0); // the announcement, only once
        evaluateUpdateCheck(nullptr, lastOnlineCheck, lastOnlineVersion, runUpdateCheck(prepareUpdateCheck()), now);
        // The service gives 99.1 again, which the first evaluation has stored in
        // lastOnlineVersion, so the second stays quiet; a second popup would find no answer in the
        // script.
        evaluateUpdateCheck(nullptr, lastOnlineCheck, lastOnlineVersion, runUpdateCheck(prepareUpdateCheck()), now + 10);
    }
    EXPECT_EQ(lastOnlineVersion, "99.1");
    EXPECT_FALSE(isUpdateCheckDue(lastOnlineCheck, now + 10, currentVersion(), getMachineNumberOrZero()));
}

TEST_F(UpdateCheckTest, AutomaticFailuresAskOnceOnlineAndStaySilentOffline)
{
    // The query fails with status 500 while the probe still answers: a failure of the service, not
    // of the connection.
    useService(server().httpsUrl("/update-status/500"));
    int64_t lastOnlineCheck = 7;
    std::string lastOnlineVersion = "1.0";
    {
        kiv::test::ModalScript script;
        script.answer(L"Check for Software Updates", 0);
        // The first run stores the unknown tag, and the second finds it there and does not ask
        // again, so one answer serves two runs.
        for (int run = 0; run < 2; ++run)
        {
            const auto result = runUpdateCheck(prepareUpdateCheck());
            ASSERT_TRUE(result->error);
            EXPECT_TRUE(result->internetIsAlive);
            evaluateUpdateCheck(nullptr, lastOnlineCheck, lastOnlineVersion, result, 1'800'000'000);
        }
    }
    EXPECT_EQ(lastOnlineVersion, getUnknownVersionTag());
    EXPECT_EQ(lastOnlineCheck, 7) << "only a successful query renews the time";

    useService(refusingUrl(), false); // a closed port: offline
    lastOnlineVersion.clear();
    const auto offline = runUpdateCheck(prepareUpdateCheck());
    EXPECT_FALSE(offline->internetIsAlive);
    evaluateUpdateCheck(nullptr, lastOnlineCheck, lastOnlineVersion, offline, 1'800'000'000);
    // With nothing stored yet, an offline check puts this build's own version there, and no popup
    // may open, since no script is waiting.
    EXPECT_EQ(lastOnlineVersion, currentVersion());
}

TEST_F(UpdateCheckTest, NoRequestWithoutAServiceOrOverHttp)
{
    const size_t before = captured().size();
    setUpdateEndpoints({}); // the build's: none
    const auto none = runUpdateCheck(prepareUpdateCheck());
    ASSERT_TRUE(none->error);
    EXPECT_FALSE(none->internetIsAlive);
    std::string lastOnlineVersion = "5.0";
    {
        // The manual check says why, with nothing to retry.
        kiv::test::ModalScript script;
        std::wstring text;
        std::vector<std::wstring> buttons;
        script.answer(L"Check for Software Updates", [&](wxDialog& popup) {
            text = textsOf(popup);
            buttons = buttonLabelsOf(popup);
            return 0;
        });
        checkForUpdateNow(nullptr, lastOnlineVersion);
        EXPECT_EQ(text, L"This build names no update service. | ");
        EXPECT_EQ(buttons, std::vector<std::wstring>{L"Close"}) << "no Retry";
    }
    EXPECT_EQ(lastOnlineVersion, "5.0");
    EXPECT_FALSE(hasUpdateService());

    // The server is up and would answer 9.9 over http, so the error comes from the refusal of
    // plain http and not from a dead address.
    setUpdateEndpoints({server().httpUrl("/reply/9.9"), "", server().httpUrl("/hello"), {}});
    const auto plain = runUpdateCheck(prepareUpdateCheck());
    ASSERT_TRUE(plain->error);
    EXPECT_FALSE(plain->internetIsAlive) << "an http probe does not count";
    EXPECT_EQ(captured().size(), before);
}

// The desktop's opener replaced by one that records what it is given (shownFile), and the update
// cache in a folder of the test's own.
class RecordingOpener
{
public:
    // The test's own bin folder comes first in PATH, so its xdg-open is found before the
    // desktop's, while other programs are still found.
    RecordingOpener() : env_("PATH", bin() + ":" + std::getenv("PATH"))
    {
        std::filesystem::create_directories(bin());
        // The temporary stream closes at the end of the statement, so the script is complete
        // before it is made executable. It appends its first argument as a line to the shown file.
        std::ofstream(bin() + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << shownFile() << "'\n";
        std::filesystem::permissions(bin() + "/xdg-open", std::filesystem::perms::owner_all);
        env_.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        env_.set("XDG_CACHE_HOME", folder_ / "cache");
    }
    std::string operator/(const std::string& name) const { return folder_ / name; }
    std::string shownFile() const { return folder_ / "shown"; }
    std::filesystem::path updateFolder() const { return folder_ / "cache/Mirrorwright/update"; }

private:
    std::string bin() const { return folder_ / "bin"; }
    // Members are built in this order: env_ calls bin(), which needs folder_. They go in reverse,
    // so the environment is restored before the folder is removed.
    const kiv::test::TempFolder folder_;
    kiv::test::ScopedEnv env_;
};

TEST_F(UpdateCheckTest, AutoUpdateDownloadsTheFilesAndNeverRunsTheServedCommand)
{
    const RecordingOpener opener;
    const std::string marker = opener / "marker";
    // The keys with the same index describe one file; the 5 bytes announced match what /big?size=5
    // serves. The command would create the marker, so the marker tells whether it ran.
    const std::string list = kiv::xWwwFormUrlEncode({{"download_urls[2]", server().httpsUrl("/big?size=5")},
                                                     {"file_names[2]", "setup.sh"},
                                                     {"file_sizes[2]", "5"},
                                                     {"command_line", "/bin/sh -c 'touch " + marker + "'"}});
    useService(answering(list));
    kiv::test::ModalScript script;
    script.answer(L"Check for Software Updates", static_cast<int>(kiv::ConfirmationButton::accept));
    showUpdateAvailableDialog(nullptr, "99.1");

    EXPECT_EQ(std::filesystem::file_size(opener.updateFolder() / "99.1" / "setup.sh"), 5u);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return std::filesystem::exists(opener.shownFile()); }));
    // The condition is never true, so events are handled for the full 200 ms and a command started
    // late has time to leave its marker.
    kiv::pumpEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the served command ran";
}

// The service names no files for this system: Auto-update is off, the reason heads the details, nothing
// is fetched, and the home page is what remains. Auto-update's picture leaves it as high as its neighbours.
TEST_F(UpdateCheckTest, WithoutFilesAutoUpdateIsOffAndTheHomePageRemains)
{
    const RecordingOpener opener;
    kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip")); // Auto-update's picture
    useService(answering(kiv::xWwwFormUrlEncode({{"error", "No update for this system"}})));
    kiv::test::ModalScript script;
    // Starts with the failing value, so a popup that never opens cannot pass the test.
    bool autoUpdateEnabled = true;
    std::vector<int> buttonHeights;
    std::wstring text;
    script.answer(L"Check for Software Updates", [&](wxDialog& popup) {
        text = textsOf(popup);
        const wxButton* autoUpdate = kiv::test::findButton(popup, L"&Auto-update");
        // A button that is not found counts as enabled, so a renamed label fails too.
        autoUpdateEnabled = !autoUpdate || autoUpdate->IsEnabled();
        for (const wchar_t* label : {L"&Auto-update", L"&Home page", L"Cancel"})
            if (wxButton* button = kiv::test::findButton(popup, label))
                buttonHeights.push_back(button->GetBestSize().y);
        // This is the answer of the home page button, whose URL the recording opener then
        // receives.
        return static_cast<int>(kiv::ConfirmationButton::acceptAll);
    });
    showUpdateAvailableDialog(nullptr, "99.1");

    EXPECT_FALSE(autoUpdateEnabled);
    // Counted first, since a set of heights has one entry also when only one button was found.
    EXPECT_EQ(buttonHeights.size(), 3u);
    EXPECT_EQ(std::set<int>(buttonHeights.begin(), buttonHeights.end()).size(), 1u) << "Auto-update, with its picture, as high as the others";
    EXPECT_NE(text.find(L"Failed to retrieve update information.  No update for this system"), std::wstring::npos) << text;
    // The opener's shell makes the file before it writes the line.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] {
        return std::filesystem::exists(opener.shownFile()) && kiv::test::readFile(opener.shownFile()).ends_with('\n');
    }));
    std::ifstream shown(opener.shownFile());
    std::string opened;
    std::getline(shown, opened);
    EXPECT_EQ(opened, server().httpsUrl("") + "/get_latest.php");
    EXPECT_FALSE(std::filesystem::exists(opener.updateFolder()));
}
