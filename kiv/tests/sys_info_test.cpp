/*
 * Checks what the program learns about its machine, processes, user and standard folders. Code
 * that parses outside data is given made-up text or a temporary folder, while functions that read
 * the real system are compared with a second source such as uname, geteuid or a direct read of the
 * file. Tests that need another user or a second process use a child, so that the change ends with
 * it. The folder tests run in a fixture that supplies the home folder and the environment.
 */
#include "kiv/sys_info.h"

#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/string_tools.h"
#include "kiv/sys_version.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/xdg_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kiv;

namespace
{
std::optional<std::string> readRawMachineId()
{
    try
    {
        // The text read from the file is a temporary that dies at the end of this statement, so
        // the trimmed part is copied into a string of its own.
        return std::string(trimCopy(std::string_view(test::readFile("/etc/machine-id"))));
    }
    catch (...)
    {
        // A missing or unreadable file is no failure here: the caller sees an empty result and
        // skips its test.
        return std::nullopt;
    }
}

// Every way a number could be the raw id in disguise: its first or last 32 bits in either byte order.
std::vector<uint32_t> numbersOfRawId(const std::string& hexId)
{
    std::vector<uint32_t> numbers;
    // The id must have at least 8 characters, or the subtraction wraps around and substr throws.
    // Both callers pass 32 digits.
    for (const size_t offset : {size_t(0), hexId.size() - 8})
    {
        const std::string part = hexId.substr(offset, 8);
        // For an id that starts with 01234567 this is 0x01234567, and the swapped form added below
        // is 0x67452301.
        const uint32_t bigEndian = static_cast<uint32_t>(std::stoul(part, nullptr, 16));
        numbers.push_back(bigEndian);
        numbers.push_back(__builtin_bswap32(bigEndian));
    }
    return numbers;
}
}

TEST(MachineNumber, isAKeyedHashOfTheMachineId)
{
    const std::string id = "0123456789abcdef0123456789abcdef";
    // Pinned: the update check and the e-mail notification see the same number in every version.
    EXPECT_EQ(impl::machineNumberFromMachineId(id + "\n"), 4157516907u);
    // White space around the id and the case of its digits must not change the number.
    EXPECT_EQ(impl::machineNumberFromMachineId(" 0123456789ABCDEF0123456789ABCDEF \n"), 4157516907u);
    for (const uint32_t raw : numbersOfRawId(id))
        EXPECT_NE(impl::machineNumberFromMachineId(id), raw);
    // Only the last digit differs, e instead of f, and that must be enough to give another number.
    EXPECT_NE(impl::machineNumberFromMachineId("0123456789abcdef0123456789abcdee"), 4157516907u);
}

TEST(MachineNumber, invalidIdsAreErrors)
{
    // An id must be exactly 32 hex digits. The last three texts miss that narrowly, with 31
    // digits, 33 digits and a final 'g'. An error is required, because a number made from such
    // content would not identify one machine.
    for (const char* content : {"", "uninitialized\n", "00000000000000000000000000000000\n", "0123456789abcdef0123456789abcde\n",
                                "0123456789abcdef0123456789abcdefa\n", "0123456789abcdef0123456789abcdeg\n"})
        EXPECT_THROW(impl::machineNumberFromMachineId(content), SysError) << content;
}

TEST(MachineNumber, isStableAndNeverTheRawId)
{
    const std::optional<std::string> rawId = readRawMachineId();
    // The length check also keeps numbersOfRawId within its precondition.
    if (!rawId || rawId->size() != 32)
        GTEST_SKIP() << "this machine has no /etc/machine-id";

    const uint32_t number = getMachineNumber();
    // A second call in the same process must agree with the first.
    EXPECT_EQ(getMachineNumber(), number);
    EXPECT_EQ(impl::machineNumberFromMachineId(*rawId), number);
    for (const uint32_t raw : numbersOfRawId(*rawId))
        EXPECT_NE(number, raw);
    // Also a new process computes the same number.
    const auto child = test::runInChild([&] { return getMachineNumber() == number ? 0 : 1; });
    EXPECT_EQ(child.exitCode, 0);
}

TEST(ComputerModel, fillerTextsAreCleared)
{
    // A filler is recognised only as the whole text, so "System Product Name 2" stays. Apart from
    // that, underscores become spaces, and surrounding white space and trailing 0xFF bytes are
    // dropped: "  Vendor_Co  " ends as "Vendor Co". Model and vendor have separate filler lists,
    // as the last two rows show.
    const struct
    {
        const char* product;
        const char* vendor;
        ComputerModel expected;
    } cases[] = {
        {"System Product Name\n", "System manufacturer\n", {L"", L""}},
        {"SYSTEM PRODUCT NAME\n", "system MANUFACTURER\n", {L"", L""}}, // any ASCII case
        {"System Product Name 2\n", "OEM Manufacturer Inc.\n", {L"System Product Name 2", L"OEM Manufacturer Inc."}},
        {"Model_X1\n", "  Vendor_Co  \n", {L"Model X1", L"Vendor Co"}},
        {"ThinkPad\xFF\xFF\xFF\n", "LENOVO\n", {L"ThinkPad", L"LENOVO"}},
        {"   \n", "To Be Filled By O.E.M.\n", {L"", L""}},
        {"Product Name\n", "Product Name\n", {L"", L"Product Name"}}, // a filler only for models
        {"OEM Manufacturer\n", "NA\n", {L"OEM Manufacturer", L""}},    // a filler only for vendors
    };
    for (const auto& c : cases)
    {
        // A new folder for each row, so that no file of the row before can be read by mistake.
        const test::TempFolder dmi;
        test::writeFile(dmi / "product_name", c.product);
        test::writeFile(dmi / "sys_vendor", c.vendor);
        EXPECT_EQ(impl::readComputerModel(PathString(dmi.path())), c.expected) << c.product << c.vendor;
    }
}

TEST(ComputerModel, noDmiTableGivesEmptyTexts)
{
    const test::TempFolder dmi;
    // A folder that does not exist is not an error.
    EXPECT_EQ(impl::readComputerModel(PathString(dmi / "missing")), ComputerModel());
    test::writeFile(dmi / "sys_vendor", "Vendor\n");
    // The two files are read independently: without product_name the vendor is still reported.
    EXPECT_EQ(impl::readComputerModel(PathString(dmi.path())), (ComputerModel{L"", L"Vendor"}));
}

TEST(ComputerModel, comesFromTheSystemsDmiTable)
{
    const ComputerModel model = getComputerModel();
    EXPECT_EQ(model, impl::readComputerModel(PathString("/sys/class/dmi/id")));
    // Only if both files are absent must both texts be empty; a single file could still supply one
    // of them.
    if (!test::exists("/sys/class/dmi/id/product_name") && !test::exists("/sys/class/dmi/id/sys_vendor"))
    {
        EXPECT_EQ(model, ComputerModel()); // virtual machines, ARM boards, containers
    }
}

TEST(ProcessList, holdsThisProcessAndItsChildren)
{
    // The pipe keeps the child alive while the list is taken: the child blocks in read until the
    // parent closes its write end.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(pipeFds[1]);
        char ch;
        // The child has closed its own copy of the write end by now. With that copy open, read
        // would never see the end of the pipe, and the parent would wait forever in waitpid.
        [[maybe_unused]] const ssize_t n = ::read(pipeFds[0], &ch, 1); // until the parent closes its end
        ::_exit(0);
    }
    ::close(pipeFds[0]);

    // Must come before the parent closes the write end and reaps the child, or the child might be
    // missing from the list.
    const std::vector<ProcessInfo> processes = getProcessList();
    ::close(pipeFds[1]);
    ::waitpid(child, nullptr, 0);

    // A fork without exec runs the same executable, so this name is expected for parent and child
    // alike.
    const PathString exeName = getItemName(getProcessPath());
    EXPECT_FALSE(exeName.empty());
    EXPECT_NE(std::find(processes.begin(), processes.end(), ProcessInfo{static_cast<uint32_t>(::getpid()), static_cast<uint32_t>(::getppid()), exeName}),
              processes.end());
    // The child's parent id must be this process, which shows that the ids are not mixed up.
    EXPECT_NE(std::find(processes.begin(), processes.end(), ProcessInfo{static_cast<uint32_t>(child), static_cast<uint32_t>(::getpid()), exeName}),
              processes.end());
}

// The one process's answer agrees with the whole list: a process that runs, one reaped, a thread.
TEST(ProcessList, runningIsWhatTheListHolds)
{
    // Takes a new list for each question, as processes come and go between the checks.
    const auto listed = [](uint32_t processId) {
        const std::vector<ProcessInfo> processes = getProcessList();
        return std::any_of(processes.begin(), processes.end(), [&](const ProcessInfo& info) { return info.processId == processId; });
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    // Once it is reaped, the child has left the process table; until then it would remain there as
    // a zombie.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);

    // 0 means that the thread has not stored its id yet, which works because no Linux thread has
    // the id 0.
    std::atomic<uint32_t> threadId = 0;
    std::mutex mutex;
    // Locked before the thread starts, so the thread cannot get past its lock and end while its id
    // is being checked.
    mutex.lock();
    std::thread thread([&] {
        threadId = static_cast<uint32_t>(::gettid());
        const std::lock_guard wait(mutex); // until the checks are done
    });
    while (threadId == 0)
        std::this_thread::yield();

    // The thread's id is the tricky one: Linux lets /proc/<id> be opened for it although a listing
    // of /proc leaves it out, so the mere existence of that path does not prove a process.
    for (const uint32_t processId : {static_cast<uint32_t>(::getpid()), static_cast<uint32_t>(::getppid()), static_cast<uint32_t>(child), threadId.load(), 0u})
        EXPECT_EQ(isProcessRunning(processId), listed(processId)) << processId;
    EXPECT_TRUE(isProcessRunning(static_cast<uint32_t>(::getpid())));
    EXPECT_FALSE(isProcessRunning(threadId));
    // Has to come before the join, as the thread is waiting for this mutex and join would never
    // return.
    mutex.unlock();
    thread.join();
}

TEST(ProcessList, nameOfAProcessWhoseExecutableIsHiddenComesFromTheKernel)
{
    // As nobody, the executable links of root's processes cannot be read; their names still show.
    EXPECT_CHILD_PASSES(test::runAsNobody([]() -> std::string
    {
        // The returned text describes the failure, and an empty one means that process 1 was found
        // with a name.
        for (const ProcessInfo& info : getProcessList())
            if (info.processId == 1)
                return info.exeName.empty() ? "process 1 has no name" : "";
        return "process 1 is missing";
    }));
}

TEST(UserAndComputer, namesComeFromTheSystem)
{
    // Elevated means an effective user id of 0, whoever the real user is.
    EXPECT_EQ(queryProcessElevation(), ::geteuid() == 0);
    if (::geteuid() == 0)
    {
        EXPECT_EQ(getUserName(), L"root");
    }

    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    EXPECT_EQ(getComputerName(), utfConvert<std::wstring>(std::string(names.nodename)));

    // /proc/self/exe is a symbolic link, so canonical resolves it to the path that the function
    // must report.
    EXPECT_EQ(getProcessPath(), PathString(std::filesystem::canonical("/proc/self/exe").string()));
}

TEST(UserAndComputer, userWithoutAnEntryIsNamedByItsId)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing the user needs root";
    // 65534 is expected to have the name "nobody" in the password database and 54321 to have no
    // entry, so the second one falls back to its digits.
    for (const uid_t uid : {uid_t(65534), uid_t(54321)})
    {
        const auto child = test::runInChild([&]
        {
            // Real, effective and saved id are all changed, after which the process cannot become
            // root again. That is why it happens in a child, where exit code 2 marks a failed
            // change.
            if (::setresuid(uid, uid, uid) != 0)
                return 2;
            std::printf("%s", utfConvert<std::string>(getUserName()).c_str());
            return 0;
        });
        EXPECT_EQ(child.exitCode, 0);
        EXPECT_EQ(child.output, uid == 65534 ? "nobody" : "54321");
    }
}

TEST(OsDescription, namesTheDistribution)
{
    const OsRelease release = getOsRelease();
    const std::wstring description = getOsDescription();
    if (!release.prettyName.empty())
    {
        EXPECT_EQ(description, utfConvert<std::wstring>(release.prettyName));
    }
    // Holds even if the release data has no pretty name: some other description must then take its
    // place.
    EXPECT_FALSE(description.empty());
}

namespace
{
using test::XdgEnvironment;

PathString path(const std::string& text)
{
    return PathString(text);
}
}

TEST_F(XdgEnvironment, defaultsLieBelowTheHomeFolder)
{
    EXPECT_EQ(getKnownFolderPath(KnownFolder::home), path(home()));
    EXPECT_EQ(getKnownFolderPath(KnownFolder::config), path(home() + "/.config"));
    EXPECT_EQ(getKnownFolderPath(KnownFolder::data), path(home() + "/.local/share"));
    EXPECT_EQ(getKnownFolderPath(KnownFolder::cache), path(home() + "/.cache"));
    // Autostart lies below the config folder and applications below the data folder, while
    // desktop, downloads and public lie directly in the home folder.
    EXPECT_EQ(getKnownFolderPath(KnownFolder::autostart), path(home() + "/.config/autostart"));
    EXPECT_EQ(getKnownFolderPath(KnownFolder::applications), path(home() + "/.local/share/applications"));
    EXPECT_EQ(getKnownFolderPath(KnownFolder::desktop), path(home() + "/Desktop"));
    EXPECT_EQ(getKnownFolderPath(KnownFolder::downloads), path(home() + "/Downloads"));
    EXPECT_EQ(getKnownFolderPath(KnownFolder::publicShare), path(home() + "/Public"));
}

TEST_F(XdgEnvironment, settingsFileComesBeforeVariablesBeforeDefaults)
{
    env_.set("XDG_DATA_HOME", "relative/data"); // ignored: not absolute
    env_.set("XDG_MUSIC_DIR", "/srv/music");
    // Set here and in the settings file below, so the result shows which of the two wins.
    env_.set("XDG_PICTURES_DIR", "/srv/pictures");
    const std::string config = writeUserDirsFile("# written by xdg-user-dirs-update\n"
                                                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                "XDG_DOCUMENTS_DIR=\"/data/Dokumente/\"\n"
                                                "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                                "XDG_VIDEOS_DIR=\"$HOME\"\n");

    // The helper returns the config folder that it wrote the file into, and the lookup has to
    // arrive at the same one.
    EXPECT_EQ(getKnownFolderPath(KnownFolder::config), path(config));
    EXPECT_EQ(getKnownFolderPath(KnownFolder::data), path(home() + "/.local/share"));
    EXPECT_EQ(getKnownFolderPath(KnownFolder::desktop), path(home() + "/Schreibtisch"));
    // The slash at the end of the entry is dropped.
    EXPECT_EQ(getKnownFolderPath(KnownFolder::documents), path("/data/Dokumente"));
    // The file's entry wins over /srv/pictures from the variable. Music, next, is only in a
    // variable and is taken from there, and templates is in neither and gets its default.
    EXPECT_EQ(getKnownFolderPath(KnownFolder::pictures), path(home() + "/Bilder"));
    EXPECT_EQ(getKnownFolderPath(KnownFolder::music), path("/srv/music"));
    EXPECT_EQ(getKnownFolderPath(KnownFolder::videos), path(home())); // disabled
    EXPECT_EQ(getKnownFolderPath(KnownFolder::templates), path(home() + "/Templates"));
}

TEST_F(XdgEnvironment, homeFolderComesFromThePasswordDatabaseWithoutHome)
{
    env_.set("HOME", std::nullopt);
    // Only checked for not being empty, since the path depends on the account that runs the test.
    const auto child = test::runInChild([] { return getKnownFolderPath(KnownFolder::home).empty() ? 1 : 0; });
    EXPECT_EQ(child.exitCode, 0);
}

TEST(UserDirsFile, linesAreReadAsXdgUserDirsWritesThem)
{
    // Passed in as a parameter, so the parser can be tested without touching the environment or a
    // real home folder.
    const PathString home("/home/anna");
    // A line counts only if the name matches in full, '=' follows without a blank, and the value
    // is in closed double quotes and starts with / or with $HOME as a whole word. Hence $HOMEX and
    // XDG_MUSIC_DIRS are ignored. Blanks around the line are allowed, \" stands for a quote, and a
    // final slash is dropped. If a name occurs twice, the later line wins.
    const struct
    {
        const char* content;
        // Empty means that no usable line was found.
        const char* expected;
    } cases[] = {
        {"XDG_MUSIC_DIR=\"$HOME/Musik\"", "/home/anna/Musik"},
        {"  XDG_MUSIC_DIR=\"$HOME/Musik\"  ", "/home/anna/Musik"},
        {"XDG_MUSIC_DIR = \"$HOME/Musik\"", ""},
        {"XDG_MUSIC_DIR=\"/mnt/music\"\n", "/mnt/music"},
        {"XDG_MUSIC_DIR=\"$HOME/\"", "/home/anna"},
        {"XDG_MUSIC_DIR=\"$HOME\"", "/home/anna"},
        {"XDG_MUSIC_DIR=\"$HOME/My \\\"Music\\\"\"", "/home/anna/My \"Music\""},
        {"XDG_MUSIC_DIR=\"$HOME/a\"\nXDG_MUSIC_DIR=\"$HOME/b\"", "/home/anna/b"},
        {"XDG_MUSIC_DIR=\"$HOMEX/a\"", ""},
        {"XDG_MUSIC_DIR=\"relative\"", ""},
        {"XDG_MUSIC_DIR=$HOME/unquoted", ""},
        {"XDG_MUSIC_DIR=\"$HOME/unterminated", ""},
        {"# XDG_MUSIC_DIR=\"$HOME/comment\"", ""},
        {"XDG_MUSIC_DIRS=\"$HOME/other\"", ""},
        {"XDG_VIDEOS_DIR=\"$HOME/Videos\"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(impl::parseUserDirsFile(c.content, "XDG_MUSIC_DIR", home), PathString(c.expected)) << c.content;
}
