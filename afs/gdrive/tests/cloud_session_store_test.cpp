// ctest-labels: net
#include "afs/gdrive/gdrive_session_file.h"
#include "afs/gdrive/gdrive_session_store.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/file_access.h"
#include "kiv/secret_store.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace mrq::test
{
namespace
{
// Runs the session store against the fake service. A sign-in needs two threads: the store waits in
// the test's thread while browser_ plays the user who answers in the browser.
class CloudSessionStoreTest : public CloudFakeTest
{
protected:
    void SetUp() override
    {
        CloudFakeTest::SetUp();
        const std::string config = service().folder() + "/config";
        // Starts from an empty configuration, so a session or key file left there earlier cannot
        // make an account look signed in.
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(config);
        kiv::setSecretKeyFolder([config] { return kiv::PathString(config); });
        registerTestClient(service());
        sessionFolder_ = kiv::PathString(config + "/GoogleDrive");
        service().reset(R"({"items": {"A": {"name": "Photos", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
                                      "f": {"name": "a.txt", "mimeType": "text/plain", "parents": ["A"], "content": "x"}}})");
        // The opener has to return for the sign-in to go on, so the answer is given from a thread
        // of its own.
        setGdriveUrlOpener([this](const std::string& url) { browser_ = std::thread([url] { completeSignIn(url); }); });
    }
    void TearDown() override
    {
        // When addUserSession throws, signIn never reaches its join. A std::thread destroyed while
        // still joinable would end the whole process.
        if (browser_.joinable())
            browser_.join();
        setGdriveUrlOpener(nullptr);
    }
    std::string signIn(GdriveSessionStore& store, const std::string& hint = "")
    {
        const std::string email = store.addUserSession(hint, nullptr, 10);
        // Joining here also makes browser_ free for another sign-in: assigning to a thread that is
        // still joinable terminates the program.
        browser_.join();
        return email;
    }

    kiv::PathString sessionFolder_;
    std::thread browser_;
};

TEST_F(CloudSessionStoreTest, SignInAccessSaveAndASecondStoreReadsTheSession)
{
    // The login is spelled in mixed case on purpose. It must find the session stored under the
    // lower-case email that the sign-in returns.
    const GdriveLogin login{"Anna@Example.com", {}, 10};
    {
        GdriveSessionStore store(sessionFolder_);
        EXPECT_EQ(cloudErrorText([&] { store.accessGlobalFileState(login, [](GdriveFileStateAtLocation&) {}); }),
                  L"Please add a connection to user account Anna@Example.com first.");
        EXPECT_EQ(signIn(store), "anna@example.com");
        std::string id;
        const AsyncAccessInfo info = store.accessGlobalFileState(login, [&](GdriveFileStateAtLocation& location) {
            id = location.requireItemId(kiv::PathString("Photos/a.txt"), false);
        });
        EXPECT_EQ(id, "f");
        EXPECT_FALSE(info.access.accessToken.empty());
        ASSERT_TRUE(info.changeWatch);
        store.saveAllSessions();
    }
    EXPECT_TRUE(kiv::getItemTypeIfExists(getGdriveSessionFilePath(sessionFolder_, "anna@example.com")));

    // Another run (or a batch run from cron) signs in no more and lists no known folder again; only the
    // locations are synchronised once.
    GdriveSessionStore second(sessionFolder_);
    EXPECT_EQ(second.listAccounts(), std::vector<std::string>{"anna@example.com"});
    // Requests of the first store are dropped from the log, so what is checked below was sent by
    // the second one.
    service().clearLog();
    std::string id;
    second.accessGlobalFileState(login, [&](GdriveFileStateAtLocation& location) {
        // The names differ in case from Photos/a.txt and must still lead to item f.
        id = location.requireItemId(kiv::PathString("photos/A.TXT"), false);
    });
    EXPECT_EQ(id, "f");
    // A query with this text asks for the children of a folder, and /token would mean fetching a
    // new access token. Neither is needed when both the tree and the token came from the file.
    for (const kiv::JsonValue& entry : service().log().items)
    {
        EXPECT_EQ(entry.getChildText("path")->find("+in+parents"), std::string::npos) << *entry.getChildText("path"); // no listing
        EXPECT_NE(entry.getChildText("path"), "/token");
    }

    second.removeUserSession("anna@example.com", 10);
    EXPECT_EQ(service().log().items.back().getChildText("path"), "/revoke");
    EXPECT_FALSE(kiv::getItemTypeIfExists(getGdriveSessionFilePath(sessionFolder_, "anna@example.com")));
    EXPECT_TRUE(second.listAccounts().empty());
}

TEST_F(CloudSessionStoreTest, RefusalsBeforeAnyAccess)
{
    GdriveSessionStore store(sessionFolder_);
    EXPECT_NE(cloudErrorText([&] { store.listLocations("../evil", 10); }), L"<no error>");
    // The bad email is refused before anything touches the disk, so not even the session folder
    // has been created.
    EXPECT_FALSE(std::filesystem::exists(sessionFolder_.c_str()));
    // The fake always signs in as anna. The hint names another account, and the store must refuse
    // instead of adding the wrong one.
    EXPECT_EQ(cloudErrorText([&] { signIn(store, "someone@else.com"); }),
              L"Signed in as anna@example.com, not as the account asked for: someone@else.com");
    // The local store above does not serve this free function, which reports that it was called
    // outside the time in which it is allowed.
    EXPECT_EQ(cloudErrorText([] { accessGdriveFileState({"a@b.c", {}, 10}, [](GdriveFileStateAtLocation&) {}); }),
              L"Function call not allowed during init/shutdown. [accessGlobalFileState]");
}
}
}
