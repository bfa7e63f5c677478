// ctest-labels: tsan net
#include "afs/ftp/ftp_device.h"

#include "afs/ftp/ftp_path_phrase.h"
#include "afs/ftp/ftp_session_pool.h"
#include "afs/ftp/ftp_backend.h"
#include "afs/tests/device_contract_suite.h"
#include "afs/ftp/tests/ftp_server_testutil.h"
#include "afs/native/native.h"
#include "kiv/extra_log.h"
#include "kiv/secret_store.h"
#include "kiv/tests/polling_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace mrq::test
{
namespace
{
using ServerSetup = ProftpdServer::Setup;

// One server per set-up and test process, ended at exit.
ProftpdServer& server(ServerSetup setup)
{
    static std::map<ServerSetup, std::unique_ptr<ProftpdServer>> servers;
    std::unique_ptr<ProftpdServer>& s = servers[setup];
    if (!s)
    {
        s = std::make_unique<ProftpdServer>(setup);
        if (!globalFtpSessionManager.get())
            globalFtpSessionManager.set(std::make_unique<FtpSessionManager>(PathString(s->caFile())));
    }
    return *s;
}

FtpLogin loginOf(ServerSetup setup)
{
    const ProftpdServer& s = server(setup);
    FtpLogin login;
    login.server = "127.0.0.1";
    login.port = s.port();
    login.user = PathString(s.user());
    login.password = PathString(s.password());
    login.useTls = setup == ServerSetup::b;
    login.timeoutSec = 10;
    return login;
}

// A new folder in the login's home, owned by the server's user, as the disk sees it.
std::string makeDiskFolder(ServerSetup setup, const std::string& name)
{
    const std::string path = server(setup).homeFolder() + "/" + name;
    ::mkdir(path.c_str(), 0755);
    if (::chown(path.c_str(), server(setup).fileOwner(), server(setup).fileGroup()) != 0)
        ADD_FAILURE() << "chown " << path;
    return path;
}

std::string uniqueName()
{
    static int counter = 0;
    return "t" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// A missing server is a failure of the test, never a reason to skip it.
bool proftpdMissing()
{
    const std::string reason = proftpdUnavailableReason();
    if (!reason.empty())
        ADD_FAILURE() << reason;
    return !reason.empty();
}

// The phrase of a login with a password holds it sealed, under a key file of the tests' own.
void useTestKeyFolder()
{
    static kiv::test::TempFolder keys;
    kiv::setSecretKeyFolder([] { return kiv::test::native(keys / "cfg"); });
}

DeviceTestFolder makeFolder(ServerSetup setup)
{
    useTestKeyFolder();
    if (proftpdMissing())
        return DeviceTestFolder{AbstractPath(kiv::makeSharedRef<FtpFileSystem>(FtpLogin()), AfsPath()), nullptr};
    const std::string name = uniqueName();
    makeDiskFolder(setup, name);
    return DeviceTestFolder{AbstractPath(kiv::makeSharedRef<FtpFileSystem>(loginOf(setup)), AfsPath(PathString(server(setup).serverPath(name)))),
                            nullptr};
}
}

// "ftp:" phrases are the back end's own in this program, as after the program's start-up.
const BackEnd ftpPhrases = registerBackEnd({DeviceKind::ftp, {isFtpPathPhrase, parseFtpPathPhrase}, {}, {}});

INSTANTIATE_TEST_SUITE_P(Ftp, DeviceContract,
                         testing::Values(DeviceContractParam{.name = "ProftpdMlsd", .makeTestFolder = [] { return makeFolder(ServerSetup::a); },
                                                             .createsFilesInBackground = true},
                                         // without MFMT the server keeps the time of the upload
                                         DeviceContractParam{.name = "ProftpdListTls", .makeTestFolder = [] { return makeFolder(ServerSetup::b); },
                                                             .ignoresGivenTimes = true, .createsFilesInBackground = true}),
                         deviceContractName);
}

namespace mrq::test
{
namespace
{
class FtpLive : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const std::string reason = proftpdUnavailableReason(); !reason.empty())
            GTEST_FAIL() << reason;
    }

    // A file on the server's disk, owned by the server's user, with the given modification time.
    static void putFile(const std::string& path, const std::string& content, time_t modTime = 1'600'000'000)
    {
        kiv::test::writeFile(path, content);
        own(path);
        const timespec times[2] = {{modTime, 0}, {modTime, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    static void own(const std::string& path)
    {
        if (::lchown(path.c_str(), server(ServerSetup::a).fileOwner(), server(ServerSetup::a).fileGroup()) != 0)
            ADD_FAILURE() << "lchown " << path;
    }
    static AbstractPath pathOn(ServerSetup setup, const std::string& relPath)
    {
        return AbstractPath(kiv::makeSharedRef<FtpFileSystem>(loginOf(setup)), AfsPath(PathString(server(setup).serverPath(relPath))));
    }
    static std::string text(const std::wstring& w) { return kiv::utfConvert<std::string>(w); }
};

// Records a whole traversal as "path kind size time" lines; links are followed, failures ignored.
struct TreeRecorder : AFS::TraverserCallback
{
    struct Shared
    {
        std::vector<std::string> lines;
        std::vector<std::string> errors;
        bool offThread = false;
        std::thread::id thread = std::this_thread::get_id();
        bool withTimes = true;
    };
    TreeRecorder(std::shared_ptr<Shared> shared, std::string prefix) : shared_(std::move(shared)), prefix_(std::move(prefix)) {}

    void note(const std::string& line)
    {
        shared_->offThread |= std::this_thread::get_id() != shared_->thread;
        shared_->lines.push_back(line);
    }
    void onFile(const AFS::FileInfo& fi) override
    {
        note(prefix_ + std::string(fi.itemName.view()) + (fi.isFollowedSymlink ? " link-file " : " file ") + std::to_string(fi.fileSize) +
             (shared_->withTimes ? " " + std::to_string(fi.modTime) : ""));
    }
    HandleLink onSymlink(const AFS::SymlinkInfo&) override { return HandleLink::follow; }
    std::shared_ptr<TraverserCallback> onFolder(const AFS::FolderInfo& fi) override
    {
        const std::string path = prefix_ + std::string(fi.itemName.view());
        note(path + (fi.isFollowedSymlink ? " link-folder" : " folder"));
        return std::make_shared<TreeRecorder>(shared_, path + "/");
    }
    HandleError reportFolderError(const ErrorInfo& e) override
    {
        shared_->errors.push_back(prefix_ + ": " + kiv::utfConvert<std::string>(e.msg));
        return HandleError::ignore;
    }
    HandleError reportItemError(const ErrorInfo& e, const PathString& name) override
    {
        shared_->errors.push_back(prefix_ + std::string(name.view()) + ": " + kiv::utfConvert<std::string>(e.msg));
        return HandleError::ignore;
    }

    std::shared_ptr<Shared> shared_;
    const std::string prefix_;
};

std::vector<std::string> traverse(const AbstractPath& folder, size_t parallelOps, std::shared_ptr<TreeRecorder::Shared> shared)
{
    folder.afsDevice.ref().traverseFolders({{folder.afsPath, std::make_shared<TreeRecorder>(shared, "")}}, parallelOps);
    std::sort(shared->lines.begin(), shared->lines.end());
    return shared->lines;
}
}

TEST_F(FtpLive, TreeEqualsTheDisk)
{
    const time_t old = 1'546'683'630;                   // 2019-01-05 10:20:30 UTC
    const time_t recent = (std::time(nullptr) - 10 * 86400) / 60 * 60; // a whole minute, within the year
    for (const ServerSetup setup : {ServerSetup::a, ServerSetup::b})
    {
        const std::string name = uniqueName();
        const std::string disk = makeDiskFolder(setup, name);
        for (const char* folder : {"/sub", "/sub/deeper", "/sub/deeper/deepest", "/[a]", "/with blank"})
        {
            ::mkdir((disk + folder).c_str(), 0755);
            own(disk + folder);
        }
        putFile(disk + "/plain.txt", "12345", old);
        putFile(disk + "/empty", "", recent);
        putFile(disk + "/sub/deeper/deepest/bottom", std::string(70'000, 'x'), old);
        putFile(disk + "/[a]/star*", "s", old);
        putFile(disk + "/[a]/what?", "q", old);
        putFile(disk + "/with blank/ lead and trail ", "b", old);
        putFile(disk + "/sub/gr\xc3\xbc\xc3\x9f \xe2\x82\xac", "utf8", old);
        ASSERT_EQ(::symlink("plain.txt", (disk + "/linkToFile").c_str()), 0);
        ASSERT_EQ(::symlink("sub", (disk + "/linkToFolder").c_str()), 0);
        ASSERT_EQ(::symlink("nowhere", (disk + "/linkToNothing").c_str()), 0);
        for (const char* link : {"/linkToFile", "/linkToFolder", "/linkToNothing"})
            own(disk + link);

        const int loginsBefore = server(setup).countCommands("PASS");
        const auto shared = std::make_shared<TreeRecorder::Shared>();
        const std::vector<std::string> lines = traverse(pathOn(setup, name), 3, shared);

        // LIST shows minutes for recent items and only the year's day for older ones.
        const std::string o = std::to_string(setup == ServerSetup::a ? old : 1'546'646'400);
        const std::string r = std::to_string(recent);
        std::vector<std::string> expected = {
            "[a] folder", "[a]/star* file 1 " + o, "[a]/what? file 1 " + o, "empty file 0 " + r, "linkToFile link-file 5 " + std::to_string(old),
            "linkToFolder link-folder", "linkToFolder/deeper folder", "linkToFolder/deeper/deepest folder",
            "linkToFolder/deeper/deepest/bottom file 70000 " + o, "linkToFolder/gr\xc3\xbc\xc3\x9f \xe2\x82\xac file 4 " + o,
            "plain.txt file 5 " + o, "sub folder", "sub/deeper folder", "sub/deeper/deepest folder", "sub/deeper/deepest/bottom file 70000 " + o,
            "sub/gr\xc3\xbc\xc3\x9f \xe2\x82\xac file 4 " + o, "with blank folder", "with blank/ lead and trail  file 1 " + o,
        };
        // MLSD leaves out a link to nowhere; LIST shows it as a link to a folder (SIZE refused), whose
        // listing then fails.
        if (setup == ServerSetup::b)
            expected.push_back("linkToNothing link-folder");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected) << static_cast<int>(setup);
        ASSERT_EQ(shared->errors.size(), setup == ServerSetup::a ? 0u : 1u);
        if (setup == ServerSetup::b)
        {
            EXPECT_TRUE(shared->errors[0].starts_with("linkToNothing/: Cannot read directory")) << shared->errors[0];
        }
        EXPECT_FALSE(shared->offThread);
        // One connection per parallel operation, and a new one after each failed request.
        EXPECT_LE(server(setup).countCommands("PASS") - loginsBefore, 3 + static_cast<int>(shared->errors.size()));
    }
}

TEST_F(FtpLive, StreamsAreByteExactBothWays)
{
    const std::string name = uniqueName();
    const std::string disk = makeDiskFolder(ServerSetup::a, name);
    for (const size_t size : {size_t(0), size_t(1), size_t(65'535), size_t(65'536), size_t(65'537), size_t(262'143), size_t(262'145),
                              size_t(1'048'575), size_t(1'048'577), size_t(50 * 1024 * 1024)})
    {
        std::string content(size, '\0');
        for (size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>((i * 131) ^ (i >> 11));
        const std::string file = name + "/f" + std::to_string(size);
        {
            auto out = AFS::openOutputStream(pathOn(ServerSetup::a, file), size, 1'234'567'890);
            out->write(content.data(), content.size(), nullptr);
            EXPECT_FALSE(out->finalize(nullptr).errorModTime);
        }
        EXPECT_TRUE(kiv::test::readFile(server(ServerSetup::a).homeFolder() + "/" + file) == content) << size;
        struct stat st{};
        ::stat((server(ServerSetup::a).homeFolder() + "/" + file).c_str(), &st);
        EXPECT_EQ(st.st_mtime, 1'234'567'890); // MFMT

        auto in = AFS::openInputStream(pathOn(ServerSetup::a, file));
        std::string back;
        std::vector<char> block(in->getBlockSize());
        while (const size_t n = in->tryRead(block.data(), block.size(), nullptr))
            back.append(block.data(), n);
        EXPECT_TRUE(back == content) << size;
    }
}

TEST_F(FtpLive, StoppedStreams)
{
    const std::string name = uniqueName();
    const std::string disk = makeDiskFolder(ServerSetup::a, name);
    putFile(disk + "/big", std::string(50 * 1024 * 1024, 'b'));

    // An input stream dropped after the first block ends at once and quietly.
    {
        auto in = AFS::openInputStream(pathOn(ServerSetup::a, name + "/big"));
        std::vector<char> block(in->getBlockSize());
        EXPECT_GT(in->tryRead(block.data(), block.size(), nullptr), 0u);
        const auto start = std::chrono::steady_clock::now();
        in.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    // An output stream dropped before finalize leaves nothing.
    {
        auto out = AFS::openOutputStream(pathOn(ServerSetup::a, name + "/partial"), std::nullopt, std::nullopt);
        const std::string data(3 * 1024 * 1024, 'p');
        out->write(data.data(), data.size(), nullptr);
    }
    EXPECT_FALSE(kiv::test::exists(disk + "/partial"));
    EXPECT_EQ(AFS::getItemTypeIfExists(pathOn(ServerSetup::a, name + "/partial")), std::nullopt);

    // B lists no MFMT: the data arrives, the time is reported as not set.
    const std::string nameB = uniqueName();
    makeDiskFolder(ServerSetup::b, nameB);
    auto out = AFS::openOutputStream(pathOn(ServerSetup::b, nameB + "/f"), 1, 1'234'567'890);
    out->write("x", 1, nullptr);
    const AFS::FinalizeResult result = out->finalize(nullptr);
    ASSERT_TRUE(result.errorModTime);
    EXPECT_NE(text(result.errorModTime->toString()).find("Cannot write modification time of"), std::string::npos);
    EXPECT_NE(text(result.errorModTime->toString()).find("Server does not support the MFMT command."), std::string::npos);
}

namespace
{
// Bytes that differ with their position, so that a block lost, repeated or moved shows.
std::string patterned(size_t size, unsigned seed)
{
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>((i * 131 + seed) ^ (i >> 13));
    return content;
}
}

// An upload takes each write whole, whatever its size, and hands it on in order.
TEST_F(FtpLive, UploadsOfAnyWriteSizeAreByteExact)
{
    const std::string name = uniqueName();
    makeDiskFolder(ServerSetup::a, name);
    const struct
    {
        size_t fileSize;
        size_t writeSize;
    } cases[] = {{70'001, 1}, {3'145'745, 4'093}, {3'145'745, 65'536}, {3'145'745, 65'537},
                 {3'145'745, 262'144}, {3'145'745, 262'145}, {3'145'745, 1'000'003}, {3'145'745, 3'145'745}};
    for (const auto& c : cases)
    {
        const std::string content = patterned(c.fileSize, static_cast<unsigned>(c.writeSize));
        const std::string file = name + "/w" + std::to_string(c.writeSize);
        int64_t reported = 0;
        {
            auto out = AFS::openOutputStream(pathOn(ServerSetup::a, file), content.size(), std::nullopt);
            for (size_t pos = 0; pos < content.size();)
            {
                const size_t taken = out->tryWrite(content.data() + pos, std::min(c.writeSize, content.size() - pos),
                                                   [&](int64_t delta) { reported += delta; });
                EXPECT_EQ(taken, std::min(c.writeSize, content.size() - pos));
                pos += taken;
            }
            out->finalize(nullptr);
        }
        EXPECT_EQ(reported, static_cast<int64_t>(content.size())) << c.writeSize;
        EXPECT_TRUE(kiv::test::readFile(server(ServerSetup::a).homeFolder() + "/" + file) == content) << c.writeSize;
    }
}

// A big file copied the fail-safe way over an older one, as a run updates it, with and without TLS:
// the content arrives whole under the final name, and no temporary stays behind.
TEST_F(FtpLive, BigFailSafeCopiesAreByteExact)
{
    kiv::test::TempFolder local;
    const std::string content = patterned(50 * 1024 * 1024 + 3, 7);
    kiv::test::writeFile(local / "big", content);
    const AbstractPath source = createNativeItemPath(kiv::test::native(local / "big"));
    for (const ServerSetup setup : {ServerSetup::a, ServerSetup::b})
    {
        const std::string name = uniqueName();
        const std::string disk = makeDiskFolder(setup, name);
        putFile(disk + "/big", "older");
        const AbstractPath target = pathOn(setup, name + "/big");
        int64_t reported = 0;
        AFS::copyFileViaTemp(source, {1'600'000'000, content.size(), 0}, target, false /*copyFilePermissions*/, true /*failSafeFileCopy*/,
                             [&] { AFS::removeFilePlain(target); }, [&](int64_t delta) { reported += delta; });
        EXPECT_EQ(reported, static_cast<int64_t>(content.size())) << static_cast<int>(setup);
        EXPECT_TRUE(kiv::test::readFile(disk + "/big") == content) << static_cast<int>(setup);
        EXPECT_EQ(kiv::test::listFolderNames(disk), std::vector<std::string>{"big"}) << static_cast<int>(setup);
    }
}

namespace
{
// The server's timed log as far as it has written it: it makes the file with its first command.
std::string timedLogText(ServerSetup setup)
{
    std::ifstream in(server(setup).timedCommandLog(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The commands the server logged after offset (the bytes of its timed log), up to the first NOOP sent
// now: the server logs a command once it has ended it, and one connection's commands in order.
std::vector<std::string> commandsSince(ServerSetup setup, const AbstractPath& anyPath, size_t offset)
{
    accessFtpSession(getFtpLoginOfDevice(anyPath.afsDevice), [](FtpSession& s) { s.runSingleFtpCommand("NOOP", false /*requestUtf8*/); });
    std::vector<std::string> commands;
    EXPECT_TRUE(kiv::test::eventually([&]
    {
        commands.clear();
        std::istringstream lines(timedLogText(setup).substr(offset));
        for (std::string line; std::getline(lines, line);)
        {
            std::istringstream fields(line);
            std::string process, seconds, micros, command;
            fields >> process >> seconds >> micros >> command;
            if (command == "NOOP")
                return true;
            if (!command.starts_with("OPTS_")) // the option of an OPTS is logged as a command of its own too
                commands.push_back(command);
        }
        return false;
    }));
    return commands;
}

size_t logSize(ServerSetup setup) { return timedLogText(setup).size(); }
}

// A first copy through a temporary, file by file, as a run sends it: per file one data connection, the
// upload, its time, the check that its name is still free and the rename, and "TYPE I" once per
// connection. Whether the folder exists is asked once, and only of a folder that neither the pass's
// scan listed nor the pass made.
TEST_F(FtpLive, FailSafeCopiesSendWhatEachFileNeeds)
{
    kiv::test::TempFolder local;
    kiv::test::writeFile(local / "src", "content");
    const timespec sourceTimes[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (local / "src").c_str(), sourceTimes, 0), 0);
    const AbstractPath source = createNativeItemPath(kiv::test::native(local / "src"));
    const std::string name = uniqueName();
    const std::string disk = makeDiskFolder(ServerSetup::a, name);
    AFS::traverseFolderFlat(pathOn(ServerSetup::a, name), nullptr, nullptr, nullptr); // the comparison's scan, and the login
    const size_t offset = logSize(ServerSetup::a);
    AFS::createFolderPlain(pathOn(ServerSetup::a, name + "/new"));
    constexpr int files = 4;
    for (int i = 0; i < files; ++i)
    {
        const AFS::FileCopyResult result = AFS::copyFileViaTemp(source, {1'600'000'000, 7, 0}, pathOn(ServerSetup::a, name + "/new/f" + std::to_string(i)),
                                                                false /*copyFilePermissions*/, true /*failSafeFileCopy*/, nullptr, nullptr);
        EXPECT_FALSE(result.errorModTime);
    }
    makeDiskFolder(ServerSetup::a, name + "/unlisted");
    for (const char* relPath : {"/listed", "/unlisted/f", "/unlisted/g"})
        AFS::copyFileViaTemp(source, {1'600'000'000, 7, 0}, pathOn(ServerSetup::a, name + relPath), false /*copyFilePermissions*/,
                             true /*failSafeFileCopy*/, nullptr, nullptr);
    std::vector<std::string> commands = commandsSince(ServerSetup::a, pathOn(ServerSetup::a, name), offset);
    EXPECT_LE(std::erase(commands, "TYPE"), 1);
    const std::vector<std::string> perFile{"EPSV", "STOR", "MFMT", "MLST", "RNFR", "RNTO"};
    std::vector<std::string> expected{"MKD"};
    for (int i = 0; i < files + 1; ++i)
        expected.insert(expected.end(), perFile.begin(), perFile.end());
    expected.push_back("CWD");
    for (int i = 0; i < 2; ++i)
        expected.insert(expected.end(), perFile.begin(), perFile.end());
    EXPECT_EQ(commands, expected);

    std::vector<std::string> names;
    for (int i = 0; i < files; ++i)
    {
        names.push_back("f" + std::to_string(i));
        struct stat st{};
        ASSERT_EQ(::stat((disk + "/new/f" + std::to_string(i)).c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, 1'600'000'000);
    }
    std::vector<std::string> listed = kiv::test::listFolderNames(disk + "/new");
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, names);

    // A folder the session made and removed again is no longer taken for existing.
    AFS::createFolderPlain(pathOn(ServerSetup::a, name + "/gone"));
    AFS::removeFolderPlainAt(pathOn(ServerSetup::a, name + "/gone"));
    std::string missing;
    try
    {
        AFS::openOutputStream(pathOn(ServerSetup::a, name + "/gone/f"), std::nullopt, std::nullopt);
    }
    catch (const kiv::FileError& e)
    {
        missing = text(e.toString());
    }
    EXPECT_NE(missing.find("\"gone\" does not exist."), std::string::npos) << missing;
}

// A name that a user took after the comparison saw it free, in a folder the scan listed or in one the
// pass made: the check before the rename refuses the copy, the user's file stays as it is and the
// temporary goes. A server without MFMT keeps the upload's time and says so, and sends no MFMT.
TEST_F(FtpLive, FailSafeCopiesOntoNamesTakenMeanwhileAndWithoutMfmt)
{
    kiv::test::TempFolder local;
    kiv::test::writeFile(local / "src", "mine");
    const AbstractPath source = createNativeItemPath(kiv::test::native(local / "src"));
    const auto copyNew = [&](const AbstractPath& target)
    {
        return AFS::copyFileViaTemp(source, {1'600'000'000, 4, 0}, target, false /*copyFilePermissions*/, true /*failSafeFileCopy*/, nullptr, nullptr);
    };
    for (const ServerSetup setup : {ServerSetup::a, ServerSetup::b})
    {
        SCOPED_TRACE(static_cast<int>(setup));
        const std::string name = uniqueName();
        const std::string disk = makeDiskFolder(setup, name);
        const AbstractPath folder = pathOn(setup, name);
        AFS::traverseFolderFlat(folder, nullptr, nullptr, nullptr); // the comparison's scan
        AFS::createFolderPlain(pathOn(setup, name + "/made"));
        for (const std::string& relPath : {std::string("taken"), std::string("made/taken")})
        {
            putFile(disk + "/" + relPath, "theirs");
            EXPECT_THROW(copyNew(pathOn(setup, name + "/" + relPath)), kiv::ErrorTargetExisting);
            EXPECT_EQ(kiv::test::readFile(disk + "/" + relPath), "theirs");
        }
        const auto sortedNames = [](const std::string& diskFolder)
        {
            std::vector<std::string> names = kiv::test::listFolderNames(diskFolder);
            std::sort(names.begin(), names.end());
            return names;
        };
        EXPECT_EQ(sortedNames(disk), (std::vector<std::string>{"made", "taken"}));
        EXPECT_EQ(kiv::test::listFolderNames(disk + "/made"), std::vector<std::string>{"taken"});

        const size_t offset = logSize(setup);
        const AFS::FileCopyResult result = copyNew(pathOn(setup, name + "/free"));
        const std::vector<std::string> commands = commandsSince(setup, folder, offset);
        EXPECT_EQ(kiv::test::readFile(disk + "/free"), "mine");
        EXPECT_EQ(result.errorModTime.has_value(), setup == ServerSetup::b);
        if (result.errorModTime) // the user's file, not the temporary that is gone after the copy
        {
            const std::string warning = text(result.errorModTime->toString());
            EXPECT_EQ(warning.rfind("Cannot write modification time of \"" + text(AFS::getDisplayPath(pathOn(setup, name + "/free"))) + "\".\n\n", 0),
                      0u)
                << warning;
        }
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "MFMT"), setup == ServerSetup::a);
        EXPECT_EQ(sortedNames(disk), (std::vector<std::string>{"free", "made", "taken"}));
    }
}

// Stop during an upload: the copy ends at once, nothing of it stays on the server, and the next copy
// of the same login goes through whole.
TEST_F(FtpLive, StopDuringAnUploadLeavesNothing)
{
    kiv::test::TempFolder local;
    const std::string content = patterned(20 * 1024 * 1024, 3);
    kiv::test::writeFile(local / "src", content);
    const AbstractPath source = createNativeItemPath(kiv::test::native(local / "src"));
    const std::string name = uniqueName();
    const std::string disk = makeDiskFolder(ServerSetup::a, name);
    const AbstractPath target = pathOn(ServerSetup::a, name + "/copy");

    std::promise<void> uploading;
    std::atomic<bool> stopNoticed{false};
    kiv::InterruptibleThread copier([&]
    {
        int64_t reported = 0; // half of what was read and written: the reading runs one block ahead
        try
        {
            AFS::copyFileViaTemp(source, {1'600'000'000, content.size(), 0}, target, false /*copyFilePermissions*/, true /*failSafeFileCopy*/,
                                 nullptr, [&](int64_t delta)
            {
                if (reported > 4 * 1024 * 1024 || (reported += delta) <= 4 * 1024 * 1024)
                    return;
                uploading.set_value();
                kiv::interruptibleSleep(std::chrono::hours(1)); // as a paused run waits; Stop ends the wait
            });
        }
        catch (const kiv::ThreadStopRequest&)
        {
            stopNoticed = true;
            throw;
        }
    });
    uploading.get_future().wait();
    copier.requestStop();
    copier.join();
    EXPECT_TRUE(stopNoticed);
    EXPECT_EQ(kiv::test::listFolderNames(disk), std::vector<std::string>{});

    AFS::copyFileViaTemp(source, {1'600'000'000, content.size(), 0}, target, false /*copyFilePermissions*/, true /*failSafeFileCopy*/,
                         nullptr, nullptr);
    EXPECT_TRUE(kiv::test::readFile(disk + "/copy") == content);
    EXPECT_EQ(kiv::test::listFolderNames(disk), std::vector<std::string>{"copy"});
}

TEST_F(FtpLive, TlsAndPeerChecks)
{
    FtpLogin a = loginOf(ServerSetup::a);
    a.useTls = true;
    const std::string name = uniqueName();
    makeDiskFolder(ServerSetup::a, name);
    EXPECT_EQ(AFS::getItemType(AbstractPath(kiv::makeSharedRef<FtpFileSystem>(a), AfsPath(PathString(server(ServerSetup::a).serverPath(name))))),
              AFS::ItemType::folder);

    // B requires TLS: a plain login is refused before the password is sent.
    FtpLogin plainB = loginOf(ServerSetup::b);
    plainB.useTls = false;
    const int passBefore = server(ServerSetup::b).countCommands("PASS");
    FtpSessionManager freshPool(PathString(server(ServerSetup::b).caFile())); // the shared pool's entry has TLS on already
    try
    {
        freshPool.access(plainB, [](FtpSession& s) { s.testConnection(); });
        ADD_FAILURE() << "a plain login on a server that requires TLS";
    }
    catch (const SysErrorPassword& e) // 530 to USER: the server wants TLS first
    {
        EXPECT_EQ(text(e.toString()).find(server(ServerSetup::b).password()), std::string::npos);
    }
    EXPECT_EQ(server(ServerSetup::b).countCommands("PASS"), passBefore);

    const auto errorWith = [&](const PathString& caFile, const char* host)
    {
        FtpLogin l = loginOf(ServerSetup::b);
        l.server = host;
        FtpSessionManager pool(caFile);
        try
        {
            pool.access(l, [](FtpSession& s) { s.testConnection(); });
        }
        catch (const kiv::SysError& e)
        {
            return text(e.toString());
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(errorWith(PathString(server(ServerSetup::b).caFile()), "127.0.0.1"), "(no error)");
    EXPECT_NE(errorWith(PathString(server(ServerSetup::b).otherCaFile()), "127.0.0.1").find("CURLE_PEER_FAILED_VERIFICATION"), std::string::npos);
    EXPECT_NE(errorWith(PathString(server(ServerSetup::b).caFile()), "localhost").find("CURLE_PEER_FAILED_VERIFICATION"), std::string::npos);
    // A named bundle that is missing fails; it never falls back to no verification.
    EXPECT_NE(errorWith(PathString("/nonexistent/cacert.pem"), "127.0.0.1"), "(no error)");
}

TEST_F(FtpLive, FeaturesOncePerServerUtf8OncePerConnection)
{
    ProftpdServer& s = server(ServerSetup::a);
    const std::string name = uniqueName();
    makeDiskFolder(ServerSetup::a, name);
    const int featBefore = s.countCommands("FEAT");
    const int optsBefore = s.countCommands("OPTS");
    const int passBefore = s.countCommands("PASS");
    for (int i = 0; i < 3; ++i)
        AFS::traverseFolderFlat(pathOn(ServerSetup::a, name), nullptr, nullptr, nullptr);
    const auto shared = std::make_shared<TreeRecorder::Shared>();
    traverse(pathOn(ServerSetup::a, name), 2, shared);
    EXPECT_LE(s.countCommands("FEAT") - featBefore, 1); // none when an earlier test of this process asked already
    EXPECT_EQ(s.countCommands("OPTS") - optsBefore, s.countCommands("PASS") - passBefore);
}

TEST_F(FtpLive, EncodingsOfNames)
{
    // C offers no UTF8: a Latin-1 name reads through the legacy character set.
    const std::string nameC = uniqueName();
    const std::string diskC = makeDiskFolder(ServerSetup::c, nameC);
    putFile(diskC + "/caf\xe9 \x80", "x");
    FtpLogin c = loginOf(ServerSetup::c);
    try
    {
        // Before any listing nothing tells how the server encodes names.
        AFS::getItemTypeIfExists(AbstractPath(kiv::makeSharedRef<FtpFileSystem>(c), AfsPath(PathString(server(ServerSetup::c).serverPath(nameC + "/gr\xc3\xbc\xc3\x9f/x")))));
        ADD_FAILURE() << "a non-ASCII path on a server of unknown encoding";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_NE(text(e.toString()).find("Failed to auto-detect character encoding: "), std::string::npos) << text(e.toString());
    }
    globalFtpSessionManager.set(std::make_unique<FtpSessionManager>(PathString(server(ServerSetup::a).caFile()))); // fresh sessions
    const auto shared = std::make_shared<TreeRecorder::Shared>();
    shared->withTimes = false;
    EXPECT_EQ(traverse(AbstractPath(kiv::makeSharedRef<FtpFileSystem>(c), AfsPath(PathString(server(ServerSetup::c).serverPath(nameC)))), 1, shared),
              std::vector<std::string>{"caf\xc3\xa9 \xe2\x82\xac file 1"});

    // A lists UTF8: a name that is no UTF-8 fails the folder.
    const std::string nameA = uniqueName();
    const std::string diskA = makeDiskFolder(ServerSetup::a, nameA);
    putFile(diskA + "/bad\xff", "x");
    const auto sharedA = std::make_shared<TreeRecorder::Shared>();
    traverse(pathOn(ServerSetup::a, nameA), 1, sharedA);
    ASSERT_EQ(sharedA->errors.size(), 1u);
    EXPECT_NE(sharedA->errors[0].find("Invalid character encoding:"), std::string::npos) << sharedA->errors[0];
    EXPECT_NE(sharedA->errors[0].find("[UTF-8]"), std::string::npos) << sharedA->errors[0];
}

TEST_F(FtpLive, PasswordPrompt)
{
    FtpLogin withPassword = loginOf(ServerSetup::a);
    int prompts = 0;
    const RequestPasswordFun countPrompts = [&](const std::wstring&, const std::wstring&) { ++prompts; return PathString(); };
    FtpFileSystem(withPassword).authenticateAccess(countPrompts);
    withPassword.password = PathString(); // an empty password is a password too
    FtpFileSystem(withPassword).authenticateAccess(countPrompts);
    EXPECT_EQ(prompts, 0);

    // A new pool: no session of this key holds the right password yet.
    globalFtpSessionManager.set(std::make_unique<FtpSessionManager>(PathString(server(ServerSetup::a).caFile())));
    FtpLogin ask = loginOf(ServerSetup::a);
    ask.password = std::nullopt;
    try
    {
        FtpFileSystem(ask).authenticateAccess(nullptr);
        ADD_FAILURE() << "no prompt allowed";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_NE(text(e.toString()).find("Password prompt not permitted by current settings."), std::string::npos) << text(e.toString());
    }

    std::vector<std::pair<std::string, std::string>> seen;
    FtpFileSystem(ask).authenticateAccess([&](const std::wstring& msg, const std::wstring& lastError)
    {
        seen.emplace_back(text(msg), text(lastError));
        return PathString(seen.size() == 1 ? "wrong" : server(ServerSetup::a).password());
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].first.find("The password will only be remembered until Mirrorwright is closed."), std::string::npos);
    EXPECT_EQ(seen[0].second, "");
    EXPECT_EQ(seen[1].first.find("remembered"), std::string::npos);
    EXPECT_NE(seen[1].second.find("CURLE_LOGIN_DENIED"), std::string::npos) << seen[1].second;
    EXPECT_EQ(seen[1].second.find("wrong"), std::string::npos);
    // The entered password now serves the key.
    EXPECT_EQ(AFS::getItemType(AbstractPath(kiv::makeSharedRef<FtpFileSystem>(ask), AfsPath())), AFS::ItemType::folder);
}

TEST_F(FtpLive, ItemTypesByParentListing)
{
    const std::string name = uniqueName();
    const std::string disk = makeDiskFolder(ServerSetup::a, name);
    putFile(disk + "/File.txt", "x");
    const std::string caseError = [&]
    {
        try
        {
            AFS::getItemType(pathOn(ServerSetup::a, name + "/file.txt"));
        }
        catch (const kiv::FileError& e)
        {
            return text(e.toString());
        }
        return std::string("(no error)");
    }();
    EXPECT_NE(caseError.find("\"file.txt\" does not exist."), std::string::npos) << caseError; // names compare exactly
    EXPECT_EQ(AFS::getItemTypeIfExists(pathOn(ServerSetup::a, name + "/file.txt")), std::nullopt);
    EXPECT_EQ(AFS::getItemTypeIfExists(pathOn(ServerSetup::a, name + "/no/such/path")), std::nullopt);
    try
    {
        AFS::getItemTypeIfExists(pathOn(ServerSetup::a, name + "/File.txt/below"));
        ADD_FAILURE() << "an item below a file";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_NE(text(e.toString()).find("The name \"File.txt\" is already used by another item."), std::string::npos) << text(e.toString());
    }
}

// A LIST listing is of the folder asked for, also on a connection that listed it last and has since
// checked another folder for an upload: libcurl skips the CWD into the folder it believes it is in.
TEST_F(FtpLive, ListingsShowTheFolderAskedFor)
{
    const auto names = [](const AbstractPath& folder)
    {
        std::vector<std::string> found;
        AFS::traverseFolderFlat(folder, [&](const AFS::FileInfo& fi) { found.emplace_back(fi.itemName.view()); }, nullptr, nullptr);
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::string name = uniqueName();
    const std::string disk = makeDiskFolder(ServerSetup::b, name);
    for (const char* folder : {"/a", "/b"})
    {
        ::mkdir((disk + folder).c_str(), 0755);
        own(disk + folder);
    }
    putFile(disk + "/a/in-a", "a");
    putFile(disk + "/b/in-b", "b");
    const AbstractPath a = pathOn(ServerSetup::b, name + "/a");
    ASSERT_EQ(names(a), std::vector<std::string>{"in-a"});

    auto stream = AFS::openOutputStream(pathOn(ServerSetup::b, name + "/b/new"), 1, std::nullopt);
    stream->write("n", 1, nullptr);
    stream->finalize(nullptr);
    EXPECT_EQ(names(a), std::vector<std::string>{"in-a"});
    EXPECT_EQ(names(pathOn(ServerSetup::b, name + "/b")), (std::vector<std::string>{"in-b", "new"}));
    EXPECT_EQ(names(a), std::vector<std::string>{"in-a"});
}

// A server with MLST tells one item's state as its listing does, so that an edit made on the server
// after a comparison shows; a server without it promises nothing.
TEST_F(FtpLive, ItemStatesFollowTheServersDisk)
{
    EXPECT_FALSE(AFS::hasItemStates(pathOn(ServerSetup::b, "")));
    const std::string name = uniqueName();
    const std::string disk = makeDiskFolder(ServerSetup::a, name);
    const AbstractPath folder = pathOn(ServerSetup::a, name);
    ASSERT_TRUE(AFS::hasItemStates(folder));
    const auto listedState = [&](const PathString& itemName)
    {
        std::optional<AFS::ItemState> listed;
        AFS::traverseFolderFlat(folder, [&](const AFS::FileInfo& fi)
        {
            if (fi.itemName == itemName)
                listed = AFS::ItemState{AFS::ItemType::file, fi.fileSize, fi.modTime, fi.filePrint};
        }, nullptr, nullptr);
        return listed;
    };
    const PathString fileName("caf\xc3\xa9 x.txt");
    const AbstractPath file = AFS::appendRelPath(folder, fileName);
    for (const auto& [content, modTime] : {std::pair<std::string, time_t>{"abc", 1'600'000'000}, {"abc", 1'600'000'100}, {"edited", 1'600'000'100}})
    {
        SCOPED_TRACE(content + " " + std::to_string(modTime));
        putFile(disk + "/" + std::string(fileName.view()), content, modTime);
        const std::optional<AFS::ItemState> state = AFS::getItemStateIfExists(file, false);
        ASSERT_TRUE(state);
        EXPECT_EQ(state, listedState(fileName));
        EXPECT_EQ(state->fileSize, content.size());
        EXPECT_EQ(state->modTime, modTime);
    }
    EXPECT_EQ(AFS::getItemStateIfExists(AFS::appendRelPath(folder, PathString("gone")), true), std::nullopt);
}

// A test process killed with its server running leaves no server behind. This test process is the
// subreaper of what the killed owner leaves, so that it sees the server end and reaps it.
TEST_F(FtpLive, ServerEndsWithAKilledTest)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int pids[2];
    ASSERT_EQ(::pipe2(pids, O_CLOEXEC), 0);
    const pid_t owner = ::fork();
    if (owner == 0)
    {
        try
        {
            const ProftpdServer server(ServerSetup::a);
            const pid_t pid = server.pid();
            [[maybe_unused]] const ssize_t n = ::write(pids[1], &pid, sizeof(pid));
            ::raise(SIGKILL);
        }
        catch (const std::runtime_error&)
        {
        }
        ::_exit(1);
    }
    ::close(pids[1]);
    pid_t pid = -1;
    ASSERT_EQ(::read(pids[0], &pid, sizeof(pid)), static_cast<ssize_t>(sizeof(pid))) << "no server started";
    ::close(pids[0]);
    ASSERT_EQ(::waitpid(owner, nullptr, 0), owner);
    int status = 0;
    EXPECT_TRUE(kiv::test::eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(30)))
        << "proftpd outlived its test";
}

TEST_F(FtpLive, HomeFolderAndDeviceCreation)
{
    // the entry path: "/" of a login locked into its home, else the home itself
    EXPECT_EQ(getFtpHomePath(loginOf(ServerSetup::a)), AfsPath(PathString(server(ServerSetup::a).serverPath(""))));

    FtpLogin dialog;
    dialog.server = "  FTPS://[::1]:2121/ ";
    dialog.user = " me ";
    dialog.port = 990;
    dialog.timeoutSec = 0;
    const FtpLogin cleaned = getFtpLoginOfDevice(makeFtpDevice(dialog));
    EXPECT_EQ(cleaned.server, "::1");
    EXPECT_EQ(cleaned.user, "me");
    EXPECT_EQ(cleaned.port, 990);
    EXPECT_EQ(cleaned.timeoutSec, 1);
    EXPECT_EQ(getFtpLoginOfDevice(parseFtpPathPhrase("ftp://host|timeout=0").afsDevice).timeoutSec, 0);
    EXPECT_EQ(getFtpLoginOfDevice(AbstractPath(kiv::makeSharedRef<FtpFileSystem>(FtpLogin()), AfsPath()).afsDevice), FtpLogin());

    // Another user is another device: no server is asked.
    FtpLogin other = loginOf(ServerSetup::a);
    other.user = "someone-else";
    try
    {
        AFS::moveAndRenameItem(pathOn(ServerSetup::a, "x"), AbstractPath(kiv::makeSharedRef<FtpFileSystem>(other), AfsPath("y")));
        ADD_FAILURE();
    }
    catch (const kiv::ErrorMoveUnsupported& e)
    {
        EXPECT_NE(text(e.toString()).find("Operation not supported between different devices."), std::string::npos);
    }
}
}

namespace mrq::test
{
namespace
{
// The scripted server of the faults; needs no root.
class FtpFaults : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!havePyftpdlib())
            FAIL() << "/usr/bin/python3 lacks pyftpdlib (Debian package python3-pyftpdlib)";
        server_.emplace(root_.path());
        if (!globalFtpSessionManager.get())
            globalFtpSessionManager.set(std::make_unique<FtpSessionManager>());
    }

    AbstractPath pathAs(const char* user, const std::string& relPath = "", int timeoutSec = 10) const
    {
        const FtpLogin l{.server = "127.0.0.1", .port = server_->port(), .user = user, .password = PathString("pw"), .timeoutSec = timeoutSec};
        return AbstractPath(kiv::makeSharedRef<FtpFileSystem>(l), AfsPath(PathString(relPath)));
    }
    static std::string text(const std::wstring& w) { return kiv::utfConvert<std::string>(w); }

    template <class Fun>
    static std::string fileErrorOf(Fun fun)
    {
        try
        {
            fun();
        }
        catch (const kiv::FileError& e)
        {
            return text(e.toString());
        }
        return "(no error)";
    }

    kiv::test::TempFolder root_;
    std::optional<ScriptedFtpServer> server_;
};
}

TEST_F(FtpFaults, ServerDialects)
{
    // DOS listing without MLSD.
    std::vector<std::string> items;
    AFS::traverseFolderFlat(pathAs("dos"), [&](const AFS::FileInfo& fi) { items.push_back(std::string(fi.itemName.view()) + " " + std::to_string(fi.fileSize)); },
                            [&](const AFS::FolderInfo& fi) { items.push_back(std::string(fi.itemName.view()) + "/"); }, nullptr);
    EXPECT_EQ(items, (std::vector<std::string>{"notes.txt 1234", "photos/"}));

    // Features behind "211-": MLSD is used.
    kiv::test::writeFile(root_ / "x.txt", "xyz");
    items.clear();
    AFS::traverseFolderFlat(pathAs("feat211"), [&](const AFS::FileInfo& fi) { items.push_back(std::string(fi.itemName.view()) + " " + std::to_string(fi.fileSize)); },
                            nullptr, nullptr);
    EXPECT_EQ(items, std::vector<std::string>{"x.txt 3"});

    // A PASV reply naming another host: the data still comes from the control connection's peer.
    items.clear();
    AFS::traverseFolderFlat(pathAs("pasv2"), [&](const AFS::FileInfo& fi) { items.push_back(std::string(fi.itemName.view())); }, nullptr, nullptr);
    EXPECT_EQ(items, std::vector<std::string>{"x.txt"});

    // The home folder from PWD when the entry path is not plain ASCII: a doubled quote is one quote.
    FtpLogin quoted = getFtpLoginOfDevice(pathAs("quotedpwd").afsDevice);
    EXPECT_EQ(getFtpHomePath(quoted), AfsPath("d\"q/\xc3\xa9"));
}

TEST_F(FtpFaults, HostileAndEndlessListings)
{
    const auto shared = std::make_shared<TreeRecorder::Shared>();
    shared->withTimes = false;
    EXPECT_EQ(traverse(pathAs("hostile"), 1, shared), std::vector<std::string>{"fine file 4"});
    ASSERT_EQ(shared->errors.size(), 2u); // "." and ".." dropped, the two names with "/" refused
    EXPECT_NE(shared->errors[0].find("Invalid item name"), std::string::npos) << shared->errors[0];

    const auto endless = std::make_shared<TreeRecorder::Shared>();
    traverse(pathAs("endless"), 1, endless);
    ASSERT_EQ(endless->errors.size(), 1u);
    EXPECT_NE(endless->errors[0].find("Cannot read directory"), std::string::npos) << endless->errors[0];
    EXPECT_NE(endless->errors[0].find("Listing too large."), std::string::npos) << endless->errors[0];
}

TEST_F(FtpFaults, CutAndStalledTransfers)
{
    kiv::test::writeFile(root_ / "big", std::string(5 * 1024 * 1024, 'b'));
    const std::string readError = fileErrorOf([&]
    {
        auto in = AFS::openInputStream(pathAs("cut", "big"));
        std::vector<char> block(in->getBlockSize());
        while (in->tryRead(block.data(), block.size(), nullptr) != 0)
            ;
    });
    EXPECT_TRUE(readError.starts_with("Cannot read file \"ftp://cut@127.0.0.1/big\".")) << readError;

    const std::string writeError = fileErrorOf([&]
    {
        auto out = AFS::openOutputStream(pathAs("cut", "upload"), std::nullopt, std::nullopt);
        const std::string data(5 * 1024 * 1024, 'u');
        out->write(data.data(), data.size(), nullptr);
        out->finalize(nullptr);
    });
    EXPECT_TRUE(writeError.starts_with("Cannot write file \"ftp://cut@127.0.0.1/upload\".")) << writeError;
    EXPECT_FALSE(kiv::test::exists(root_ / "upload")); // the partial file is removed

    const auto start = std::chrono::steady_clock::now();
    const std::string stallError = fileErrorOf([&]
    {
        auto in = AFS::openInputStream(pathAs("stall", "big", 2));
        std::vector<char> block(in->getBlockSize());
        in->tryRead(block.data(), block.size(), nullptr);
    });
    EXPECT_NE(stallError.find("CURLE_OPERATION_TIMEDOUT"), std::string::npos) << stallError;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

// A connection cut in the middle of an update leaves the older file under its name, and no part of
// the new one anywhere.
TEST_F(FtpFaults, CutUpdateLeavesTheOlderFile)
{
    ::mkdir((root_ / "cutdir").c_str(), 0755);
    kiv::test::writeFile(root_ / "cutdir/f", "older");
    kiv::test::TempFolder local;
    kiv::test::writeFile(local / "src", std::string(5 * 1024 * 1024, 'n'));
    const AbstractPath target = pathAs("cut", "cutdir/f");
    const std::string error = fileErrorOf([&]
    {
        AFS::copyFileViaTemp(createNativeItemPath(kiv::test::native(local / "src")), {1'600'000'000, 5 * 1024 * 1024, 0}, target,
                             false /*copyFilePermissions*/, true /*failSafeFileCopy*/, [&] { AFS::removeFilePlain(target); }, nullptr);
    });
    EXPECT_TRUE(error.starts_with("Cannot write file \"ftp://cut@127.0.0.1/cutdir/f\".")) << error;
    EXPECT_EQ(kiv::test::readFile(root_ / "cutdir/f"), "older");
    EXPECT_EQ(kiv::test::listFolderNames(root_ / "cutdir"), std::vector<std::string>{"f"});
}

TEST_F(FtpFaults, DownloadsWithoutSize)
{
    kiv::test::writeFile(root_ / "f.txt", "content");
    std::string content(100, '\0');
    {
        auto in = AFS::openInputStream(pathAs("nosize", "f.txt"));
        size_t total = 0;
        while (const size_t n = in->tryRead(content.data() + total, content.size() - total, nullptr))
            total += n;
        content.resize(total);
    }
    EXPECT_EQ(content, "content");

    // A missing file is found by the download then.
    const std::string missing = fileErrorOf([&]
    {
        auto in = AFS::openInputStream(pathAs("nosize", "none.txt"));
        std::vector<char> block(in->getBlockSize());
        while (in->tryRead(block.data(), block.size(), nullptr) != 0)
            ;
    });
    EXPECT_TRUE(missing.starts_with("Cannot read file \"ftp://nosize@127.0.0.1/none.txt\".")) << missing;
}

namespace
{
// Counts of commands the fault server was sent so far (asked as the given user, so that a server's
// features are learnt as that user's).
int commandCount(const AbstractPath& anyPath, const std::string& command)
{
    std::string reply;
    accessFtpSession(getFtpLoginOfDevice(anyPath.afsDevice), [&](FtpSession& s) { reply = s.runSingleFtpCommand("NOOP", false /*requestUtf8*/); });
    const size_t pos = reply.find(" " + command + "=");
    return pos == std::string::npos ? 0 : std::stoi(reply.substr(pos + command.size() + 2));
}

int listingCount(const AbstractPath& anyPath) { return commandCount(anyPath, "MLSD") + commandCount(anyPath, "LIST"); }

// Ten uploads through temporaries into one folder of the server (the disk's folder given), as one pass
// makes them; each one replaces its target when overwrite is set, as a pass replaces an outdated file.
void uploadTen(const std::string& diskFolder, const std::function<AbstractPath(const std::string&)>& pathOf,
               const std::string& data = "data ", bool overwrite = false)
{
    kiv::test::TempFolder local;
    for (int i = 0; i < 10; ++i)
    {
        const std::string name = "f" + std::to_string(i);
        kiv::test::writeFile(local / name, data + name);
        const AbstractPath source = createNativeItemPath(kiv::test::native(local / name));
        const AFS::StreamAttributes attr{1'600'000'000, data.size() + name.size(), 0};
        const AbstractPath target = pathOf(name);
        AFS::copyFileViaTemp(source, attr, target, false /*copyFilePermissions*/, true /*failSafeFileCopy*/,
                             overwrite ? std::function<void()>([&] { AFS::removeFilePlain(target); }) : nullptr, nullptr);
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(kiv::test::readFile(diskFolder + "/f" + std::to_string(i)), data + "f" + std::to_string(i));
}
}

// The check before each rename of an upload's temporary asks for the one item: no listing of the
// folder per file.
TEST_F(FtpFaults, UploadsIntoOneFolderListItOnce)
{
    const int listingsBefore = listingCount(pathAs("good"));
    uploadTen(root_.path(), [&](const std::string& name) { return pathAs("good", name); });
    EXPECT_EQ(listingCount(pathAs("good")), listingsBefore);
    EXPECT_GE(commandCount(pathAs("good"), "MLST"), 10);

    // An existing target is still refused.
    kiv::test::writeFile(root_ / "taken", "theirs");
    kiv::test::writeFile(root_ / "mine", "mine");
    EXPECT_THROW(AFS::moveAndRenameItem(pathAs("good", "mine"), pathAs("good", "taken")), kiv::ErrorTargetExisting);
    EXPECT_EQ(kiv::test::readFile(root_ / "taken"), "theirs");
}

// An upload sends what the fail-safe copy needs: no question whether its fresh temporary exists, one
// check per folder and pass that the folder does.
TEST_F(FtpFaults, UploadsAskOnlyWhatTheyNeed)
{
    // Files of two folders in turn, as parallel operations of a pass interleave them on one session.
    for (const char* folder : {"a", "b"})
        ::mkdir((root_ / folder).c_str(), 0755);
    const auto path = [&](const std::string& name) { return pathAs("good", name); };
    const int sizesBefore = commandCount(path(""), "SIZE");
    const int folderChecksBefore = commandCount(path(""), "CWD");
    kiv::test::TempFolder local;
    kiv::test::writeFile(local / "src", "data");
    for (int i = 0; i < 10; ++i)
        AFS::copyFileViaTemp(createNativeItemPath(kiv::test::native(local / "src")), {1'600'000'000, 4, 0},
                             path((i % 2 ? "a/f" : "b/f") + std::to_string(i)), false /*copyFilePermissions*/, true /*failSafeFileCopy*/,
                             nullptr, nullptr);
    EXPECT_EQ(kiv::test::readFile(root_ / "a/f9"), "data");
    EXPECT_EQ(commandCount(path(""), "SIZE"), sizesBefore);
    EXPECT_EQ(commandCount(path(""), "CWD"), folderChecksBefore + 2);

    // A name of the user's own is still refused when taken, and a missing folder still named.
    kiv::test::writeFile(root_ / "a/taken", "theirs");
    EXPECT_THROW(AFS::openOutputStream(path("a/taken"), std::nullopt, std::nullopt), kiv::ErrorTargetExisting);
    const std::string missing = fileErrorOf([&] { AFS::openOutputStream(pathAs("good", "none/f"), std::nullopt, std::nullopt); });
    EXPECT_NE(missing.find("\"none\" does not exist."), std::string::npos) << missing;
}

// Whether an overwrite's target is there is asked for the one item, not read from its folder's listing,
// and only by the check before the rename: a server has no flush that the question could spare.
TEST_F(FtpFaults, OverwritesListNoFolder)
{
    const auto path = [&](const std::string& name) { return pathAs("good", name); };
    uploadTen(root_.path(), path);
    const int listingsBefore = listingCount(path(""));
    const int itemChecksBefore = commandCount(path(""), "MLST");
    uploadTen(root_.path(), path, "newer data ", true /*overwrite*/);
    EXPECT_EQ(listingCount(path("")), listingsBefore);
    EXPECT_EQ(commandCount(path(""), "MLST"), itemChecksBefore + 10);

    // Below a file, and below a missing folder, as the folder listings tell it.
    EXPECT_THROW(AFS::getItemTypeIfExists(path("f0/x")), kiv::FileError);
    EXPECT_EQ(AFS::getItemTypeIfExists(path("none/x")), std::nullopt);
    EXPECT_EQ(AFS::getItemTypeIfExists(path("f0")), AFS::ItemType::file);
    EXPECT_EQ(AFS::getItemType(path("f0")), AFS::ItemType::file);
}

// Without MLST, one listing of the folder serves the checks of the whole pass, kept in step with the
// pass's own changes; the next pass's scan sees what appeared behind the program's back.
TEST_F(FtpFaults, UploadsWithoutMlstListTheFolderOncePerPass)
{
    const auto path = [&](const std::string& name) { return pathAs("nomlst", name); };
    const int listingsBefore = listingCount(path(""));
    uploadTen(root_.path(), path);
    EXPECT_LE(listingCount(path("")), listingsBefore + 1);

    // The pass's own upload, rename and deletion are known without another listing.
    EXPECT_THROW(AFS::moveAndRenameItem(path("f1"), path("f0")), kiv::ErrorTargetExisting);
    AFS::moveAndRenameItem(path("f1"), path("g1"));
    EXPECT_THROW(AFS::moveAndRenameItem(path("f2"), path("g1")), kiv::ErrorTargetExisting);
    AFS::removeFilePlain(path("f3"));
    AFS::moveAndRenameItem(path("f2"), path("f3"));
    EXPECT_EQ(kiv::test::readFile(root_ / "f3"), "data f2");
    EXPECT_EQ(kiv::test::readFile(root_ / "g1"), "data f1");
    EXPECT_LE(listingCount(path("")), listingsBefore + 1);

    // A name made behind the program's back between passes: the next pass starts with its scan.
    kiv::test::writeFile(root_ / "taken", "theirs");
    AFS::traverseFolderFlat(path(""), [](const AFS::FileInfo&) {}, [](const AFS::FolderInfo&) {}, [](const AFS::SymlinkInfo&) {});
    EXPECT_THROW(AFS::moveAndRenameItem(path("f4"), path("taken")), kiv::ErrorTargetExisting);
    EXPECT_EQ(kiv::test::readFile(root_ / "taken"), "theirs");
    EXPECT_EQ(kiv::test::readFile(root_ / "f4"), "data f4");
}

// A rename the server refuses fails the copy under the target's name, and takes the temporary away.
TEST_F(FtpFaults, RefusedRenameLeavesNothing)
{
    kiv::test::TempFolder local;
    kiv::test::writeFile(local / "src", "data");
    const std::string error = fileErrorOf([&]
    {
        AFS::copyFileViaTemp(createNativeItemPath(kiv::test::native(local / "src")), {1'600'000'000, 4, 0}, pathAs("nornto", "f"),
                             false /*copyFilePermissions*/, true /*failSafeFileCopy*/, nullptr, nullptr);
    });
    EXPECT_TRUE(error.starts_with("Cannot rename \"ftp://nornto@127.0.0.1/f-")) << error;
    EXPECT_NE(error.find(" to \"f\".\n\nCURLE_QUOTE_ERROR: QUOT command failed with 550\n550 Rename refused."), std::string::npos) << error;
    EXPECT_EQ(kiv::test::listFolderNames(root_.path()), std::vector<std::string>{});
}
}
namespace mrq::test
{
// A name libcurl cannot carry in a URL (a TAB) fails once, before anything is sent: no clean-up of a
// temporary that was never made adds a second error.
TEST_F(FtpFaults, NameWithAControlCharacterFailsOnce)
{
    kiv::test::TempFolder local;
    kiv::test::writeFile(local / "src", "data");
    const AbstractPath source = createNativeItemPath(kiv::test::native(local / "src"));
    kiv::impl::fetchExtraLogEntries();
    const std::string error = fileErrorOf([&]
    {
        AFS::copyFileViaTemp(source, {1'600'000'000, 4, 0}, pathAs("good", "a\tb"), false /*copyFilePermissions*/,
                             true /*failSafeFileCopy*/, nullptr, nullptr);
    });
    EXPECT_EQ(error, "Cannot write file \"ftp://good@127.0.0.1/a\tb\".\n\nInvalid item name \"ftp://good@127.0.0.1/a\tb\".");
    EXPECT_TRUE(kiv::impl::fetchExtraLogEntries().empty());
    EXPECT_TRUE(fileErrorOf([&] { AFS::openInputStream(pathAs("good", "a\tb")); }).starts_with("Cannot read file"));
}
}
