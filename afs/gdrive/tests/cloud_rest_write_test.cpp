// ctest-labels: net
#include "afs/gdrive/gdrive_rest_write.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/json.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <limits>

namespace mrq::test
{
namespace
{
// Starts from two folders below the root, with f1 in dir-a and dir-b as the target for moves,
// copies and uploads. Table tests call SetUp() again between rows, so that one row's changes do
// not reach the next.
class CloudRestWriteTest : public CloudFakeTest
{
protected:
    void SetUp() override
    {
        CloudFakeTest::SetUp();
        service().reset(R"({"items": {
            "dir-a": {"name": "A", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
            "dir-b": {"name": "B", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
            "f1": {"name": "f.txt", "mimeType": "text/plain", "parents": ["dir-a"], "content": "hello"}}})");
    }
    // At least one request must have been logged, as back() on an empty list is undefined. The
    // entry is returned by value and so does not depend on the log it was taken from.
    static kiv::JsonValue lastRequest() { return service().log().items.back(); }
};

// The reply serves one request that starts with the path; after it the fake answers by itself
// again, which the repeated download in the Downloads test relies on.
void injectReply(int status, const std::string& path, const std::string& body)
{
    kiv::JsonValue fault(kiv::JsonValue::Type::object);
    fault.members.insertOrAssign("path", kiv::JsonValue(path));
    fault.members.insertOrAssign("status", kiv::JsonValue(int32_t(status)));
    fault.members.insertOrAssign("body", kiv::JsonValue(body));
    CloudFakeTest::service().fault(kiv::serializeJson(fault, "", ""));
}

TEST_F(CloudRestWriteTest, ItemCallsOnTheWire)
{
    struct Case
    {
        std::function<void()> call;
        std::string method;
        std::string path;
        std::string body;
    };
    // This is 2024-05-06T07:08:09Z, the time expected in the body of the copy request.
    const time_t t = 1714979289;
    const std::vector<Case> cases{
        {[] { gdriveMoveToTrash("f1", access()); }, "PATCH", "/drive/v3/files/f1?supportsAllDrives=true&fields=trashed",
         "{ \"trashed\": true }"},
        {[] { EXPECT_EQ(gdriveCreateFolderPlain("N\"\\\x01\xC3\xA9", "dir-a", access()).substr(0, 3), "id-"); }, "POST",
         "/drive/v3/files?supportsAllDrives=true&fields=id",
         "{\"mimeType\":\"application/vnd.google-apps.folder\",\"name\":\"N\\\"\\\\\\u0001\xC3\xA9\",\"parents\":[\"dir-a\"]}"},
        {[] { gdriveCreateShortcutPlain("s", "dir-a", "f1", access()); }, "POST", "/drive/v3/files?supportsAllDrives=true&fields=id",
         R"({"mimeType":"application/vnd.google-apps.shortcut","name":"s","parents":["dir-a"],"shortcutDetails":{"targetId":"f1"}})"},
        {[t] { gdriveCopyFile("f1", "dir-b", "c.txt", t, access()); }, "POST", "/drive/v3/files/f1/copy?supportsAllDrives=true&fields=id",
         R"({"name":"c.txt","parents":["dir-b"],"modifiedTime":"2024-05-06T07:08:09.000Z"})"},
        {[] { gdriveMoveAndRenameItem("f1", "dir-a", "dir-a", "r.txt", 0, access()); }, "PATCH",
         "/drive/v3/files/f1?supportsAllDrives=true&fields=name%2Cparents", R"({"name":"r.txt","modifiedTime":"1970-01-01T00:00:00.000Z"})"},
        {[] { gdriveMoveAndRenameItem("f1", "dir-a", "dir-b", "m.txt", 0, access()); }, "PATCH",
         "/drive/v3/files/f1?supportsAllDrives=true&fields=name%2Cparents&removeParents=dir-a&addParents=dir-b",
         R"({"name":"m.txt","modifiedTime":"1970-01-01T00:00:00.000Z"})"},
        {[] { gdriveUnlinkParent("f1", "dir-b", access()); }, "PATCH",
         "/drive/v3/files/f1?removeParents=dir-b&supportsAllDrives=true&fields=id%2Cparents", "{}"},
        {[] { gdriveDeleteItem("f1", access()); }, "DELETE", "/drive/v3/files/f1?supportsAllDrives=true", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(cloudErrorText(c.call), L"<no error>");
        const kiv::JsonValue request = lastRequest();
        EXPECT_EQ(request.getChildText("method"), c.method);
        EXPECT_EQ(request.getChildText("path"), c.path);
        EXPECT_EQ(loggedBody(request), c.body);
        // A request without a body, here the delete, must not announce a content type.
        EXPECT_EQ(request.getChildText("contentType"), c.body.empty() ? "" : "application/json; charset=UTF-8");
    }
    EXPECT_EQ(std::string("{ \"trashed\": true }").size(), 19u);
}

TEST_F(CloudRestWriteTest, RepliesThatAreRefused)
{
    struct Case
    {
        int status;
        std::string path;
        std::string reply;
        std::function<void()> call;
        std::wstring error;
    };
    const auto del = [] { gdriveDeleteItem("f1", access()); };
    const auto unlink = [] { gdriveUnlinkParent("f1", "dir-a", access()); };
    const auto move = [] { gdriveMoveAndRenameItem("f1", "dir-a", "dir-b", "m", 0, access()); };
    // A success status alone is not believed. Unlinking accepts an empty 204 reply or one without
    // parents, but not another id, a parents list still naming dir-a, or parents that are not a
    // list. A move must report both the new name and dir-b. A delete answered with a body counts
    // as failed.
    const std::vector<Case> cases{
        {200, "/drive/v3/files/f1", R"({"error": "still there"})", del, L"still there"},
        {204, "/drive/v3/files/f1", "", unlink, L"<no error>"},
        {200, "/drive/v3/files/f1", R"({"id": "f2", "parents": []})", unlink, LR"({"id": "f2", "parents": []})"},
        {200, "/drive/v3/files/f1", R"({"id": "f1"})", unlink, L"<no error>"},
        {200, "/drive/v3/files/f1", R"({"id": "f1", "parents": ["dir-a"]})", unlink, L"gdriveUnlinkParent: Google Drive internal failure"},
        {200, "/drive/v3/files/f1", R"({"id": "f1", "parents": "x"})", unlink, L"gdriveUnlinkParent: Google Drive internal failure"},
        {200, "/drive/v3/files/f1", R"({"trashed": false})", [] { gdriveMoveToTrash("f1", access()); }, LR"({"trashed": false})"},
        {200, "/drive/v3/files", R"({"id": {"x": 1}})", [] { gdriveCreateFolderPlain("n", "dir-a", access()); }, LR"({"id": {"x": 1}})"},
        {200, "/drive/v3/files/f1", R"({"name": "other", "parents": ["dir-b"]})", move, LR"({"name": "other", "parents": ["dir-b"]})"},
        {200, "/drive/v3/files/f1", R"({"name": "m", "parents": ["dir-a"]})", move, L"Google Drive internal failure. [gdriveMoveAndRenameItem]"},
        {502, "/drive/v3/files/f1/copy", "<html>Bad Gateway</html>", [] { gdriveCopyFile("f1", "dir-b", "c", 0, access()); },
         L"<html>Bad Gateway</html>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        // Brings f1 back to dir-a, whatever the previous row did to it.
        SetUp();
        injectReply(c.status, c.path, c.reply);
        EXPECT_EQ(cloudErrorText(c.call), c.error);
    }
}

TEST_F(CloudRestWriteTest, TimesWithoutCalendarTimeSendNothing)
{
    // The largest time_t lies far beyond any year that calendar conversion can express.
    const time_t bad = std::numeric_limits<time_t>::max();
    const std::wstring expected = L"Invalid modification time (time_t: " + std::to_wstring(int64_t(bad)) + L")";
    EXPECT_EQ(cloudErrorText([&] { gdriveCopyFile("f1", "dir-b", "c", bad, access()); }), expected);
    EXPECT_EQ(cloudErrorText([&] { gdriveUploadFile("u", "dir-b", bad, [](std::span<char>) { return size_t(0); }, access()); }), expected);
    // An upload takes more than one request, so the time has to be checked before the first of
    // them.
    EXPECT_EQ(service().log().items.size(), 0u);
}

TEST_F(CloudRestWriteTest, Downloads)
{
    std::vector<std::string> blocks;
    const auto collect = [&](std::span<const char> bytes) { blocks.emplace_back(bytes.data(), bytes.size()); };
    gdriveDownloadFile("f1", collect, access());
    EXPECT_EQ(blocks, std::vector<std::string>{"hello"}); // one call after the transfer

    blocks.clear();
    const std::string abusive = R"({"error": {"errors": [{"reason": "cannotDownloadAbusiveFile", "message": "malware"}]}})";
    // The retry also starts with this path, but the fault is used up by then, so it gets the real
    // content.
    injectReply(403, "/drive/v3/files/f1?supportsAllDrives=true&alt=media", abusive);
    gdriveDownloadFile("f1", collect, access());
    // The sink sees the file alone: the JSON of the 403 reply must not be passed on as content.
    EXPECT_EQ(blocks, std::vector<std::string>{"hello"});
    EXPECT_EQ(lastRequest().getChildText("path"), "/drive/v3/files/f1?supportsAllDrives=true&alt=media&acknowledgeAbuse=true");

    // Clearing the log makes the count below cover this one download.
    service().clearLog();
    injectReply(403, "/drive/v3/files/f1", R"({"error": {"errors": [{"reason": "forbidden", "message": "no"}]}})");
    EXPECT_EQ(cloudErrorText([&] { gdriveDownloadFile("f1", collect, access()); }), L"no");
    // A 403 with another reason is not repeated with acknowledgeAbuse.
    EXPECT_EQ(service().log().items.size(), 1u);

    const std::string big(100'000, 'b');
    service().reset(R"({"items": {"e": {"name": "e", "mimeType": "x", "parents": ["root-1"], "content": ""},
                                  "big": {"name": "big", "mimeType": "x", "parents": ["root-1"], "content": ")" + big + "\"}}}");
    blocks.clear();
    gdriveDownloadFile("e", collect, access());
    // For an empty file the callback is not called at all, so a caller cannot count on a first
    // block.
    EXPECT_TRUE(blocks.empty());

    gdriveDownloadFile("big", collect, access()); // streamed once past the held-back head
    ASSERT_GT(blocks.size(), 2u);
    // The start of the reply is held back, since it may turn out to be an error text, and is then
    // delivered in one piece.
    EXPECT_GE(blocks[0].size(), 16'384u);
    std::string joined;
    for (const std::string& block : blocks)
        joined += block;
    // Compared inside EXPECT_TRUE so that a failure does not print 100,000 characters; the upload
    // test does the same.
    EXPECT_TRUE(joined == big);
}

TEST_F(CloudRestWriteTest, UploadCarriesNoTokenAndItsBodyIsTheInput)
{
    std::string input;
    // The letters repeat after 26 steps and so compress well. The largest product, 199,999 * 7919,
    // is about 1.58 billion and still fits a 32-bit int.
    for (int i = 0; i < 200'000; ++i)
        input += static_cast<char>('a' + (i * 7919) % 26);
    size_t offset = 0;
    // The callback fills at most buffer.size() bytes and returns how many it wrote. Once offset
    // reaches the end of the input it returns 0, which ends the upload.
    const std::string id = gdriveUploadFile("up.bin", "dir-b", std::nullopt, [&](std::span<char> buffer) {
        const size_t n = std::min(buffer.size(), input.size() - offset);
        std::copy_n(input.data() + offset, n, buffer.data());
        offset += n;
        return n;
    }, access());

    const kiv::JsonValue log = service().log();
    ASSERT_EQ(log.items.size(), 2u);
    EXPECT_EQ(log.items[0].getChildText("path"), "/upload/drive/v3/files?supportsAllDrives=true&uploadType=resumable");
    // With std::nullopt as the time, modifiedTime is left out of the metadata.
    EXPECT_EQ(log.items[0].getChildText("body"), R"({"name":"up.bin","parents":["dir-b"]})");
    EXPECT_EQ(log.items[1].getChildText("method"), "PUT");
    // The access token goes with the first request only; the content is sent to the session URL
    // without it.
    EXPECT_EQ(log.items[1].getChildText("auth"), "");
    EXPECT_EQ(log.items[1].getChildText("gzip"), "true");
    // The content travels compressed, yet the log shows it unpacked, so it can be compared with
    // the input directly.
    EXPECT_TRUE(log.items[1].getChildText("body") == input);
    const kiv::JsonValue items = service().steer("/__test/items");
    // The returned id must be the one under which the service stored the file.
    ASSERT_TRUE(items.getChild(id));
    EXPECT_EQ(items.getChild(id)->getChildText("name"), "up.bin");

    // An empty input still makes a complete file.
    EXPECT_FALSE(gdriveUploadFile("empty", "dir-b", 0, [](std::span<char>) { return size_t(0); }, access()).empty());
}

TEST_F(CloudRestWriteTest, UploadSessionsThatSendNoContent)
{
    struct Case
    {
        std::string fault;
        std::wstring error;
    };
    const std::string host = service().host();
    // The second location begins with the real host name but continues into another domain, so
    // comparing only the start of the host would let it pass. The last reply has no location at
    // all, which leaves the URL in the message empty.
    const std::vector<Case> cases{
        {R"({"path": "/upload/drive/v3/files", "location": "https://evil.example/upload-session/x"})",
         L"Invalid upload URL: https://evil.example/upload-session/x"},
        {R"({"path": "/upload/drive/v3/files", "location": "https://)" + host + R"(.evil.example/x"})",
         L"Invalid upload URL: https://" + kiv::utfConvert<std::wstring>(host) + L".evil.example/x"},
        {R"({"path": "/upload/drive/v3/files", "status": 201, "body": ""})", L"<empty>"},
        {R"({"path": "/upload/drive/v3/files", "status": 200, "body": "{}"})", L"Invalid upload URL: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        SetUp();
        service().fault(c.fault);
        bool read = false;
        EXPECT_EQ(cloudErrorText([&] {
            gdriveUploadFile("u", "dir-b", std::nullopt, [&](std::span<char>) { read = true; return size_t(0); }, access());
        }), c.error);
        // The input must stay unread when there is no usable session to send it to.
        EXPECT_FALSE(read);
        // The one logged request is the attempt to open the session.
        EXPECT_EQ(service().log().items.size(), 1u);
    }
}
}
}
