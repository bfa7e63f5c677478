// ctest-labels: gui
// The main window's update check at its first idle moment, on an injected clock, against the HTTPS
// test server as the update service: a valid check of two days ago asks nothing, one of eight days
// ago, one with its check byte altered and one far in the future ask; a failure keeps both stored
// values; the reminder menu names a newer stored version and runs the manual check, an empty one
// gives no reminder; a build without an update service checks nothing, reminds of nothing and offers no
// manual check.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "base/build_info.h"
#include "kiv/i18n.h"
#include "kiv/json.h"
#include "kiv/utf.h"
#include "kiv/url_encoding.h"
#include "libcurl/tests/https_server_testutil.h"
#include "ui/dialogs/update_check.h"
#include "ui/view/update_check_rules.h"
#include "wx+/event_pump.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

namespace mrq
{
struct MainDialogTestAccess
{
    MainDialog& w;

    void setClock(time_t now) { w.updateCheckClock = [now] { return now; }; }
    void runStartupCheck()
    {
        wxIdleEvent event;
        w.onStartupUpdateCheck(event);
    }
    GlobalConfig& globalConfig() { return w.globalConfig; }
    std::wstring statusText() const { return w.statusCenterLabel->GetLabelText().ToStdWstring(); }
    wxMenuBar& menuBar() { return *w.menuBar; }
};
}

using namespace mrq;

namespace
{
constexpr time_t now = 1'800'000'000;
constexpr time_t day = 24 * 3600;

std::string runningVersion()
{
    return kiv::utfConvert<std::string>(getVersionText());
}

int64_t validCheckAt(time_t time)
{
    return stampUpdateCheckTime(time, runningVersion(), getMachineNumberOrZero());
}

class MainWindowUpdateCheck : public kiv::test::HttpsServerTest
{
protected:
    void TearDown() override { setUpdateEndpoints({}); }

    void useService(const std::string& endpoint, bool online)
    {
        static kiv::test::RefusingPort refusing;
        setUpdateEndpoints({server().httpsUrl(endpoint), server().httpsUrl(""),
                            online ? server().httpsUrl("/hello") : "https://127.0.0.1:" + std::to_string(refusing.port()),
                            kiv::PathString(server().caFile().c_str())});
    }
    void answering(const std::string& version) { useService("/reply/" + kiv::percentEncodePath(version), true); }
    static size_t queries()
    {
        size_t count = 0;
        for (const kiv::JsonValue& request : kiv::parseJson(kiv::test::plainHttpGet(server().httpUrl("/captured"))).items)
            if (request.getChildText("path")->ends_with("/latest_version"))
                ++count;
        return count;
    }

    // A window whose first idle event has not run, with the stored values given.
    static test::MainWindowOptions storing(int64_t lastCheck, const std::string& lastVersion)
    {
        GlobalConfig globalCfg = test::makeTestGlobalConfig();
        globalCfg.lastUpdateCheck = lastCheck;
        globalCfg.lastOnlineVersion = lastVersion;
        return {.globalConfig = globalCfg, .waitUntilShown = false};
    }
};

// The entries of the menu bar's "&Help" menu, without mnemonics and separators.
std::vector<std::wstring> helpMenuEntries(wxMenuBar& menuBar)
{
    std::vector<std::wstring> entries;
    for (size_t i = 0; i < menuBar.GetMenuCount(); ++i)
        if (menuBar.GetMenuLabelText(i) == kiv::translate(L"Help"))
            for (const wxMenuItem* item : menuBar.GetMenu(i)->GetMenuItems())
                entries.push_back(item->IsSeparator() ? L"---" : item->GetItemLabelText().ToStdWstring());
    return entries;
}

std::wstring reminderTitle(const std::string& version)
{
    return getNewVersionMenuTitle(version);
}

TEST_F(MainWindowUpdateCheck, aValidCheckOfTwoDaysAgoAsksNothingAndShowsTheReminder)
{
    answering("99.0");
    test::MainWindowFixture fixture(storing(validCheckAt(now - 2 * day), "99.0"));
    MainDialogTestAccess access{fixture.window()};
    access.setClock(now);
    const size_t menusBefore = access.menuBar().GetMenuCount();
    const size_t queriesBefore = queries();

    access.runStartupCheck();
    EXPECT_NE(access.statusText(), getUpdateSearchStatus());
    ASSERT_EQ(access.menuBar().GetMenuCount(), menusBefore + 1);
    EXPECT_EQ(access.menuBar().GetMenuLabelText(menusBefore), reminderTitle("99.0"));
    EXPECT_EQ(reminderTitle("99.0"), L"\u2605 Mirrorwright 99.0 is available! \u2605");
    kiv::pumpEventsUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(queries(), queriesBefore);

    // "&Show details" runs the manual check: the service is asked, the newer version announced.
    wxMenu* reminder = access.menuBar().GetMenu(menusBefore);
    ASSERT_EQ(reminder->GetMenuItemCount(), 1u);
    kiv::test::ModalScript script;
    script.answer(L"Check for Software Updates", 0);
    wxCommandEvent select(wxEVT_MENU, reminder->FindItemByPosition(0)->GetId());
    fixture.window().ProcessWindowEvent(select);
    EXPECT_EQ(queries(), queriesBefore + 1);
}

TEST_F(MainWindowUpdateCheck, anOldAlteredOrFarFutureCheckAsksTheService)
{
    const struct
    {
        const char* what;
        int64_t lastCheck;
    } cases[] = {
        {"eight days ago", validCheckAt(now - 8 * day)},
        {"check byte altered", validCheckAt(now - 2 * day) ^ 1},
        {"eight days ahead", validCheckAt(now + 8 * day)},
    };
    answering("99.0");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::MainWindowFixture fixture(storing(c.lastCheck, "99.0")); // announced before: no popup
        MainDialogTestAccess access{fixture.window()};
        access.setClock(now);
        const size_t queriesBefore = queries();
        const size_t menusBefore = access.menuBar().GetMenuCount();

        access.runStartupCheck();
        EXPECT_EQ(access.statusText(), getUpdateSearchStatus());
        ASSERT_TRUE(kiv::pumpEventsUntil([&] { return access.globalConfig().lastUpdateCheck != c.lastCheck; }));
        EXPECT_EQ(queries(), queriesBefore + 1);
        EXPECT_FALSE(isUpdateCheckDue(access.globalConfig().lastUpdateCheck, now, runningVersion(), getMachineNumberOrZero()))
            << "the clock's time is stored with its check byte";
        EXPECT_EQ(access.menuBar().GetMenuCount(), menusBefore + 1);
    }
}

TEST_F(MainWindowUpdateCheck, aFailedCheckKeepsBothValuesAndSaysSo)
{
    useService("/update-status/500", false); // offline: no question, only the status text
    const int64_t lastCheck = validCheckAt(now - 8 * day);
    test::MainWindowFixture fixture(storing(lastCheck, "1.0"));
    MainDialogTestAccess access{fixture.window()};
    access.setClock(now);

    access.runStartupCheck();
    const std::wstring failed = kiv::translate(L"Software update check failed!");
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return access.statusText() == failed; })) << access.statusText();
    EXPECT_EQ(access.globalConfig().lastUpdateCheck, lastCheck);
    EXPECT_EQ(access.globalConfig().lastOnlineVersion, "1.0");
}

TEST_F(MainWindowUpdateCheck, anEmptyStoredVersionGivesNoReminder)
{
    answering("99.0");
    test::MainWindowFixture fixture(storing(validCheckAt(now - 2 * day), ""));
    MainDialogTestAccess access{fixture.window()};
    access.setClock(now);
    const size_t menusBefore = access.menuBar().GetMenuCount();
    access.runStartupCheck();
    EXPECT_EQ(access.menuBar().GetMenuCount(), menusBefore);
}

TEST_F(MainWindowUpdateCheck, aBuildWithoutAServiceChecksNothingAndOffersNoCheck)
{
    {
        setUpdateEndpoints({}); // as the build names none
        // Due, and a newer version stored by an earlier build that had a service.
        test::MainWindowFixture fixture(storing(validCheckAt(now - 8 * day), "99.0"));
        MainDialogTestAccess access{fixture.window()};
        access.setClock(now);
        const size_t menusBefore = access.menuBar().GetMenuCount();
        const std::wstring statusBefore = access.statusText();

        access.runStartupCheck();
        kiv::pumpEventsUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(access.statusText(), statusBefore) << "no search, no failure";
        EXPECT_EQ(access.menuBar().GetMenuCount(), menusBefore) << "no reminder";
        EXPECT_EQ(access.globalConfig().lastUpdateCheck, validCheckAt(now - 8 * day));
        EXPECT_EQ(helpMenuEntries(access.menuBar()), (std::vector<std::wstring>{L"View help", L"---", L"About"}));
    }

    answering("99.0");
    test::MainWindowFixture withService(storing(validCheckAt(now - 2 * day), "99.0"));
    MainDialogTestAccess serviceAccess{withService.window()};
    EXPECT_EQ(helpMenuEntries(serviceAccess.menuBar()),
              (std::vector<std::wstring>{L"View help", L"---", L"Check for updates now", L"---", L"About"}));
}
}
