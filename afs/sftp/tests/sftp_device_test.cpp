// ctest-labels: net
#include "afs/sftp/sftp_device.h"

#include "afs/device_factory.h"
#include "afs/sftp/sftp_backend.h"
#include "afs/sftp/sftp_phrase.h"
#include "afs/sftp/sftp_session_pool.h"
#include "afs/sftp/sftp_streams.h"
#include "afs/tests/device_contract_suite.h"
#include "afs/sftp/tests/libssh2_leak_suppression.h"
#include "afs/sftp/tests/sshd_testutil.h"
#include "kiv/secret_store.h"
#include "kiv/tests/sandbox_testutil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

namespace mrq::test
{
namespace
{
// One server P for the whole program: the contract suite makes many test folders.
struct ServerP
{
    kiv::test::TempFolder folder;
    SshdServer server{folder / "p", SshdMode::passwordAndKey};
    int nextFolder = 0;

    ServerP()
    {
        globalSftpSessionManager.set(std::make_unique<SftpSessionManager>(SshHostKeyStore{PathString(folder / "known_hosts")}));
    }
    SftpLogin login() const { return server.login(); }
    AfsPath homePath() const { return normalizeAfsPath(PathString(server.home())); }
};

ServerP& serverP()
{
    // Until the process ends (the contract suite's folders outlive the tests), then stopped at exit.
    static ServerP* p = []
    {
        ServerP* server = new ServerP;
        std::atexit([] { delete p; });
        return server;
    }();
    return *p;
}

std::string localPathOf(const AbstractPath& ap) { return "/" + std::string(ap.afsPath.value.view()); }

// The phrase of a login with a password holds it sealed, under a key file of the tests' own.
void useTestKeyFolder()
{
    static kiv::test::TempFolder keys;
    kiv::setSecretKeyFolder([] { return kiv::test::native(keys / "cfg"); });
}

DeviceContractParam makeSftpParam()
{
    DeviceContractParam param;
    param.name = "Sftp";
    param.makeTestFolder = []
    {
        useTestKeyFolder();
        ServerP& p = serverP();
        {
            // what the access check before a comparison does: this login becomes the server's active one
            auto& cache = getSftpSessionManager()->getSessionCache(getServerKey(p.login()));
            std::lock_guard lock(cache.lock);
            cache.setActiveLogin(p.login());
        }
        const std::string name = "t" + std::to_string(p.nextFolder++);
        const std::string local = p.server.home() + "/" + name;
        ::mkdir(local.c_str(), 0777);
        ::chmod(local.c_str(), 0777);
        const AbstractPath path(kiv::makeSharedRef<SftpFileSystem>(p.login()), AfsPath(p.homePath().value + "/" + PathString(name)));
        return DeviceTestFolder{path, nullptr};
    };
    param.createSymlink = [](const AbstractPath& linkPath, const AbstractPath& targetPath, bool /*toFolder*/)
    {
        ASSERT_EQ(::symlink(localPathOf(targetPath).c_str(), localPathOf(linkPath).c_str()), 0);
    };
    return param;
}

std::vector<DeviceContractParam> sftpParams()
{
    if (sshdUnavailable())
        return {};
    return {makeSftpParam()};
}
}

// "sftp:" phrases are the back end's own in this program, as after the program's start-up.
const BackEnd sftpPhrases = registerBackEnd({DeviceKind::sftp, {isSftpPathPhrase, parseSftpPathPhrase}, {}, {}});

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DeviceContract);
INSTANTIATE_TEST_SUITE_P(Sftp, DeviceContract, testing::ValuesIn(sftpParams()), deviceContractName);

class SftpDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto reason = sshdUnavailable())
            GTEST_FAIL() << *reason;
        folder_ = makeSftpParam().makeTestFolder().path;
    }
    AbstractPath at(const std::string& rel) const { return AFS::appendRelPath(*folder_, PathString(rel)); }
    std::string local(const std::string& rel) const { return localPathOf(at(rel)); }

    std::optional<AbstractPath> folder_;
};

TEST_F(SftpDevice, streamsAreByteExact)
{
    std::mt19937 rng(42);
    for (const size_t size : {size_t(0), size_t(1), size_t(479'999), size_t(480'000), size_t(480'001), size_t(50) << 20})
    {
        std::string content(size, '\0');
        for (char& c : content)
            c = static_cast<char>(rng());
        const AbstractPath file = at("f" + std::to_string(size));
        auto out = AFS::openOutputStream(file, size, 1'600'000'000);
        out->write(content.data(), content.size(), nullptr);
        EXPECT_FALSE(out->finalize(nullptr).errorModTime);
        EXPECT_EQ(kiv::test::readFile(local("f" + std::to_string(size))), content) << size;

        auto in = AFS::openInputStream(file);
        std::string back;
        std::vector<char> buffer(in->getBlockSize());
        while (const size_t n = in->tryRead(buffer.data(), buffer.size(), nullptr))
            back.append(buffer.data(), n);
        EXPECT_TRUE(back == content) << size;
        struct stat st{};
        ::stat(local("f" + std::to_string(size)).c_str(), &st);
        EXPECT_EQ(st.st_mtime, 1'600'000'000);
    }
}

TEST_F(SftpDevice, uploadsNeverReplaceAndUnfinishedOnesGo)
{
    kiv::test::writeFile(local("exists"), "old");
    EXPECT_THROW(AFS::openOutputStream(at("exists"), 3, std::nullopt), kiv::ErrorTargetExisting);
    EXPECT_EQ(kiv::test::readFile(local("exists")), "old");
    {
        auto out = AFS::openOutputStream(at("partial"), 10, std::nullopt);
        out->write("abc", 3, nullptr);
        EXPECT_TRUE(kiv::test::exists(local("partial")));
    }
    EXPECT_FALSE(kiv::test::exists(local("partial")));

    // a time the 32-bit attributes cannot carry is not cut: the file stays, the result names the time
    for (const int64_t modTime : {int64_t(-1), int64_t(1) << 32})
    {
        const std::string name = "t" + std::to_string(modTime);
        auto out = openSftpOutputStream(getSftpLoginOfDevice(folder_->afsDevice.ref()), at(name).afsPath, modTime);
        out->tryWrite("x", 1, nullptr);
        const AFS::FinalizeResult result = out->finalize(nullptr);
        ASSERT_TRUE(result.errorModTime);
        EXPECT_NE(result.errorModTime->toString().find(L"Cannot write modification time of"), std::wstring::npos);
        EXPECT_NE(result.errorModTime->toString().find(L"Time not representable"), std::wstring::npos);
        EXPECT_EQ(kiv::test::readFile(local(name)), "x");
    }

    // a read-only open refused, read-write allowed: as root the server is never refused, so only
    // the plain case is shown here
    kiv::test::writeFile(local("r"), "data");
    auto in = AFS::openInputStream(at("r"));
    char buf[8];
    EXPECT_EQ(in->tryRead(buf, sizeof(buf), nullptr), 4u);
}

// libssh2 answers a long write one request of 30,000 bytes at a time: the stream takes the whole
// block at once, so that its caller need not move the rest of its buffer forward after each request.
TEST_F(SftpDevice, aBlockIsWrittenWhole)
{
    std::string block(sftpBlockSize, '\0');
    std::mt19937 random(7);
    for (char& c : block)
        c = static_cast<char>(random());
    auto out = AFS::openOutputStream(at("block"), 2 * block.size() - 5, std::nullopt);
    EXPECT_EQ(out->tryWrite(block.data(), block.size(), nullptr), block.size());
    EXPECT_EQ(out->tryWrite(block.data() + 5, block.size() - 5, nullptr), block.size() - 5);
    out->finalize(nullptr);
    EXPECT_EQ(kiv::test::readFile(local("block")), block + block.substr(5));
}

// Writes go out without waiting for their answers and stay staged until answered: pieces of any
// size, across libssh2's requests of 30,000 bytes and past what the stream lets out unanswered, with
// other commands of the same thread's connection in between, arrive byte for byte, and each file's
// end answers only its own writes.
TEST_F(SftpDevice, piecesOfAnySizeArriveWhileOtherCommandsRunBetween)
{
    const std::vector<std::vector<size_t>> pieceLists = {
        {29'999},
        {30'000},
        {30'001},
        {1, 29'999, 1},
        {7, sftpBlockSize, 1, sftpBlockSize, sftpBlockSize, 30'000, sftpBlockSize - 1, 5},
        {sftpBlockSize, sftpBlockSize, sftpBlockSize, sftpBlockSize, sftpBlockSize},
    };
    std::mt19937 random(11);
    for (size_t n = 0; n < pieceLists.size(); ++n)
    {
        const std::string name = "p" + std::to_string(n);
        std::string content;
        for (const size_t piece : pieceLists[n])
            content.resize(content.size() + piece);
        for (char& c : content)
            c = static_cast<char>(random());
        kiv::test::writeFile(local("other"), "o");

        auto out = AFS::openOutputStream(at(name), content.size(), 1'600'000'000 + static_cast<int64_t>(n));
        size_t offset = 0;
        for (const size_t piece : pieceLists[n])
        {
            EXPECT_EQ(out->tryWrite(content.data() + offset, piece, nullptr), piece);
            offset += piece;
            EXPECT_EQ(AFS::getItemTypeIfExists(at("other")), AFS::ItemType::file);
        }
        EXPECT_FALSE(out->finalize(nullptr).errorModTime);
        out.reset();
        AFS::removeFilePlain(at("other"));
        EXPECT_TRUE(kiv::test::readFile(local(name)) == content) << name;
        struct stat st{};
        ::stat(local(name).c_str(), &st);
        EXPECT_EQ(st.st_mtime, 1'600'000'000 + static_cast<int64_t>(n)) << name;
    }
}

TEST_F(SftpDevice, itemTypesOfMissingItemsAndRenames)
{
    EXPECT_EQ(AFS::getItemTypeIfExists(at("missing/deeper")), std::nullopt);
    kiv::test::writeFile(local("file"), "x");
    try
    {
        AFS::getItemTypeIfExists(at("file/below"));
        ADD_FAILURE() << "no error";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_NE(e.toString().find(L"The name \"file\" is already used by another item."), std::wstring::npos);
    }
    // the device root of a missing server path is an error, not "none"
    SftpLogin other = getSftpLoginOfDevice(folder_->afsDevice.ref());
    kiv::test::writeFile(local("target"), "t");
    AFS::moveAndRenameItem(at("file"), at("renamed"));
    EXPECT_TRUE(kiv::test::exists(local("renamed")));
    EXPECT_THROW(AFS::moveAndRenameItem(at("renamed"), at("target")), kiv::ErrorTargetExisting);
    EXPECT_EQ(kiv::test::readFile(local("target")), "t");

    other.userName = "someoneelse";
    const AbstractPath elsewhere(kiv::makeSharedRef<SftpFileSystem>(other), at("x").afsPath);
    try
    {
        AFS::moveAndRenameItem(at("renamed"), elsewhere);
        ADD_FAILURE() << "moved";
    }
    catch (const kiv::ErrorMoveUnsupported& e)
    {
        EXPECT_NE(e.toString().find(L"Operation not supported between different devices."), std::wstring::npos);
    }
}

TEST_F(SftpDevice, creationHomeProbeAndFactory)
{
    const SftpLogin login = getSftpLoginOfDevice(folder_->afsDevice.ref());
    EXPECT_EQ(getSftpHomePath(folder_->afsDevice.ref()), serverP().homePath());
    EXPECT_EQ(probeSftpChannelLimit(login), 4); // MaxSessions 4

    SftpLogin fields = login;
    fields.server = " sftp://example.org/ ";
    fields.timeoutSec = 0;
    fields.channelsPerConnection = -3;
    const SftpLogin made = getSftpLoginOfDevice(makeSftpDevice(fields).ref());
    EXPECT_EQ(made.server, "example.org");
    EXPECT_EQ(made.timeoutSec, 1);
    EXPECT_EQ(made.channelsPerConnection, 1);
    fields.server = "[2001:db8::1]:2200";
    EXPECT_EQ(getSftpLoginOfDevice(makeSftpDevice(fields).ref()).server, "2001:db8::1");
    EXPECT_EQ(readSftpPathPhrase("sftp://h|timeout=0").login.timeoutSec, 0);

    const BackEnd before = registerBackEnd({DeviceKind::sftp, {isSftpPathPhrase, parseSftpPathPhrase}, {}, {}});
    // the phrase holds the password sealed under a key file of its own
    kiv::test::TempFolder keys;
    kiv::setSecretKeyFolder([&] { return kiv::test::native(keys / "cfg"); });
    const AbstractPath ap = createAbstractPath(formatSftpPathPhrase(login, at("x").afsPath));
    EXPECT_EQ(AFS::getDisplayPath(ap), AFS::getDisplayPath(at("x")));
    EXPECT_TRUE(AFS::isNullDevice(createAbstractPath("sftp://")));
    registerBackEnd(before);
}

TEST_F(SftpDevice, passwordPromptLoop)
{
    if (const auto reason = passwordLoginsUnavailable())
        GTEST_SKIP() << *reason;
    SftpLogin login = getSftpLoginOfDevice(folder_->afsDevice.ref());
    login.password = std::nullopt;
    login.userName = PathString(serverP().server.user());
    const SftpFileSystem device(login);
    std::vector<std::pair<std::wstring, std::wstring>> prompts;
    device.authenticateAccess([&](const std::wstring& msg, const std::wstring& lastError)
    {
        prompts.emplace_back(msg, lastError);
        return prompts.size() == 1 ? PathString("wrong") : PathString(serverP().server.password());
    });
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_NE(prompts[0].first.find(L"The password will only be remembered until Mirrorwright is closed."), std::wstring::npos);
    EXPECT_TRUE(prompts[0].second.empty());
    EXPECT_EQ(prompts[1].first.find(L"remembered"), std::wstring::npos);
    EXPECT_NE(prompts[1].second.find(L"[libssh2_userauth_password]"), std::wstring::npos);
    // the response never appears in any text
    for (const auto& [msg, err] : prompts)
        EXPECT_EQ((msg + err).find(L"wrong"), std::wstring::npos);

    SftpLogin withPassword = login;
    withPassword.password = PathString("");
    SftpFileSystem(withPassword).authenticateAccess([](const std::wstring&, const std::wstring&) -> PathString
    {
        ADD_FAILURE() << "prompted";
        return {};
    });
}
}
