#include "afs/sftp/sftp_known_hosts.h"

#include "kiv/file_error.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

using namespace mrq;

namespace
{
std::set<std::string> linesOf(const std::string& text)
{
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}
}

TEST(SftpKnownHosts, UpdateKeepsEveryOtherLineAndCreatesAPrivateFile)
{
    kiv::test::TempFolder folder;
    const kiv::PathString path = kiv::test::native(folder / "known_hosts");
    EXPECT_EQ(readKnownHostsFile(path), "");

    updateKnownHostsFile(path, [](const std::string& text) -> std::optional<std::string>
    {
        EXPECT_EQ(text, "");
        return "[a]:22 ssh-ed25519 AAAA";
    });
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Lines of other programs (comments, key types or markers we do not read) stay as they are.
    kiv::test::writeFile(folder / "known_hosts", "# kept\n@cert-authority *.example ssh-rsa AAAAB\n[a]:22 ssh-ed25519 AAAA");
    updateKnownHostsFile(path, [](const std::string&) -> std::optional<std::string> { return "[b]:22 ssh-ed25519 BBBB"; });
    EXPECT_EQ(readKnownHostsFile(path), "# kept\n@cert-authority *.example ssh-rsa AAAAB\n[a]:22 ssh-ed25519 AAAA\n[b]:22 ssh-ed25519 BBBB\n");

    // Nothing to add, or a refusal: the file is left alone.
    updateKnownHostsFile(path, [](const std::string&) -> std::optional<std::string> { return std::nullopt; });
    EXPECT_THROW(updateKnownHostsFile(path, [](const std::string&) -> std::optional<std::string> { throw kiv::SysError(L"changed"); }),
                 kiv::SysError);
    EXPECT_EQ(linesOf(readKnownHostsFile(path)).size(), 4u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1)
        << "no temporary is left";
}

TEST(SftpKnownHosts, WriteErrorNamesTheFileAndItsCause)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    kiv::test::TempFolder folder;
    const kiv::PathString path = kiv::test::native(folder / "known_hosts");
    kiv::test::writeFile(folder / "known_hosts", "[a]:22 ssh-ed25519 AAAA\n");
    ::chmod(folder.path().c_str(), 0500);
    try
    {
        updateKnownHostsFile(path, [](const std::string&) -> std::optional<std::string> { return "[b]:22 ssh-ed25519 BBBB"; });
        ADD_FAILURE() << "no error";
    }
    catch (const kiv::SysError& e)
    {
        const std::wstring text = e.toString();
        EXPECT_NE(text.find(L"known_hosts"), std::wstring::npos) << kiv::utfConvert<std::string>(text);
        EXPECT_NE(text.find(L"EACCES"), std::wstring::npos) << kiv::utfConvert<std::string>(text);
    }
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(readKnownHostsFile(path), "[a]:22 ssh-ed25519 AAAA\n");
}

// Two processes recording keys at the same time: every key of both is in the file afterwards.
TEST(SftpKnownHosts, TwoProcessesRecordingAtOnceLoseNoKey)
{
    kiv::test::TempFolder folder;
    const kiv::PathString path = kiv::test::native(folder / "known_hosts");
    constexpr int keysPerProcess = 60;

    int startPipe[2];
    ASSERT_EQ(::pipe(startPipe), 0);
    std::vector<pid_t> children;
    for (const char* host : {"first", "second"})
    {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            ::close(startPipe[1]);
            char go = 0;
            (void)!::read(startPipe[0], &go, 1); // both start together
            try
            {
                for (int i = 0; i < keysPerProcess; ++i)
                    updateKnownHostsFile(path, [&](const std::string&) -> std::optional<std::string>
                    {
                        return "[" + std::string(host) + "]:" + std::to_string(i) + " ssh-ed25519 AAAA";
                    });
            }
            catch (...)
            {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(startPipe[0]);
    ::close(startPipe[1]); // go
    for (const pid_t pid : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::string text = readKnownHostsFile(path);
    std::set<std::string> expected;
    for (const char* host : {"first", "second"})
        for (int i = 0; i < keysPerProcess; ++i)
            expected.insert("[" + std::string(host) + "]:" + std::to_string(i) + " ssh-ed25519 AAAA");
    EXPECT_EQ(linesOf(text), expected);
    EXPECT_TRUE(text.ends_with('\n'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1)
        << "no temporary is left";
}
