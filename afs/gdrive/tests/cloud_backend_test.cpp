// ctest-labels: net
#include "afs/gdrive/gdrive_backend.h"
#include "afs/gdrive/gdrive_device.h"
#include "afs/gdrive/gdrive_session_file.h"
#include "afs/gdrive/gdrive_session_store.h"
#include "afs/native/native.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/file_access.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
// Checks path phrases, account and location listing, and teardown of the Google Drive back end.
// fileErrorText runs an operation and returns the thrown FileError's message as narrow text, or
// "<no error>", so that one comparison covers the whole wording. The phrase test needs no service;
// the account test signs in at the fake one. That test tears the back end down midway: checks that
// need a working session come before that point, and those after it expect a refusal.
std::string fileErrorText(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const kiv::FileError& e)
    {
        return kiv::utfConvert<std::string>(e.toString());
    }
    return "<no error>";
}

TEST(CloudPhraseHooks, PrefixAnyCaseAfterTrimmingAndEveryTextGivesAPath)
{
    const struct
    {
        const char* phrase;
        bool accepted;
    } cases[] = {{"gdrive:", true}, {"  GDrive:\\a@b.c", true}, {"gdrive", false}, {"x gdrive:a", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(acceptsItemPathPhraseGdrive(PathString(c.phrase)), c.accepted) << c.phrase;

    const AbstractPath path = createItemPathGdrive("gdrive:\\\\Anna@X.com:Team:B\\a/b |timeout=5");
    EXPECT_EQ(getGdriveLogin(path), (GdriveLogin{"Anna@X.com", PathString("Team:B"), 5}));
    EXPECT_EQ(path.afsPath, AfsPath(PathString("a/b ")));
    // The bare prefix is accepted as a phrase above, yet without an account it yields the null
    // device.
    EXPECT_TRUE(AFS::isNullDevice(createItemPathGdrive("gdrive:")));

    const AbstractPath local = createNativeItemPath("/tmp");
    // A path of another device gives an empty login with a timeout of 10, and an empty URL,
    // instead of an error.
    EXPECT_EQ(getGdriveLogin(local), (GdriveLogin{"", {}, 10}));
    EXPECT_EQ(getGdriveFolderUrl(local), L"");
}

class CloudAccountFunctionsTest : public CloudAccountTest
{
};

TEST_F(CloudAccountFunctionsTest, AccountsAndLocationsAndAfterTeardownNoFunctionWorks)
{
    startAccount(R"({"drives": [{"id": "T1", "name": "Team"}], "items": {
        "T1": {"name": "Team", "mimeType": "application/vnd.google-apps.folder", "parents": [], "driveId": "T1"},
        "S": {"name": "Starred", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"], "starred": true}}})");
    EXPECT_EQ(gdriveListAccounts(), std::vector<std::string>{email});
    // The shared drive comes before the starred folder.
    EXPECT_EQ(gdriveListLocations(email, 10), (std::vector<PathString>{"Team", "Starred"}));
    EXPECT_EQ(fileErrorText([] { gdriveListLocations("bob@example.com", 10); }),
              "Unable to connect to \"gdrive:/bob@example.com\".\n\nPlease add a connection to user account bob@example.com first.");
    // Naming a registration file that does not exist makes sign-in fail on its configuration.
    setGdriveClientRegistrationFile(PathString(service().folder() + "/none.json"));
    EXPECT_TRUE(fileErrorText([] { gdriveAddUser(nullptr, 10); }).starts_with("Unable to connect to Google Drive.\n\nGoogle Drive sign-in is not configured"));

    // Teardown saves the session: a later run finds the account.
    const PathString sessionFile = getGdriveSessionFilePath(PathString(configFolder() + "/GoogleDrive"), email);
    // Signing in has not written the file, so finding it after teardown shows that teardown saved
    // it.
    EXPECT_FALSE(kiv::getItemTypeIfExists(sessionFile));
    gdriveTeardown();
    EXPECT_TRUE(kiv::getItemTypeIfExists(sessionFile));
    EXPECT_FALSE(globalGdriveSessionStore.get() || globalGdriveHttpsPool.get());

    // The bracketed name after this text tells which entry point refused the call.
    const std::string shutdown = "\n\nFunction call not allowed during init/shutdown. [";
    EXPECT_EQ(fileErrorText([] { gdriveAddUser(nullptr, 10); }), "Unable to connect to Google Drive." + shutdown + "gdriveAddUser]");
    EXPECT_EQ(fileErrorText([] { gdriveRemoveUser(email, 10); }),
              "Unable to disconnect from \"gdrive:/anna@example.com\"." + shutdown + "gdriveRemoveUser]");
    EXPECT_EQ(fileErrorText([] { gdriveListAccounts(); }), "Unable to connect to Google Drive." + shutdown + "gdriveListAccounts]");
    EXPECT_EQ(fileErrorText([] { gdriveListLocations(email, 10); }),
              "Unable to connect to \"gdrive:/anna@example.com\"." + shutdown + "gdriveListLocations]");
    EXPECT_EQ(fileErrorText([] { GdriveFileSystem(GdriveLogin{email, {}, 10}).authenticateAccess(nullptr); }),
              "Unable to connect to \"gdrive:/anna@example.com\"." + shutdown + "GdriveFileSystem::authenticateAccess]");
    // Item operations reach the account through accessGlobalFileState, so that name appears here
    // and not the one of the device method.
    EXPECT_EQ(fileErrorText([] { AFS::getItemType(createItemPathGdrive("gdrive:/anna@example.com/x")); }),
              "Cannot read file attributes of \"gdrive:/anna@example.com/x\"." + shutdown + "accessGlobalFileState]");
    gdriveTeardown(); // a second time: nothing left to do
}
}
}
