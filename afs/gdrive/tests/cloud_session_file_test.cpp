/*
 * Saves a Google Drive session to disk, reads it back and checks what comes through, what is
 * refused and with which error text. The fixture gives a test its own temporary folder and points
 * the secret key folder into it, so sealing and unsealing within one test work with the same
 * configuration. One test builds a session in memory and takes it through serializing, writing,
 * reading and comparing. Another feeds hand-made bytes to the reader, for which two helpers build
 * files in the unsealed layout. The last one checks which emails may not become a file name.
 */
#include "afs/gdrive/gdrive_session_file.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/secret_store.h"
#include "kiv/serialize.h"
#include "kiv/utf.h"
#include "kiv/zlib_wrap.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace mrq::test
{
namespace
{
class CloudSessionFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters inside this very string, so dir must be a writable
        // copy and folder_ can be set only after the call.
        std::string dir = std::string(kiv::getTempFolderPath().c_str()) + "/mw-cloud-session-XXXXXX";
        ASSERT_TRUE(::mkdtemp(dir.data()));
        folder_ = dir;
        // The lambda holds its own copy of dir because it is called after SetUp has returned.
        kiv::setSecretKeyFolder([dir] { return kiv::PathString(dir + "/config"); });
        ::mkdir((dir + "/config").c_str(), 0700);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // SetUp does not create this folder. The round trip relies on the writer to make it, and the
    // test of damaged files makes it itself.
    kiv::PathString sessionFolder() const { return kiv::PathString(folder_ + "/config/GoogleDrive"); }
    std::string folder_;
};

// Size, time and owner are the same for all items; the tests tell them apart by id, name, type,
// parents and, for a shortcut, the target id.
GdriveItemDetails item(const char* name, GdriveItemType type, std::vector<std::string> parents, std::string target = {})
{
    return {kiv::PathString(name), 12, 1714979289, type, GdriveItemOwner::me, std::move(target), std::move(parents)};
}

TEST_F(CloudSessionFileTest, RoundTripSealedWithNoTokenInTheBytes)
{
    GdriveAccessBuffer buffer(GdriveAccessInfo{{"ACCESS-TOKEN-1", 1'900'000'000}, "REFRESH-TOKEN-1", {L"Anna L\u00e9e", "anna@example.com"}});
    GdriveFileState myDrive("root-1", {}, buffer, "token-9");
    // This listing makes root-1 a completely known folder. A is thereby known as an item, but its
    // own content was never listed, so no folder entry for it may come back from the file.
    myDrive.applyFolderListing(ItemChangeWatch(), "root-1",
                               {{"A", item("Photos", GdriveItemType::folder, {"root-1"})},
                                {"s", item("Link", GdriveItemType::shortcut, {"root-1"}, "T")}});
    // T lies in a folder that was not listed, yet it has to be saved because the shortcut s points
    // to it. The item below has neither a listed parent nor a shortcut to it.
    myDrive.applyItemChange("T", item("target.txt", GdriveItemType::file, {"elsewhere"}));
    myDrive.applyItemChange("lonely", item("unlisted", GdriveItemType::file, {"elsewhere"})); // not written
    GdriveFileState shared("drive-7", kiv::PathString("Team"), buffer, "token-3");
    shared.applyFolderListing(ItemChangeWatch(), "drive-7", {{"f", item("a.txt", GdriveItemType::file, {"drive-7"})}});

    const kiv::PathString path = getGdriveSessionFilePath(sessionFolder(), "Anna@Example.com");
    EXPECT_EQ(path, getGdriveSessionFilePath(sessionFolder(), "anna@example.COM"));
    EXPECT_TRUE(path.view().ends_with("/GoogleDrive/anna@example.com.db"));
    writeGdriveSessionFile(path, serializeGdriveSession(buffer, myDrive, {&shared, &shared}));

    const std::string bytes = kiv::getFileContent(path, nullptr);
    // Sealing covers the item names as well as the tokens, which is why Photos is among the
    // strings searched for.
    EXPECT_TRUE(kiv::isSealedSecret(bytes));
    for (const char* secret : {"ACCESS-TOKEN-1", "REFRESH-TOKEN-1", "Photos"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: owner access alone for the
    // file, and the same for the folder the writer had to create.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(sessionFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::optional<GdriveStoredSession> read = readGdriveSessionFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, 5);
    const GdriveAccessInfo& info = read->accessBuffer->getAccessInfo();
    EXPECT_EQ(info.accessToken.value, "ACCESS-TOKEN-1");
    EXPECT_EQ(info.accessToken.validUntil, 1'900'000'000);
    EXPECT_EQ(info.refreshToken, "REFRESH-TOKEN-1");
    EXPECT_EQ(info.userInfo.displayName, L"Anna L\u00e9e");
    ASSERT_TRUE(read->myDrive);
    EXPECT_EQ(read->myDrive->getChangeToken(), "token-9");
    EXPECT_EQ(read->myDrive->getKnownItems().size(), 3u); // A, s and the target T
    EXPECT_FALSE(read->myDrive->getKnownItems().contains("lonely"));
    EXPECT_EQ(read->myDrive->getKnownItems().at("s").targetId, "T");
    EXPECT_TRUE(read->myDrive->getKnownFolders().at("root-1").listingComplete);
    EXPECT_FALSE(read->myDrive->getKnownFolders().contains("A"));
    // Changes may have happened on the server since the file was written, so a state that was read
    // back has to ask for a sync even though it has a change token.
    EXPECT_TRUE(read->myDrive->isChangeSyncDue());
    ASSERT_EQ(read->sharedDrives.size(), 1u); // the repeated drive is dropped
    EXPECT_EQ(read->sharedDrives[0]->getSharedDriveName(), kiv::PathString("Team"));
    EXPECT_EQ(read->sharedDrives[0]->getKnownItems().at("f").itemName, kiv::PathString("a.txt"));

    // A file that does not exist gives an empty result and no exception, unlike a file that exists
    // but cannot be understood.
    EXPECT_FALSE(readGdriveSessionFile(getGdriveSessionFilePath(sessionFolder(), "nobody@example.com")));
}

// Builds the unsealed layout: 12 letters and a zero byte make the 13 bytes of the header, then
// comes the version as a plain number, and the body alone is compressed.
std::string plainFile(int32_t version, const std::string& body)
{
    kiv::MemoryStreamOut out;
    out.write("Mirrorwright\0", 13);
    kiv::writeNumber(out, version);
    return out.ref() + kiv::zlibCompress(body);
}

// The fields have no names in the file, so their order matters: first the expiry time, then the
// four texts, of which the second is read as the refresh token.
std::string accessRecord()
{
    kiv::MemoryStreamOut out;
    kiv::writeNumber(out, int64_t(1234));
    for (const char* text : {"tok", "ref", "Anna", "anna@example.com"})
        kiv::writeContainer(out, text);
    return out.ref();
}

TEST_F(CloudSessionFileTest, OlderAndDamagedFiles)
{
    const kiv::PathString path = getGdriveSessionFilePath(sessionFolder(), "anna@example.com");
    std::filesystem::create_directories(sessionFolder().c_str());

    // From a version 4 file the reader takes the access record and ignores the rest. The user
    // stays signed in, but myDrive is null and has to be loaded anew.
    kiv::setFileContent(path, plainFile(4, accessRecord() + "whatever follows"), nullptr);
    const std::optional<GdriveStoredSession> v4 = readGdriveSessionFile(path);
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->version, 4);
    EXPECT_EQ(v4->accessBuffer->getAccessInfo().refreshToken, "ref");
    EXPECT_FALSE(v4->myDrive);

    GdriveAccessBuffer buffer(GdriveAccessInfo{{"t", 1}, "r", {L"A", "a@b.c"}});
    GdriveFileState state("root", {}, buffer, "x");
    std::string sealed = kiv::sealSecret(serializeGdriveSession(buffer, state, {}));
    // One flipped bit in the middle is enough to make the sealed content unreadable as a whole; it
    // is then reported like garbage, with an invalid header.
    sealed[sealed.size() / 2] ^= 0x01;

    const std::string eos = "File content is corrupted. (unexpected end of stream)";
    // The first text lacks the last header byte and the second ends right before the version, so
    // both run out of data. Versions 3 and 6 lie just outside the accepted 4 and 5.
    const std::vector<std::pair<std::string, std::string>> cases{
        {std::string("Mirrorwright"), eos},
        {std::string("Mirrorwright\0", 13), eos},
        {plainFile(3, accessRecord()), "Unsupported data format. Version: 3"},
        {plainFile(6, accessRecord()), "Unsupported data format. Version: 6"},
        {sealed, "File content is corrupted. (invalid header)"},
        {"plain garbage that is long enough", "File content is corrupted. (invalid header)"},
        {plainFile(5, accessRecord()), eos}, // the drive records are missing
    };
    for (const auto& [bytes, cause] : cases)
    {
        SCOPED_TRACE(cause);
        kiv::setFileContent(path, bytes, nullptr);
        try
        {
            readGdriveSessionFile(path);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        }
        catch (const kiv::FileError& e)
        {
            EXPECT_EQ(e.toString(), L"Cannot read database file \"" + kiv::utfConvert<std::wstring>(path) + L"\".\n\n" +
                                        kiv::utfConvert<std::wstring>(cause));
        }
    }
}

TEST_F(CloudSessionFileTest, EmailsThatCouldLeaveTheFolderAreRefused)
{
    // The length is given for the text with the zero byte, since a string built from the bare
    // literal would end after its first letter.
    for (const std::string& email : std::vector<std::string>{"../x", "a/b@c", "a\\b@c", ".hidden@x", std::string("a\0b", 3), "a\nb", ""})
        EXPECT_THROW(getGdriveSessionFilePath(sessionFolder(), email), kiv::SysError) << email;
}
}
}
