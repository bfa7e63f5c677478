#include "afs/device_factory.h"

#include "afs/tests/mem_fs_testutil.h"
#include "kiv/string_tools.h"

#include <gtest/gtest.h>

using namespace mrq;
using mrq::test::MemFs;

namespace
{
// The local entry as the local back end plugs it in, over MemFs: empty phrases and absolute paths are
// its own; the null device for an empty phrase.
class LocalEntryScope
{
public:
    LocalEntryScope()
    {
        previous_ = registerBackEnd({DeviceKind::native, {
            [](const PathString& phrase) {
                const PathString trimmed = kiv::trimCopy(phrase);
                return trimmed.empty() || trimmed.c_str()[0] == '/';
            },
            [](const PathString& phrase) {
                const PathString trimmed = kiv::trimCopy(phrase);
                return trimmed.empty() ? MemFs::makeRoot("") : MemFs::makePath("local", normalizeAfsPath(trimmed).value);
            },
        }, {}, {}});
    }
    ~LocalEntryScope() { registerBackEnd(previous_); }

private:
    BackEnd previous_;
};

// The details of the entry's failure, or "local:<display path>" when a path was made.
std::wstring route(const char* phrase)
{
    try
    {
        const AbstractPath path = createAbstractPath(phrase);
        return AbstractFileSystem::isNullDevice(path) ? L"null" : L"local:" + AbstractFileSystem::getDisplayPath(path);
    }
    catch (const kiv::FileError& e)
    {
        const std::wstring text = e.toString();
        EXPECT_EQ(text.find(L"Cannot access \""), 0u) << text;
        return text.substr(text.find(L"\n\n") + 2);
    }
}
}

TEST(DeviceFactory, phrasesGoToTheFirstEntryThatAcceptsThem)
{
    LocalEntryScope local;
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"", L"null"},
        {" \t ", L"null"},
        {"/data/ftp:backup", L"local:mem:local/data/ftp:backup"}, // the scheme must start the phrase
        {"backup ftp:x", L"local:mem:local/backup ftp:x"},        // nobody's: made a local path
        {"ftp://me@host/dir", L"FTP is not available in this build."},
        {"  FTP:host", L"FTP is not available in this build."},
        {"sftp://me@host:2222/dir", L"SFTP is not available in this build."},
        {"SFtp:host", L"SFTP is not available in this build."},
        {"gdrive:me@example.com/Docs", L"Google Drive is not available in this build."},
        {"mtp:Phone/DCIM", L"Portable devices are not available in this build."},
        {"MTP:Phone", L"Portable devices are not available in this build."},
    };
    for (const auto& [phrase, expected] : cases)
        EXPECT_EQ(route(phrase), expected) << phrase;
}

TEST(DeviceFactory, anUnavailableBackEndNamesThePhraseWithoutItsPassword)
{
    for (const char* phrase : {"ftp://me:pa/ss w@host/dir", "sftp://me:pa|ss@host/dir"})
        try
        {
            createAbstractPath(phrase);
            ADD_FAILURE() << phrase;
        }
        catch (const kiv::FileError& e)
        {
            const std::wstring text = e.toString();
            EXPECT_TRUE(text.find(L"://me:***@host/dir\".") != std::wstring::npos) << text;
            EXPECT_EQ(text.find(L"pa"), std::wstring::npos) << text;
        }
}

TEST(DeviceFactory, eachCallMakesANewDeviceForAnEqualPath)
{
    LocalEntryScope local;
    const AbstractPath first = createAbstractPath("/a/b");
    const AbstractPath second = createAbstractPath("/a/b");
    EXPECT_NE(first.afsDevice.ptr(), second.afsDevice.ptr());
    EXPECT_EQ(first, second);
    EXPECT_EQ(createAbstractPath(""), MemFs::makeRoot(""));
}

TEST(DeviceFactory, aPluggedInBackEndTakesItsPhrases)
{
    LocalEntryScope local;
    std::vector<std::string> seen;
    const BackEnd previous = registerBackEnd({DeviceKind::sftp, {
        [](const PathString& phrase) { return kiv::startsWithAsciiNoCase(kiv::trimCopy(phrase), "sftp:"); },
        [&](const PathString& phrase) {
            seen.push_back(phrase.c_str());
            return MemFs::makePath("sftp-host", "dir");
        },
    }, {}, {}});
    EXPECT_EQ(AbstractFileSystem::getDisplayPath(createAbstractPath("sftp://host/dir")), L"mem:sftp-host/dir");
    EXPECT_EQ(route("ftp://host/dir"), L"FTP is not available in this build."); // the others stay as they were
    registerBackEnd(previous);

    EXPECT_EQ(seen, std::vector<std::string>{"sftp://host/dir"});
    EXPECT_EQ(route("sftp://host/dir"), L"SFTP is not available in this build.");
}

TEST(DeviceFactory, theBuiltInLocalEntryIsTheLocalDevice)
{
    EXPECT_EQ(route("/data"), L"local:/data");
    EXPECT_EQ(route(" /data/x/../y "), L"local:/data/y");
    EXPECT_EQ(route(""), L"null");
}

TEST(DeviceFactory, localPathsGoThroughTheRegisteredLocalEntry)
{
    // a plain local path: no macro is expanded, no relative step resolved
    EXPECT_EQ(AbstractFileSystem::getDisplayPath(createLocalPath("/data/%HOME%/x")), L"/data/%HOME%/x");
    EXPECT_TRUE(AbstractFileSystem::isNullDevice(createLocalPath("")));
    EXPECT_EQ(getLocalPath(createAbstractPath("/data/x")), PathString("/data/x"));
    EXPECT_EQ(getLocalPath(MemFs::makePath("local", "data/x")), PathString()); // not a local device

    const BackEnd local = registerBackEnd({DeviceKind::native, {}, {}, {}}); // a program without the local device
    EXPECT_EQ(getLocalPath(MemFs::makePath("local", "data/x")), PathString());
    EXPECT_THROW(createLocalPath("/data"), std::logic_error);
    EXPECT_THROW(createAbstractPath("/data"), std::logic_error);
    registerBackEnd(local);
}
