// ctest-labels: net
#include "afs/gdrive/gdrive_rest_read.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/json.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
using CloudRestReadTest = CloudFakeTest;

// Name and parent are pasted in unescaped, so they must need no JSON escaping, and extra has to
// start with a comma. The content "abc" is what gives these items a size of 3.
std::string fileJson(const std::string& name, const std::string& parent, const std::string& extra = "")
{
    return R"({"name": ")" + name + R"(", "mimeType": "text/plain", "parents": [")" + parent + R"("], "content": "abc")" + extra + "}";
}

// A reply the fake gives once, in place of its own, to the next request below the path.
void injectReply(const std::string& path, const std::string& body)
{
    // Going through the serializer escapes the body, so a reply may itself hold quotes, line
    // breaks or broken JSON.
    CloudFakeTest::service().fault(kiv::serializeJson(
        [&] {
            kiv::JsonValue fault(kiv::JsonValue::Type::object);
            fault.members.insertOrAssign("path", kiv::JsonValue(path));
            fault.members.insertOrAssign("status", kiv::JsonValue(int32_t(200)));
            fault.members.insertOrAssign("body", kiv::JsonValue(body));
            return fault;
        }(),
        "", ""));
}

TEST_F(CloudRestReadTest, ThreePagesMakeOneListWithExactQueries)
{
    // Five items at two per page come as f1 f2, f3 f4 and f5, which takes three requests.
    service().reset(R"({"pageSize": 2, "items": {"root-1": {"name": "My Drive", "mimeType": "application/vnd.google-apps.folder", "parents": []},
        "f1": )" + fileJson("a", "root-1") + ", \"f2\": " + fileJson("b", "root-1") + ", \"f3\": " + fileJson("c", "root-1") +
                    ", \"f4\": " + fileJson("d", "root-1") + ", \"f5\": " + fileJson("e", "root-1") + "}}");
    const std::vector<GdriveItem> items = readFolderContent("root-1", access());
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].itemId, "f1");
    EXPECT_EQ(items[4].details.itemName, kiv::PathString("e"));
    EXPECT_EQ(items[4].details.fileSize, 3);
    EXPECT_EQ(items[4].details.parentIds, std::vector<std::string>{"root-1"});

    const kiv::JsonValue log = service().log();
    // The client asks for 1000 items but gets two, so it has to go by nextPageToken and not by the
    // number of items received.
    ASSERT_EQ(log.items.size(), 3u);
    // The whole query is pinned, parameter order included; the later pages differ only in the
    // token appended at the end.
    const std::string first =
        "/drive/v3/files?corpora=allDrives&includeItemsFromAllDrives=true&pageSize=1000&q=%27root-1%27+in+parents+and+not+trashed"
        "&spaces=drive&supportsAllDrives=true&fields=nextPageToken%2CincompleteSearch%2Cfiles%28id%2Cname%2CmimeType%2CownedByMe"
        "%2Csize%2CmodifiedTime%2Cparents%2CshortcutDetails%28targetId%29%29";
    EXPECT_EQ(log.items[0].getChildText("path"), first);
    EXPECT_EQ(log.items[1].getChildText("path"), first + "&pageToken=2");
    EXPECT_EQ(log.items[2].getChildText("path"), first + "&pageToken=4");
}

TEST_F(CloudRestReadTest, RepliesThatAreRefused)
{
    // Valid members shared by several rows, so that a refusal comes from what the row adds or
    // leaves out.
    const std::string item = R"("name": "n", "mimeType": "text/plain", "modifiedTime": "2024-05-06T07:08:09.000Z")";
    struct Case
    {
        std::string path;
        std::string reply;
        std::function<void()> call;
        std::wstring error;
    };
    const auto list = [] { readFolderContent("root-1", access()); };
    // A reply refused as a whole is quoted as it was received, while a bad element inside a good
    // reply is quoted alone and indented by four spaces. A file list without incompleteSearch is
    // refused, even when it is empty. Usage above the limit (101 of 100) is refused, but a usage
    // of -1 without a limit passes. A change page must not carry both nextPageToken and
    // newStartPageToken, and an item that was not removed needs its file member.
    const std::vector<Case> cases{
        {"/drive/v3/files", "<html>Bad Gateway</html>", list, L"<html>Bad Gateway</html>"},
        {"/drive/v3/files", "", list, L"<empty>"},
        {"/drive/v3/files", R"({"error": {"errors": [{"message": "Rate Limit Exceeded"}]}})", list, L"Rate Limit Exceeded"},
        {"/drive/v3/files", R"({"incompleteSearch": true, "files": []})", list, LR"({"incompleteSearch": true, "files": []})"},
        {"/drive/v3/files", R"({"files": []})", list, LR"({"files": []})"},
        {"/drive/v3/files", R"({"incompleteSearch": false, "files": [{"id": "", )" + item + "}]}", list,
         L"{\n    \"id\": \"\",\n    \"name\": \"n\",\n    \"mimeType\": \"text/plain\",\n    \"modifiedTime\": \"2024-05-06T07:08:09.000Z\"\n}"},
        {"/drive/v3/drives", R"({"drives": [{"id": "", "name": ""}]})", [] { getSharedDrives(access()); },
         L"{\n    \"id\": \"\",\n    \"name\": \"\"\n}"},
        {"/drive/v3/about", R"({"storageQuota": {"usage": "101", "limit": "100"}})", [] { gdriveGetMyDriveFreeSpace(access()); },
         LR"({"storageQuota": {"usage": "101", "limit": "100"}})"},
        {"/drive/v3/about", R"({"storageQuota": {"usage": "-1"}})", [] { gdriveGetMyDriveFreeSpace(access()); }, L"<no error>"},
        {"/drive/v3/files/f1", R"({"trashed": true, )" + item + "}", [] { getItemDetails("f1", access()); }, L"Item has been trashed."},
        {"/drive/v3/files/f1", R"({)" + item + "}", [] { getItemDetails("f1", access()); }, L"{" + kiv::utfConvert<std::wstring>(item) + L"}"},
        {"/drive/v3/changes", R"({"kind": "drive#changeList", "nextPageToken": "2", "newStartPageToken": "3", "changes": []})",
         [] { getChangesDelta("", "1", access()); },
         LR"({"kind": "drive#changeList", "nextPageToken": "2", "newStartPageToken": "3", "changes": []})"},
        {"/drive/v3/changes", R"({"kind": "drive#changeList", "newStartPageToken": "3", "changes": [{"kind": "drive#change", "changeType": "file", "removed": false, "fileId": "f1"}]})",
         [] { getChangesDelta("", "1", access()); },
         L"{\n    \"kind\": \"drive#change\",\n    \"changeType\": \"file\",\n    \"removed\": false,\n    \"fileId\": \"f1\"\n}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        // Both root-1 and f1 exist, so an error comes from the injected reply and not from an
        // unknown id.
        service().reset(R"({"items": {"root-1": {"name": "My Drive", "mimeType": "application/vnd.google-apps.folder"}, "f1": )" +
                        fileJson("a", "root-1") + "}}");
        injectReply(c.path, c.reply);
        EXPECT_EQ(cloudErrorText(c.call), c.error);
    }
}

TEST_F(CloudRestReadTest, FreeSpaceAndSmallReplies)
{
    // Without a limit the free space is INT64_MAX; otherwise it is limit minus usage, so 100 - 0
    // gives 100 and 100 - 100 gives 0.
    const std::vector<std::pair<std::string, int64_t>> quotas{
        {R"({"usage": "5"})", INT64_MAX}, {R"({"usage": "0", "limit": "100"})", 100}, {R"({"usage": "100", "limit": "100"})", 0}};
    for (const auto& [quota, expected] : quotas)
    {
        service().reset(R"({"quota": )" + quota + "}");
        EXPECT_EQ(gdriveGetMyDriveFreeSpace(access()), expected) << quota;
    }
    // A drive with an empty id but a name is accepted here; the element refused in
    // RepliesThatAreRefused had an empty name as well.
    service().reset(R"({"drives": [{"id": "", "name": "Team"}], "items": {
        "s1": {"name": "Star", "mimeType": "application/vnd.google-apps.folder", "starred": true, "driveId": "d1"},
        "s2": {"name": "Mine", "mimeType": "application/vnd.google-apps.folder", "starred": true}}})");
    const std::vector<DriveDetails> drives = getSharedDrives(access());
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].driveName, kiv::PathString("Team"));
    const std::vector<StarredFolderDetails> starred = getStarredFolders(access());
    ASSERT_EQ(starred.size(), 2u);
    EXPECT_EQ(starred[0].sharedDriveId, "d1");
    // A starred folder without a driveId is still listed, with an empty shared drive id.
    EXPECT_EQ(starred[1].sharedDriveId, "");
    EXPECT_EQ(getMyDriveId(access()), "root-1");
    EXPECT_EQ(getChangesCurrentToken("d1", access()), "start-d1");
    // The drive id is added to the query as its last parameter.
    EXPECT_EQ(service().log().items.back().getChildText("path"),
              "/drive/v3/changes/startPageToken?supportsAllDrives=true&driveId=d1");
}

TEST_F(CloudRestReadTest, ChangeFeedPagesInOrder)
{
    // The first page holds a removed file, a trashed file and a teamDrive entry; the second holds
    // a live file, a removed drive and a renamed one. The teamDrive entry is skipped, which leaves
    // three file changes and two drive changes.
    service().steer("/__test/changes", R"({"pages": [
        {"kind": "drive#changeList", "nextPageToken": "p2", "changes": [
            {"kind": "drive#change", "changeType": "file", "removed": true, "fileId": "gone"},
            {"kind": "drive#change", "changeType": "file", "removed": false, "fileId": "t", "file": {"trashed": true}},
            {"kind": "drive#change", "changeType": "teamDrive", "removed": false}]},
        {"kind": "drive#changeList", "newStartPageToken": "next", "changes": [
            {"kind": "drive#change", "changeType": "file", "removed": false, "fileId": "f", "file": {"trashed": false,
             "name": "x", "mimeType": "text/plain", "modifiedTime": "2024-05-06T07:08:09Z"}},
            {"kind": "drive#change", "changeType": "drive", "removed": true, "driveId": "d9"},
            {"kind": "drive#change", "changeType": "drive", "removed": false, "driveId": "d8", "drive": {"name": "Renamed"}}]}]})");
    const ChangesDelta delta = getChangesDelta("d1", "start", access());
    // The token for the next round comes from the last page; "p2" only leads from one page to the
    // other.
    EXPECT_EQ(delta.newStartPageToken, "next");
    ASSERT_EQ(delta.fileChanges.size(), 3u);
    EXPECT_EQ(delta.fileChanges[0].itemId, "gone");
    EXPECT_FALSE(delta.fileChanges[0].details);
    // A trashed file is reported like a removed one, without details, although its change says
    // "removed": false.
    EXPECT_FALSE(delta.fileChanges[1].details);
    ASSERT_TRUE(delta.fileChanges[2].details);
    EXPECT_EQ(delta.fileChanges[2].details->modTime, 1714979289);
    ASSERT_EQ(delta.driveChanges.size(), 2u);
    // A removed drive has no drive member to take a name from, so its name is empty.
    EXPECT_EQ(delta.driveChanges[0].driveName, kiv::PathString());
    EXPECT_EQ(delta.driveChanges[1].driveName, kiv::PathString("Renamed"));

    const kiv::JsonValue log = service().log();
    ASSERT_EQ(log.items.size(), 2u);
    EXPECT_TRUE(log.items[0].getChildText("path")->starts_with("/drive/v3/changes?pageToken=start&fields=kind%2C"));
    // The page token replaces "start" at the front of the query, whereas the folder listing
    // appends it.
    EXPECT_TRUE(log.items[1].getChildText("path")->starts_with("/drive/v3/changes?pageToken=p2&"));
    EXPECT_TRUE(log.items[1].getChildText("path")->ends_with("&supportsAllDrives=true&driveId=d1"));
}

TEST_F(CloudRestReadTest, IdsOutsideTheirAlphabetAreRefusedBeforeSending)
{
    // An id goes into the URL path or between single quotes in the list query. A slash or ".."
    // would change the path, and "x'or'1" would end the quoted text and add a condition of its
    // own.
    for (const std::string id : {"a/b", "a b", "x'or'1", "", "a%2F", "..", "a\nb"})
    {
        EXPECT_EQ(cloudErrorText([&] { readFolderContent(id, access()); }), L"Invalid item id: \"" + kiv::utfConvert<std::wstring>(id) + L"\"");
        // Only the fact of an error is checked here, not its text.
        EXPECT_NE(cloudErrorText([&] { getItemDetails(id, access()); }), L"<no error>");
    }
    // An empty log shows that the ids were refused by the client and not by the service.
    EXPECT_EQ(service().log().items.size(), 0u);
}

// Needs no fixture, since the parser works on a JSON value alone.
TEST(CloudItemParser, ItemsAcceptedAndRefused)
{
    const std::string base = R"("name": "n", "mimeType": "text/plain")";
    struct Case
    {
        std::string json;
        std::wstring error; // empty: accepted
        // Stays 0 in the refused rows, where the parser throws before the comparison is reached.
        int64_t modTime = 0;
    };
    // The fraction of a second may be missing or have one or three digits, and is dropped; the
    // closing Z and the two-digit month are required. "parents" given as plain text is let
    // through, unlike the list holding a number in the refused items below.
    const std::vector<Case> cases{
        {"{" + base + R"(, "modifiedTime": "2024-05-06T07:08:09.123Z"})", L"", 1714979289},
        {"{" + base + R"(, "modifiedTime": "2024-05-06T07:08:09Z"})", L"", 1714979289},
        {"{" + base + R"(, "modifiedTime": "2024-05-06T07:08:09.123"})", L"Modification time is invalid. (2024-05-06T07:08:09.123)"},
        {"{" + base + R"(, "modifiedTime": "2024-5-06T07:08:09Z"})", L"Modification time is invalid. (2024-5-06T07:08:09Z)"},
        {"{" + base + R"(, "modifiedTime": "2024-05-06T07:08:09.1Z", "parents": "p"})", L"", 1714979289},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        const kiv::JsonValue item = kiv::parseJson(c.json);
        // The inner check runs inside the call whose error is caught, so an accepted row verifies
        // the time and then yields "<no error>".
        EXPECT_EQ(cloudErrorText([&] { EXPECT_EQ(parseGdriveItemDetails(item).modTime, c.modTime); }),
                  c.error.empty() ? L"<no error>" : c.error);
    }

    const std::string time = R"("modifiedTime": "2024-05-06T07:08:09.000Z")";
    // In order: no name, an empty name, no type, a shortcut without details, a shortcut with an
    // empty target, shortcut details on a plain file, and a parent that is not text. The time is
    // valid throughout, so it cannot be the cause.
    const std::vector<std::string> refused{
        R"({"mimeType": "text/plain", )" + time + "}",
        R"({"name": "", "mimeType": "text/plain", )" + time + "}",
        R"({"name": "n", )" + time + "}",
        R"({"name": "n", "mimeType": "application/vnd.google-apps.shortcut", )" + time + "}",
        R"({"name": "n", "mimeType": "application/vnd.google-apps.shortcut", "shortcutDetails": {"targetId": ""}, )" + time + "}",
        R"({"name": "n", "mimeType": "text/plain", "shortcutDetails": {"targetId": "t"}, )" + time + "}",
        R"({"name": "n", "mimeType": "text/plain", "parents": [1], )" + time + "}",
    };
    for (const std::string& json : refused)
    {
        const kiv::JsonValue item = kiv::parseJson(json);
        // These errors quote the whole item, while a bad time has a message of its own.
        EXPECT_EQ(cloudErrorText([&] { parseGdriveItemDetails(item); }), formatGdriveElementError(item)) << json;
    }

    const GdriveItemDetails shortcut = parseGdriveItemDetails(kiv::parseJson(
        R"({"name": "s", "mimeType": "application/vnd.google-apps.shortcut", "ownedByMe": false, "shortcutDetails": {"targetId": "t1"}, )" + time + "}"));
    EXPECT_EQ(shortcut.type, GdriveItemType::shortcut);
    EXPECT_EQ(shortcut.owner, GdriveItemOwner::other);
    EXPECT_EQ(shortcut.targetId, "t1");
    // With no size in the item, the size is 0.
    EXPECT_EQ(shortcut.fileSize, 0);
    // A missing ownedByMe is kept apart from false, which gives GdriveItemOwner::other.
    EXPECT_EQ(parseGdriveItemDetails(kiv::parseJson(R"({"name": "n", "mimeType": "x", )" + time + "}")).owner, GdriveItemOwner::unspecified);
}
}
}
