// ctest-labels: tsan net
#include "afs/sftp/sftp_device.h"

#include "afs/device_factory.h"
#include "afs/sftp/sftp_backend.h"
#include "afs/sftp/sftp_session_pool.h"
#include "afs/sftp/sftp_streams.h"
#include "afs/sftp/tests/libssh2_abandoned_session_leaks.h"
#include "afs/sftp/tests/sftp_suite_testutil.h"
#include "kiv/tests/polling_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/thread.h"

#include <future>
#include <latch>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
std::string text(const std::wstring& w) { return kiv::utfConvert<std::string>(w); }

class SftpFaults : public SftpServerSuite<FaultServer>
{
protected:
    static SftpLogin login(const char* mode, int timeoutSec = 10)
    {
        return {.server = "127.0.0.1", .port = server_->port(), .userName = mode, .password = PathString("pw"), .timeoutSec = timeoutSec};
    }
    static std::string errorOf(const std::function<void()>& f)
    {
        try
        {
            f();
            return "";
        }
        catch (const kiv::FileError& e) { return text(e.toString()); }
        catch (const kiv::SysError& e) { return text(e.toString()); }
    }
};

struct Lines : AbstractFileSystem::TraverserCallback
{
    explicit Lines(std::set<std::string>& l) : lines(l) {}
    void onFile(const AbstractFileSystem::FileInfo& fi) override { lines.insert("f " + std::string(fi.itemName.view())); }
    HandleLink onSymlink(const AbstractFileSystem::SymlinkInfo&) override { return HandleLink::skip; }
    std::shared_ptr<TraverserCallback> onFolder(const AbstractFileSystem::FolderInfo& fi) override
    {
        lines.insert("d " + std::string(fi.itemName.view()));
        return nullptr;
    }
    HandleError reportFolderError(const ErrorInfo& e) override
    {
        lines.insert("folder error " + text(e.msg));
        return HandleError::ignore;
    }
    HandleError reportItemError(const ErrorInfo& e, const PathString&) override
    {
        lines.insert("item error " + text(e.msg.substr(0, e.msg.find(L'\n'))));
        return HandleError::ignore;
    }
    std::set<std::string>& lines;
};

// The lines of the whole tree below.
struct Descending : Lines
{
    using Lines::Lines;
    std::shared_ptr<TraverserCallback> onFolder(const AbstractFileSystem::FolderInfo& fi) override
    {
        lines.insert("d " + std::string(fi.itemName.view()));
        return std::make_shared<Descending>(lines);
    }
};
}

TEST_F(SftpFaults, loginsThatAreNotPlainPasswords)
{
    const struct
    {
        const char* mode;
        std::string expected;
    } cases[] = {
        {"none", ""},
        {"echo", "Unexpected prompts:\nPassword: "},
        {"twoprompts", "Unexpected prompts:\nPassword: \nVerification code: "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { getSharedSftpSession(login(c.mode)); }), c.expected) << c.mode;
}

TEST_F(SftpFaults, listingErrors)
{
    const auto listData = [&](const char* mode)
    {
        std::set<std::string> lines;
        SftpFileSystem(login(mode)).traverseFolders({{AfsPath("data"), std::make_shared<Lines>(lines)}}, 1);
        return lines;
    };
    EXPECT_EQ(listData("plain"), (std::set<std::string>{"d sub", "f file.bin", "f listed"}));

    const std::set<std::string> noAttrs = listData("noattrs");
    ASSERT_EQ(noAttrs.size(), 1u);
    EXPECT_NE(noAttrs.begin()->find("Modification time not supported."), std::string::npos) << *noAttrs.begin();

    // ".", ".." skipped; names with "/" or NUL are item errors and never reach the callback (an empty
    // name cannot be told from the end of the listing: libssh2 answers 0 for both)
    const std::set<std::string> hostile = listData("hostile");
    EXPECT_TRUE(hostile.contains("f listed"));
    EXPECT_EQ(hostile.size(), 4u) << "three items and the item error line";
    EXPECT_EQ(std::count_if(hostile.begin(), hostile.end(), [](const std::string& l) { return l.starts_with("item error"); }), 1);

    // a close that fails is only logged: the listing stands
    EXPECT_EQ(listData("closedir"), (std::set<std::string>{"d sub", "f file.bin", "f listed"}));

    // a server whose folder reads never answer: the base folder's error carries the time-out (3 s, so
    // that the scripted server's own handshake fits into it on a loaded machine)
    std::set<std::string> lines;
    SftpFileSystem(login("stall", 3)).traverseFolders({{AfsPath("data"), std::make_shared<Lines>(lines)}}, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.begin()->find("LIBSSH2_ERROR_TIMEOUT: Operation timed out after 3 seconds."), std::string::npos) << *lines.begin();
}

TEST_F(SftpFaults, deviceOperations)
{
    // "no such file" for an item its folder lists
    const std::string denied = errorOf([&] { SftpFileSystem(login("lstatmiss")).getItemTypeIfExists(AfsPath("data/listed")); });
    EXPECT_NE(denied.find("Cannot read directory \"sftp://lstatmiss@127.0.0.1/data\"."), std::string::npos) << denied;
    EXPECT_NE(denied.find("Temporary access error: SSH_FX_NO_SUCH_FILE"), std::string::npos) << denied;

    // a read-only open refused, a read-write one allowed
    const auto in = SftpFileSystem(login("readonly")).openInputStream(AfsPath("data/file.bin"));
    char buffer[16];
    EXPECT_EQ(in->tryRead(buffer, sizeof(buffer), nullptr), 5u);

    // a refused setstat: the file is written, the result says so
    auto out = openSftpOutputStream(login("setstat"), AfsPath("data/new"), 1'600'000'000);
    out->tryWrite("x", 1, nullptr);
    const auto result = out->finalize(nullptr);
    ASSERT_TRUE(result.errorModTime);
    EXPECT_NE(result.errorModTime->toString().find(L"Cannot write modification time of"), std::wstring::npos);

    // a relative home folder is refused
    const std::string home = errorOf([&] { getSftpHomePath(SftpFileSystem(login("realpath"))); });
    EXPECT_NE(home.find("Invalid path \"home/relative\"."), std::string::npos) << home;

    // the channel probe: the server's limit, or its refusal of the first channel
    EXPECT_EQ(probeSftpChannelLimit(login("thirdchan")), 2);
    const std::string refused = errorOf([&] { probeSftpChannelLimit(login("nochan")); });
    EXPECT_EQ(refused.rfind("Unable to connect to \"127.0.0.1\".\n\n", 0), 0u) << refused;
    EXPECT_NE(refused.find("[libssh2_sftp_init]"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("Failed to open SFTP channel number"), std::string::npos) << refused;

    // one more channel on three sessions, one at its limit: the others get theirs, the error names its number
    auto a = getExclusiveSftpSession(login("plain"));
    auto b = getExclusiveSftpSession(login("thirdchan"));
    addSftpChannelToSessions({b.get()});
    addSftpChannelToSessions({b.get()});
    auto c = getExclusiveSftpSession(login("plain"));
    const std::string error = errorOf([&] { addSftpChannelToSessions({a.get(), b.get(), c.get()}); });
    EXPECT_TRUE(error.ends_with(" Failed to open SFTP channel number 3.")) << error;
    EXPECT_EQ(a->getSftpChannelCount(), 1u);
    EXPECT_EQ(c->getSftpChannelCount(), 1u);
}

TEST_F(SftpFaults, aDropMidTreeIsAnErrorOfTheBaseFolderAndARetryGoesOnWithTheQueue)
{
    struct Retrying : Lines
    {
        Retrying(std::set<std::string>& l, std::vector<std::string>& errors) : Lines(l), folderErrors(errors) {}
        std::shared_ptr<TraverserCallback> onFolder(const AbstractFileSystem::FolderInfo& fi) override
        {
            lines.insert("d " + std::string(fi.itemName.view()));
            return std::make_shared<Retrying>(lines, folderErrors);
        }
        HandleError reportFolderError(const ErrorInfo& e) override
        {
            folderErrors.push_back(text(e.msg.substr(0, e.msg.find(L'\n'))));
            return e.retryNumber < 5 ? HandleError::retry : HandleError::ignore;
        }
        std::vector<std::string>& folderErrors;
    };
    std::set<std::string> lines;
    std::vector<std::string> errors;
    SftpFileSystem(login("drop")).traverseFolders({{AfsPath("tree"), std::make_shared<Retrying>(lines, errors)}}, 1);

    std::set<std::string> expected;
    for (int n = 0; n < 6; ++n)
    {
        expected.insert("d d" + std::to_string(n));
        expected.insert("f f");
    }
    EXPECT_EQ(lines, expected);
    ASSERT_FALSE(errors.empty());
    for (const std::string& e : errors)
        EXPECT_EQ(e, "Cannot read directory \"sftp://drop@127.0.0.1/tree\".");
}

// Further connections open in the background while the first one reads: a server that never answers
// their logins holds nothing up and reports nothing (before, the scan waited for the second login
// until its time-out and reported it as an error of the base folder). The pool's end waits for the
// openings still under way: no thread is left behind.
TEST_F(SftpFaults, connectionsBeyondTheFirstOpenWhileItReads)
{
    // The thread sanitizer's runtime starts a helper thread of its own with the process's first
    // thread: one started and ended here first puts it on both sides of the count.
    std::thread([] {}).join();
    const size_t threadsBefore = countThreads();
    std::set<std::string> lines;
    std::set<std::string> expected;
    for (int n = 0; n < 6; ++n)
        expected.insert("d d" + std::to_string(n));
    expected.insert("f f");
    // a server that answers every login: the sessions opened in the background join in or go to the pool
    for (const char* user : {"onelogin", "plain"})
    {
        lines.clear();
        SftpFileSystem(login(user, 2)).traverseFolders({{AfsPath("tree"), std::make_shared<Descending>(lines)}}, 4);
        EXPECT_EQ(lines, expected) << user;
    }

    const size_t threadsWithOpenings = countThreads();
    globalSftpSessionManager.set(nullptr);
    EXPECT_LT(countThreads(), threadsWithOpenings);
    EXPECT_LE(countThreads(), threadsBefore);
}

// A server that stops answering costs one time-out: the stream sends nothing more that would wait
// for another one (no close, no delete on the abandoned session). Writes go out without waiting for
// their answers, so the time-out comes where the stream waits: at its end, or in a write once more
// is on its way than the stream lets out unanswered. It names the request that went unanswered.
TEST_F(SftpFaults, aStalledUploadGivesUpAfterOneTimeOut)
{
    const int timeoutSec = 2;
    const std::string block(sftpBlockSize, 'b');
    for (const int blocks : {0, 3})
    {
        auto out = openSftpOutputStream(login("stallwrite", timeoutSec), AfsPath(PathString("data/stalled" + std::to_string(blocks))), std::nullopt);
        std::string error = errorOf([&]
        {
            out->tryWrite("x", 1, nullptr);
            for (int i = 0; i < blocks; ++i)
                out->tryWrite(block.data(), block.size(), nullptr);
        });
        if (blocks == 0)
            error = errorOf([&] { out->finalize(nullptr); });
        EXPECT_NE(error.find("LIBSSH2_ERROR_TIMEOUT"), std::string::npos) << blocks << error;
        EXPECT_NE(error.find("[libssh2_sftp_write]"), std::string::npos) << blocks << error;

        const auto start = std::chrono::steady_clock::now();
        EXPECT_NE(errorOf([&] { out->finalize(nullptr); }).find("LIBSSH2_ERROR_TIMEOUT"), std::string::npos) << blocks;
        out.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(timeoutSec)) << "waited for a second time-out";
    }
}

// With nothing blocked (no session, or idle ones only) the wait returns at once: under an hour's
// time-out a wait for anything would hold the test long past its limit.
TEST_F(SftpFaults, waitWithNothingBlockedReturnsAtOnce)
{
    auto idle = getExclusiveSftpSession(login("plain"));
    const auto returned = std::make_shared<std::promise<void>>();
    std::thread([returned, session = &idle->getSession()]
    {
        SshSession::waitForTraffic({}, 3600);
        SshSession::waitForTraffic({session}, 3600);
        returned->set_value();
    }).detach();
    EXPECT_EQ(returned->get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

namespace
{
std::set<std::string> namesIn(const AbstractPath& folder)
{
    std::set<std::string> names;
    AFS::traverseFolderFlat(folder, [&](const AFS::FileInfo& fi) { names.insert(std::string(fi.itemName.view())); }, nullptr, nullptr);
    return names;
}

std::string readAll(const AbstractPath& file)
{
    const auto in = AFS::openInputStream(file);
    std::string content;
    std::vector<char> buffer(in->getBlockSize());
    while (const size_t n = in->tryRead(buffer.data(), buffer.size(), nullptr))
        content.append(buffer.data(), n);
    return content;
}
}

// The end of an upload goes out as one train of requests (the last writes, the close, the time) and
// the rename follows: a refusal of any of them is the error of the file it belongs to, never of the
// one copied next on the same connection, and no half file stays under the final name or the
// temporary one.
TEST_F(SftpFaults, aRefusedWriteCloseOrRenameIsTheErrorOfItsOwnFile)
{
    const AfsDevice device = makeSftpDevice(login("refuse"));
    const auto at = [&](const std::string& rel) { return AbstractPath(device, AfsPath(PathString(rel))); };
    const AbstractPath source = at("data/file.bin");
    const std::set<std::string> before = namesIn(at("data"));
    const struct
    {
        const char* target;
        const char* error; // empty: copied
        const char* detail;
    } cases[] = {
        {"nowrite", "Cannot write file \"sftp://refuse@127.0.0.1/data/nowrite\".", "[libssh2_sftp_write]"},
        {"plain1", "", ""},
        {"noclose", "Cannot write file \"sftp://refuse@127.0.0.1/data/noclose\".", "[libssh2_sftp_close]"},
        {"plain2", "", ""},
        {"norename", "to \"norename\".", "SSH_FX_PERMISSION_DENIED [libssh2_sftp_rename]"},
        {"plain3", "", ""},
    };
    std::set<std::string> copied;
    for (const auto& c : cases)
    {
        const std::string error = errorOf([&]
        {
            AFS::copyFileViaTemp(source, {1'600'000'000, 5, 0}, at(std::string("data/") + c.target), false /*copyFilePermissions*/,
                                 true /*failSafeFileCopy*/, nullptr, nullptr);
        });
        if (*c.error == '\0')
        {
            EXPECT_EQ(error, "") << c.target;
            EXPECT_EQ(readAll(at(std::string("data/") + c.target)), "12345") << c.target;
            copied.insert(c.target);
        }
        else
        {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.target << ": " << error;
            EXPECT_NE(error.find(c.detail), std::string::npos) << c.target << ": " << error;
        }
        std::set<std::string> expected = before;
        expected.insert(copied.begin(), copied.end());
        EXPECT_EQ(namesIn(at("data")), expected) << "after " << c.target;
    }
}

// The end of an upload (its last writes, the close, the time) and the rename that names it are
// answered while the next file goes out on the same connection: a refusal of any of them is the
// error of its own file when its answers are taken, never of the next file's, and neither a half
// file nor a temporary stays; a refused time leaves the file named, and its error comes with the name.
TEST_F(SftpFaults, aNameAnsweredLaterIsTheErrorOfItsOwnFile)
{
    const AfsDevice device = makeSftpDevice(login("refuse"));
    const auto at = [&](const std::string& rel) { return AbstractPath(device, AfsPath(PathString("data/" + rel))); };
    const std::set<std::string> before = namesIn(at(""));
    const kiv::test::TempFolder local;
    kiv::test::writeFile(local / "source", "12345");
    const AbstractPath source = createLocalPath(kiv::test::native(local / "source"));
    const struct
    {
        const char* first;
        const char* second;
        const char* firstError;  // empty: named; "time: ...": named, with the time's error
        const char* secondError;
    } cases[] = {
        {"norename-a", "later-a", "SSH_FX_PERMISSION_DENIED [libssh2_sftp_rename]", ""},
        {"named-b", "nowrite-b", "", "[libssh2_sftp_write]"},
        {"named-c", "norename-c", "", "SSH_FX_PERMISSION_DENIED [libssh2_sftp_rename]"},
        {"noclose-d", "later-d", "[libssh2_sftp_close]", ""},
        {"nosetstat-e", "later-e", "time: Cannot write modification time of", ""},
        {"named-f", "noclose-f", "", "[libssh2_sftp_close]"},
        {"nowrite-g", "nosetstat-g", "[libssh2_sftp_write]", "time: SSH_FX_PERMISSION_DENIED [libssh2_sftp_setstat]"},
        {"nosetstat-h", "norename-h", "time: [libssh2_sftp_setstat]", "[libssh2_sftp_rename]"},
    };
    std::set<std::string> named = before;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        const auto start = [&](const char* name)
        {
            return AFS::copyFileViaTempNamedLater(source, {1'600'000'000, 5, 0}, at(name), false /*copyFilePermissions*/,
                                                  true /*failSafeFileCopy*/, nullptr, nullptr).awaitName;
        };
        AFS::MoveAwaited awaitFirst;
        AFS::MoveAwaited awaitSecond;
        // what the step throws, or "time: " and the time's error it returns
        const auto outcomeOf = [&](const AFS::MoveAwaited& await)
        {
            std::string timeError;
            const std::string error = errorOf([&]
            {
                if (await)
                    if (const std::optional<kiv::FileError> errorModTime = await())
                        timeError = "time: " + text(errorModTime->toString());
            });
            return error + timeError;
        };
        const std::string firstStartError = errorOf([&] { awaitFirst = start(c.first); });
        const std::string secondStartError = errorOf([&] { awaitSecond = start(c.second); });
        const std::string firstError = firstStartError + outcomeOf(awaitFirst);
        const std::string secondError = secondStartError + outcomeOf(awaitSecond);

        for (const auto& [name, error, expected] : {std::tuple{c.first, firstError, c.firstError}, std::tuple{c.second, secondError, c.secondError}})
            if (*expected == '\0' || std::string_view(expected).starts_with("time: "))
            {
                if (*expected == '\0')
                    EXPECT_EQ(error, "") << name;
                else
                {
                    EXPECT_TRUE(error.starts_with("time: ")) << name << ": " << error;
                    EXPECT_NE(error.find(std::string_view(expected).substr(6)), std::string::npos) << name << ": " << error;
                    EXPECT_NE(error.find(name), std::string::npos) << "names its own file: " << error;
                }
                EXPECT_EQ(readAll(at(name)), "12345") << name;
                named.insert(name);
            }
            else
            {
                EXPECT_NE(error.find(expected), std::string::npos) << name << ": " << error;
                EXPECT_NE(error.find(name + std::string("\"")), std::string::npos) << "names its own file: " << error;
            }
        EXPECT_EQ(namesIn(at("")), named);
    }
}

// A new file costs one wait for the server: its open. The answers of the file before (its last
// writes, close and time) are taken while that open is under way, and only then does its rename go
// out, behind the open; a lone file's answers are taken when it is awaited.
TEST_F(SftpFaults, aFilesEndIsAnsweredWhileTheNextOneOpensAndItsNameFollows)
{
    const AfsDevice device = makeSftpDevice(login("order"));
    const auto at = [&](const std::string& rel) { return AbstractPath(device, AfsPath(PathString("data/" + rel))); };
    const kiv::test::TempFolder local;
    kiv::test::writeFile(local / "source", "12345");
    const auto start = [&](const char* name)
    {
        return AFS::copyFileViaTempNamedLater(createLocalPath(kiv::test::native(local / "source")), {1'600'000'000, 5, 0}, at(name),
                                              false /*copyFilePermissions*/,
                                              true /*failSafeFileCopy*/, nullptr, nullptr).awaitName;
    };
    const std::function<void()> awaitA = start("a");
    const std::function<void()> awaitB = start("b");
    awaitA();
    awaitB();
    std::vector<std::string> order;
    std::istringstream lines(readAll(AbstractPath(device, AfsPath(PathString("order")))));
    for (std::string line; std::getline(lines, line);)
    {
        if (line.ends_with(" order")) // the reading of the record itself
            continue;
        // a temporary "a-3fa0.mwr_tmp" as "a~"
        for (const char* name : {"a", "b"})
            if (const size_t pos = line.find(std::string(" ") + name + "-"); pos != std::string::npos)
                line.replace(pos + 2, line.find(' ', pos + 1) == std::string::npos ? std::string::npos : line.find(' ', pos + 1) - pos - 2, "~");
        order.push_back(line);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"open a~", "write a~", "close a~", "setstat a~", "open b~", "rename a~ a", "write b~",
                                               "close b~", "setstat b~", "rename b~ b"}));
    EXPECT_EQ(readAll(at("a")), "12345");
    EXPECT_EQ(readAll(at("b")), "12345");
}

// Answers nobody takes leave libssh2 waiting for them: that connection serves nothing more and the
// next copy gets another. A rename the server got still named its file; an upload whose end was never
// known good is not named at all.
TEST_F(SftpFaults, aNameNobodyAwaitsRetiresItsConnection)
{
    const AfsDevice device = makeSftpDevice(login("plain"));
    const auto at = [&](const std::string& rel) { return AbstractPath(device, AfsPath(PathString("data/" + rel))); };
    const kiv::test::TempFolder local;
    kiv::test::writeFile(local / "source", "12345");
    const AbstractPath source = createLocalPath(kiv::test::native(local / "source"));
    AFS::copyFileViaTemp(source, {1'600'000'000, 5, 0}, at("to-rename"), false, true, nullptr, nullptr);
    const struct
    {
        const char* name; // the final name left unawaited
        std::function<void()> leaveUnawaited;
        bool named;
    } cases[] = {
        {"renamed", [&] { AFS::startMoveAndRenameItem(at("to-rename"), at("renamed")); }, true},
        {"uploaded", [&] { AFS::copyFileViaTempNamedLater(source, {1'600'000'000, 5, 0}, at("uploaded"), false, true, nullptr, nullptr); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // (a second rename on the same connection would be taken for the first one's answer and never go out)
        c.leaveUnawaited();
        AFS::copyFileViaTemp(source, {1'600'000'000, 5, 0}, at(std::string("after-") + c.name), false, true, nullptr, nullptr);
        EXPECT_EQ(readAll(at(std::string("after-") + c.name)), "12345");
        EXPECT_EQ(namesIn(at("")).contains(c.name), c.named);
    }
    EXPECT_FALSE(namesIn(at("")).contains("to-rename"));
}

// The server goes away while a rename waits for its answer: the next copy fails on its own (here at
// its source, on the same server), the awaited name fails as its own file's error, the final name
// never shows, and a new connection serves the copy after.
TEST_F(SftpFaults, aServerGoneWhileANameIsAnsweredLaterFailsBothFilesByName)
{
    const AfsDevice device = makeSftpDevice(login("gone", 3));
    const auto at = [&](const std::string& rel) { return AbstractPath(device, AfsPath(PathString("data/" + rel))); };
    const AFS::StreamAttributes attr{1'600'000'000, 5, 0};
    std::function<void()> awaitGone;
    const std::string startError = errorOf([&]
    {
        awaitGone = AFS::copyFileViaTempNamedLater(at("file.bin"), attr, at("gone-first"), false, true, nullptr, nullptr).awaitName;
    });
    const std::string nextError = errorOf([&] { AFS::copyFileViaTemp(at("file.bin"), attr, at("next-while-gone"), false, true, nullptr, nullptr); });
    const std::string goneError = startError + errorOf([&] { if (awaitGone) std::exchange(awaitGone, nullptr)(); });

    EXPECT_NE(nextError, "");
    EXPECT_EQ(nextError.find("gone-first"), std::string::npos) << nextError;
    EXPECT_NE(goneError.find("\"gone-first\""), std::string::npos) << goneError;
    AFS::copyFileViaTemp(at("file.bin"), attr, at("after-gone"), false, true, nullptr, nullptr);
    const std::set<std::string> names = namesIn(at(""));
    EXPECT_FALSE(names.contains("gone-first"));
    EXPECT_FALSE(names.contains("next-while-gone"));
    EXPECT_TRUE(names.contains("after-gone"));
}

// A stop while writes are still on their way: the stream answers them and closes before it deletes
// its file, so neither the final name nor the temporary one stays, and the connection serves the
// next copy byte for byte.
TEST_F(SftpFaults, aStopMidUploadLeavesNoFileAndTheConnectionServesOn)
{
    const AfsDevice device = makeSftpDevice(login("plain"));
    const auto at = [&](const std::string& rel) { return AbstractPath(device, AfsPath(PathString(rel))); };
    std::string content(3 * sftpBlockSize + 12'345, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7919 / 13);

    std::promise<void> halfWay;
    std::promise<void> stopRequested;
    std::string stopError;
    std::set<std::string> afterStop;
    std::string copiedAgain;
    kiv::InterruptibleThread worker([&]
    {
        // the worker's own shared session carries the source's upload, the stopped copy and the next one
        {
            auto out = AFS::openOutputStream(at("data/stopsource"), content.size(), 1'600'000'000);
            out->write(content.data(), content.size(), nullptr);
            out->finalize(nullptr);
        }
        const AFS::StreamAttributes attr{1'600'000'000, content.size(), 0};
        int64_t moved = 0;
        try
        {
            AFS::copyFileViaTemp(at("data/stopsource"), attr, at("data/stopped"), false, true, nullptr, [&](int64_t bytes)
            {
                moved += bytes;
                if (moved > static_cast<int64_t>(2 * sftpBlockSize) && moved - bytes <= static_cast<int64_t>(2 * sftpBlockSize))
                {
                    halfWay.set_value();
                    stopRequested.get_future().wait();
                }
                kiv::interruptionPoint();
            });
            stopError = "copied";
        }
        catch (const kiv::ThreadStopRequest&)
        {
            const kiv::InterruptionHeldOff finish;
            afterStop = namesIn(at("data"));
            AFS::copyFileViaTemp(at("data/stopsource"), attr, at("data/again"), false, true, nullptr, nullptr);
            copiedAgain = readAll(at("data/again"));
            throw;
        }
    });
    halfWay.get_future().wait();
    worker.requestStop();
    stopRequested.set_value();
    worker.join();

    EXPECT_EQ(stopError, "");
    EXPECT_TRUE(afterStop.contains("stopsource"));
    EXPECT_FALSE(afterStop.contains("stopped"));
    for (const std::string& name : afterStop)
        EXPECT_FALSE(name.starts_with("stopped")) << name;
    EXPECT_TRUE(copiedAgain == content);
}

// The connections a scan opened in the background and did not wait for serve the operations after
// it: a request waits for one of them rather than log in once more (before, the operations right
// after a scan with 8 parallel operations logged in 7 more times while the scan's 7 openings were
// still under way). The server here lets the user log in four times only, each after the first
// taking a second.
TEST_F(SftpFaults, connectionsAScanOpenedServeTheOperationsAfterIt)
{
    const SftpLogin slowFour = login("slowfour");
    std::set<std::string> lines;
    SftpFileSystem(slowFour).traverseFolders({{AfsPath("tree"), std::make_shared<Descending>(lines)}}, 4);
    ASSERT_TRUE(lines.contains("d d5"));

    constexpr int threadCount = 4;
    std::latch allHoldTheirs(threadCount);
    std::vector<std::string> errors(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t]
        {
            errors[t] = errorOf([&]
            {
                const std::shared_ptr<SshSessionShared> session = getSharedSftpSession(slowFour);
                SftpFileSystem(slowFour).getItemType(AfsPath("data/listed"));
                allHoldTheirs.arrive_and_wait(); // each holds its own connection meanwhile
            });
            if (!errors[t].empty())
                allHoldTheirs.count_down();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(errors, std::vector<std::string>(threadCount));
}

// A session that failed, or whose server ended it, is never lent again: the thread's own, which a
// holder may still keep for the answers on it, and an idle one that the server ended while it waited.
// The next operation goes over another connection (before, the thread's session was lent again until
// every holder let go, and an idle one at once: every later operation failed on it).
TEST_F(SftpFaults, aFailedSessionIsNeverLentAgain)
{
    const auto failAWrite = [&](const SftpLogin& l)
    {
        const std::string error = errorOf([&]
        {
            auto out = openSftpOutputStream(l, AfsPath(PathString("data/lost-" + std::string(l.userName.view()))), std::nullopt);
            out->tryWrite("x", 1, nullptr);
            out->finalize(nullptr);
        });
        EXPECT_NE(error.find("LIBSSH2_ERROR_SOCKET_RECV"), std::string::npos) << error;
    };
    const auto works = [&](const SftpLogin& l)
    {
        std::string content;
        const std::string error = errorOf([&] { content = readAll(AbstractPath(makeSftpDevice(l), AfsPath("data/listed"))); });
        return error.empty() ? content : error;
    };

    const SftpLogin ownLogin = login("cut-1-write-own");
    const std::shared_ptr<SshSessionShared> held = getSharedSftpSession(ownLogin);
    failAWrite(ownLogin);
    EXPECT_TRUE(held->getSession().hasFailed());
    EXPECT_NE(getSharedSftpSession(ownLogin).get(), held.get());
    EXPECT_EQ(works(ownLogin), "abc");

    const SftpLogin idleLogin = login("cut-1-write-idle");
    auto waiting = getExclusiveSftpSession(idleLogin);
    {
        const std::shared_ptr<SshSessionShared> writer = getSharedSftpSession(idleLogin); // a connection of its own
        waiting.reset(); // to the idle list
        failAWrite(idleLogin); // the server ends both
    }
    EXPECT_EQ(works(idleLogin), "abc");
}

// The end of an upload left for the move is found by that move also when the thread's session failed
// in between and the move goes over another one: the rename still waits for the end's answers, which
// never come, so nothing is named (a rename sent at once would name a file whose end nobody knows,
// as a good copy). Here the server ends every connection at the file's close, unanswered.
TEST_F(SftpFaults, aMoveAfterTheConnectionOfItsFileWasLostNamesNothing)
{
    const SftpLogin l = login("cut-1-close-end");
    const AfsDevice device = makeSftpDevice(l);
    const auto at = [&](const std::string& rel) { return AbstractPath(device, AfsPath(PathString("data/" + rel))); };
    const std::shared_ptr<SshSessionShared> first = getSharedSftpSession(l);
    auto out = AFS::openOutputStream(at("end-1234.mwr_tmp"), 5, std::nullopt);
    out->write("12345", 5, nullptr);
    out->finalize(nullptr, AFS::StreamEnd::beforeMove);
    out.reset();
    first->getSession().sendWaiting(); // (as the next file's open would)
    // the thread's next session is another one once the server's end of the connection is seen
    ASSERT_TRUE(kiv::test::eventually([&] { return getSharedSftpSession(l) != first; }, std::chrono::seconds(10)));

    const std::string error = errorOf([&]
    {
        if (const AFS::MoveAwaited awaitMove = AFS::startMoveAndRenameItem(at("end-1234.mwr_tmp"), at("end")))
            awaitMove();
    });
    EXPECT_NE(error.find("Cannot write file \"sftp://cut-1-close-end@127.0.0.1/data/end\"."), std::string::npos) << error;
    EXPECT_FALSE(namesIn(at("")).contains("end"));
}
