// ctest-labels: net
#include "afs/gdrive/gdrive_file_state.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/utf.h"

#include <chrono>

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
// The clock the token's renewal reads: time() takes the coarse clock, which can still be in the last
// second for a few milliseconds after the precise one has passed to the next.
int64_t realNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Gives its tests a small drive and an access buffer whose token is far from expiry, so that the
// requests they count are about items and not about token renewal.
class CloudFileStateTest : public CloudFakeTest
{
protected:
    void SetUp() override
    {
        // The base installs the pool, so it has to come first. Its reset to an empty configuration
        // is replaced by the one below.
        CloudFakeTest::SetUp();
        registerTestClient(service());
        // "Data" and "data" lie in the same folder and differ only in case, which makes a lookup
        // ambiguous. The two shortcuts lead to a folder and to a file, since a path can go on
        // through the first but not through the second.
        service().reset(std::string(R"({"items": {
            "A": {"name": "Photos", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
            "B": {"name": "2024", "mimeType": "application/vnd.google-apps.folder", "parents": ["A"]},
            "f1": {"name": "note.txt", "mimeType": "text/plain", "parents": ["A"], "content": "x"},
            "s1": {"name": "Link", "mimeType": "application/vnd.google-apps.shortcut", "parents": ["root-1"], "targetId": "A"},
            "s2": {"name": "FileLink", "mimeType": "application/vnd.google-apps.shortcut", "parents": ["root-1"], "targetId": "f1"},
            "d1": {"name": "Data", "mimeType": "text/plain", "parents": ["B"]},
            "d2": {"name": "data", "mimeType": "text/plain", "parents": ["B"]}}})"));
        timeout_ = std::make_shared<int>(10);
        // Without a time-out obtainAccess throws std::logic_error, as the end of the token test
        // checks.
        buffer_.setOperationTimeout(timeout_);
    }
    static size_t requestCount() { return service().log().items.size(); }

    std::shared_ptr<int> timeout_;
    // 3600 seconds of validity are well above the 15 (5 + the time-out of 10) at which a token is
    // renewed.
    GdriveAccessBuffer buffer_{GdriveAccessInfo{{"tok-1", realNow() + 3600}, "ref-x", {L"Anna", "anna@example.com"}}};
};

// Runs a table of paths twice: first to check the results while the folders are fetched, then with
// a cleared log to show that the replica answers alone.
TEST_F(CloudFileStateTest, PathsResolveAgainstTheReplica)
{
    GdriveFileState state("root-1", {}, buffer_, "start");
    const GdriveFileStateAtLocation location{state, "root-1"};
    struct Case
    {
        const char* path;
        bool follow;
        std::string id; // or the error text
        GdriveItemType type = GdriveItemType::file;
        const char* existingPath = "";
        size_t missing = 0;
    };
    // In "Photos/new/deeper" the walk stops at Photos (A), so "new" and "deeper" count as 2
    // missing parts. The follow flag matters only for the last part: "Link" gives s1 or A
    // depending on it, while "Link/2024" passes through the shortcut even without it. A file in
    // the middle of a path is an error, not a missing part.
    const std::vector<Case> cases{
        {"", false, "root-1", GdriveItemType::folder},
        {"///", false, "root-1", GdriveItemType::folder},
        {"photos/2024", false, "B", GdriveItemType::folder, "photos/2024"},
        {"Photos/new/deeper", false, "A", GdriveItemType::folder, "Photos", 2},
        {"Photos/note.txt/x", false, "The name \"note.txt\" is already used by another item."},
        {"Link/2024", false, "B", GdriveItemType::folder, "Link/2024"},
        {"Link", false, "s1", GdriveItemType::shortcut, "Link"},
        {"Link", true, "A", GdriveItemType::folder, "Link"},
        {"FileLink/x", false, "The name \"FileLink\" is already used by another item."},
        {"Photos/2024/DATA", false, "The name \"DATA\" is used by more than one item in the folder."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // One column serves both outcomes: a row that should fail but resolves is caught by the id
        // comparison, and a row that should resolve but throws is caught by the text comparison.
        try
        {
            const PathResolution r = location.resolvePath(kiv::PathString(c.path), c.follow);
            EXPECT_EQ(r.existingItemId, c.id);
            EXPECT_EQ(r.existingType, c.type);
            EXPECT_EQ(r.existingPath, kiv::PathString(c.existingPath));
            EXPECT_EQ(r.missingPath.size(), c.missing);
        }
        catch (const kiv::SysError& e)
        {
            EXPECT_EQ(kiv::utfConvert<std::string>(e.toString()), c.id);
        }
    }
    // Two parts are missing here, and the error names the first of them.
    EXPECT_EQ(cloudErrorText([&] { location.requireItemId(kiv::PathString("Photos/new/deeper"), false); }), L"\"new\" does not exist.");

    // Complete folders answer every later lookup without a request.
    service().clearLog();
    // Only the requests matter in this pass. cloudErrorText is used to swallow the errors that
    // some rows throw again.
    for (const Case& c : cases)
        cloudErrorText([&] { location.resolvePath(kiv::PathString(c.path), c.follow); });
    EXPECT_EQ(requestCount(), 0u);
    // The file's content is "x", hence size 1. The lower-case spelling finds "Photos" all the
    // same.
    EXPECT_EQ(location.itemAtPath(kiv::PathString("photos/note.txt"), false).details.fileSize, 1);
    EXPECT_EQ(location.itemAtPath({}, false).details.owner, GdriveItemOwner::me);
}

// Applies a list of changes in one sync, then lets the next sync fail, to show that the change
// token moves forward only with success.
TEST_F(CloudFileStateTest, ChangesApplyInOrderAndAFailedSyncKeepsTheToken)
{
    GdriveFileState state("root-1", {}, buffer_, "t1");
    const GdriveFileStateAtLocation location{state, "root-1"};
    // Looking for "new" makes the state list the root, Photos and 2024, so that f1, B and d1 are
    // known items for the changes to act on.
    location.resolvePath(kiv::PathString("Photos/2024/new"), false);
    ASSERT_TRUE(state.isChangeSyncDue());

    // The common part of two changes to f1. It leaves the file object open so that each change can
    // add its own name.
    const std::string file = R"("kind": "drive#change", "changeType": "file", "removed": false, "fileId": "f1", "file": {"trashed": false, "mimeType": "text/plain", "modifiedTime": "2024-05-06T07:08:09Z", "parents": ["A"], )";
    // f1 is renamed to b.txt and then to c.txt in the same page, so only applying the changes in
    // order ends with c.txt. The removal of B comes last.
    service().steer("/__test/changes", std::string(R"({"pages": [{"kind": "drive#changeList", "newStartPageToken": "t2", "changes": [)") +
                                           "{" + file + R"("name": "b.txt"}}, {)" + file + R"("name": "c.txt"}},
        {"kind": "drive#change", "changeType": "file", "removed": true, "fileId": "B"}]}]})");
    state.applyPendingChanges();
    EXPECT_EQ(state.getChangeToken(), "t2");
    EXPECT_FALSE(state.isChangeSyncDue());
    EXPECT_EQ(state.getKnownItems().at("f1").itemName, kiv::PathString("c.txt"));
    EXPECT_FALSE(state.getKnownItems().contains("B"));
    EXPECT_FALSE(state.getKnownFolders().contains("B"));
    // B was the only parent of d1, so removing B leaves d1 with an empty parent list.
    EXPECT_TRUE(state.getKnownItems().at("d1").parentIds.empty()); // children of a removed folder stay known

    // The sync above has cleared the due flag, and this sets it again for the failing attempt.
    state.markStale();
    service().fault(R"({"path": "/drive/v3/changes", "status": 500, "body": "{\"error\": \"backend\"}"})");
    EXPECT_EQ(cloudErrorText([&] { state.applyPendingChanges(); }), L"backend");
    // The token must not move and the sync must stay due, so that the next attempt asks for the
    // same changes again and none is lost.
    EXPECT_EQ(state.getChangeToken(), "t2");
    EXPECT_TRUE(state.isChangeSyncDue());
}

// Feeds item changes straight into the state, without paths, and checks that the parents' child
// lists follow and that outdated results are not applied.
TEST_F(CloudFileStateTest, TreeUpdatesAndRacingResults)
{
    GdriveFileState state("root-1", {}, buffer_, "t1");
    const GdriveItemDetails file{kiv::PathString("x"), 1, 2, GdriveItemType::file, GdriveItemOwner::me, {}, {"P1", "P2"}};
    state.applyItemChange("x", file);
    // P1 and P2 were never fetched: applying a child creates entries for its parents.
    EXPECT_EQ(state.getKnownFolders().at("P1").childItems, std::vector<std::string>{"x"});
    EXPECT_EQ(state.getKnownFolders().at("P2").childItems, std::vector<std::string>{"x"});

    GdriveItemDetails onlyP2 = file;
    onlyP2.parentIds = {"P2"};
    // The new parent list is compared with the old one: x has to leave P1 and must not be entered
    // in P2 a second time.
    state.applyItemChange("x", onlyP2);
    EXPECT_TRUE(state.getKnownFolders().at("P1").childItems.empty());
    EXPECT_EQ(state.getKnownFolders().at("P2").childItems, std::vector<std::string>{"x"});

    GdriveItemDetails asFolder = onlyP2;
    asFolder.type = GdriveItemType::folder;
    // An item's type is fixed once it is known. The change is refused as a whole, and the state
    // keeps x as a file.
    EXPECT_EQ(cloudErrorText([&] { state.applyItemChange("x", asFolder); }), L"The type of item x has changed on the server.");
    EXPECT_EQ(state.getKnownItems().at("x").type, GdriveItemType::file);

    // A result fetched while the item changed is not applied; a disagreement calls for a change sync.
    state.applyPendingChanges(); // not due any more afterwards
    // The watch has to start before the change, since it collects the ids that change from then
    // on. It stands for a request that is under way in the meantime.
    const std::shared_ptr<ItemChangeWatch> watch = state.watchChanges();
    GdriveItemDetails renamed = onlyP2;
    renamed.itemName = kiv::PathString("y");
    state.applyItemChange("x", renamed);
    ASSERT_TRUE(watch->contains("x"));
    // The late result says that x does not exist. As x is in the watch, the result is not applied
    // and x stays, but the contradiction makes a sync due.
    state.applyItemDetails(*watch, "x", std::nullopt);
    EXPECT_TRUE(state.getKnownItems().contains("x"));
    EXPECT_TRUE(state.isChangeSyncDue());
}

// Checks both limits of the token's life: when a cached token is renewed, and when a renewed token
// is too short-lived for the time-out.
TEST_F(CloudFileStateTest, TokenIsRefreshedOnlyWhenNeeded)
{
    // The token holder's clock is the test's; the service's tokens last expiresIn seconds of real time.
    const int t = 10;
    // This configuration lists no refresh tokens, so the service refuses "ref-1". An attempted
    // renewal therefore shows as the error invalid_grant and as one logged request.
    service().reset(R"({"expiresIn": 3600})");
    struct Case
    {
        int64_t validFor; // the cached token's remaining life
        bool refreshes;
    };
    // The two sides of the limit: with a time-out of 10, a token with 16 seconds left is used as
    // it is, and one with 15 seconds left is renewed.
    for (const Case& c : {Case{5 + t + 1, false}, Case{5 + t, true}})
    {
        int64_t now = 1'000'000;
        GdriveAccessBuffer buffer(GdriveAccessInfo{{"tok-cached", now + c.validFor}, "ref-1", {}}, [&] { return now; });
        buffer.setOperationTimeout(timeout_);
        service().clearLog();
        EXPECT_EQ(cloudErrorText([&] { buffer.obtainAccess(); }), c.refreshes ? L"invalid_grant" : L"<no error>") << c.validFor;
        EXPECT_EQ(requestCount(), c.refreshes ? 1u : 0u);
    }

    // A renewed token valid for exactly twice the time-out is refused (the old one stays), one second more is taken.
    for (const int64_t margin : {int64_t(0), int64_t(1)})
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            // Now "ref-1" is accepted, and the renewal yields a token that lasts 3600 seconds.
            service().reset(R"({"expiresIn": 3600, "refreshTokens": ["ref-1"]})");
            const int64_t before = realNow();
            // The buffer's clock runs ahead of real time so that little of the new token's life is
            // left: 3600 - (3600 - 20 - margin) = 20 + margin seconds. Margin 0 gives 20, exactly
            // twice the time-out, and margin 1 gives 21. The expiry time 0 of the old token forces
            // the renewal.
            GdriveAccessBuffer buffer(GdriveAccessInfo{{"old", 0}, "ref-1", {}}, [&] { return realNow() + 3600 - 2 * t - margin; });
            buffer.setOperationTimeout(timeout_);
            const std::wstring text = cloudErrorText([&] { buffer.obtainAccess(); });
            if (realNow() != before)
                continue; // a second boundary passed between the service's clock and ours: measure again
            EXPECT_EQ(text, margin == 0 ? L"Please set up a shorter time out for Google Drive. [10 sec]" : L"<no error>");
            EXPECT_EQ(buffer.getAccessInfo().accessToken.value == "old", margin == 0);
            break;
        }

    // This buffer has never been given a time-out. That is an error in the calling code, hence a
    // logic_error and not a SysError.
    GdriveAccessBuffer idle(GdriveAccessInfo{{"t", 0}, "r", {}});
    EXPECT_THROW(idle.obtainAccess(), std::logic_error);
}
}
}
