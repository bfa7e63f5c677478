// ctest-labels: tsan
#include "kiv/folder_macros.h"

#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/xdg_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

using namespace kiv;

namespace
{
using test::XdgEnvironment;

// Copies the hash table into an ordered map of plain strings, for comparison with a literal. The
// keys keep their exact spelling, so a macro name in the wrong case fails the comparison although
// a lookup in the table itself would accept it.
std::map<std::string, std::string> sorted(const CsidlFolderMap& table)
{
    std::map<std::string, std::string> entries;
    for (const auto& [name, path] : table)
        entries.emplace(std::string(name.view()), std::string(path.view()));
    return entries;
}

// Reports, from the very end of the process (its static objects are destroyed after every
// holder's exit function), whether the table is still handed out.
struct AfterExitProbe
{
    // Off by default, so processes that do not ask for the report print nothing at exit.
    bool report = false;
    ~AfterExitProbe()
    {
        if (report)
            std::printf("%s", getCsidlFolderPaths() ? "table" : "null");
    }
};
// With this priority the object is constructed before ordinary static ones; destruction runs in
// reverse, so its destructor comes after theirs.
AfterExitProbe afterExitProbe __attribute__((init_priority(101)));
}

TEST_F(XdgEnvironment, macrosNameTheXdgFolders)
{
    env_.set("XDG_DATA_HOME", root_ / "data");
    env_.set("XDG_MUSIC_DIR", "/srv/music");
    // Pictures, Templates and Downloads are left out on purpose: the expected table shows their
    // default folders below the home folder.
    const std::string config = writeUserDirsFile("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                 "XDG_DOCUMENTS_DIR=\"/data/Dokumente\"\n"
                                                 "XDG_VIDEOS_DIR=\"$HOME/\"\n" // disabled: no macro
                                                 "XDG_PUBLICSHARE_DIR=\"$HOME/Public\"\n");

    // Public is set in the file but has no entry here, since no macro is expected for it. Music
    // comes from the environment variable.
    const std::map<std::string, std::string> expected = {
        {"csidl_Desktop", home() + "/Schreibtisch"},
        {"csidl_Documents", "/data/Dokumente"},
        {"csidl_Pictures", home() + "/Pictures"},
        {"csidl_Music", "/srv/music"},
        {"csidl_StartMenu", root_ / "data/applications"},
        {"csidl_Programs", root_ / "data/applications"},
        {"csidl_Startup", config + "/autostart"},
        {"csidl_Templates", home() + "/Templates"},
        {"csidl_Downloads", home() + "/Downloads"},
    };
    const CsidlFolderMap table = getCsidlFolderMacros();
    EXPECT_EQ(sorted(table), expected);
    EXPECT_EQ(table.max_load_factor(), 1.0f);
}

TEST_F(XdgEnvironment, withoutAnyHomeThereAreNoMacros)
{
    // Takes away the first source of a home folder; the change of user in the child takes away the
    // second, the password entry.
    env_.set("HOME", std::nullopt);
    const auto child = test::runInChild([]
    {
        // A user whose password entry has no absolute home folder.
        if (::setresuid(54321, 54321, 54321) != 0)
            return 2;
        return getCsidlFolderMacros().empty() ? 0 : 1;
    });
    // Exit code 2 says the user could not be changed, which is no verdict on the macros.
    if (child.exitCode == 2)
        GTEST_SKIP() << "changing the user needs root";
    EXPECT_EQ(child.exitCode, 0);
}

TEST(FolderMacros, namesMatchWithoutAsciiCase)
{
    CsidlFolderMap table;
    table.emplace(PathString("csidl_Desktop"), PathString("/home/anna/Desktop"));
    for (const char* name : {"csidl_Desktop", "CSIDL_DESKTOP", "Csidl_Desktop", "csidl_desktop"})
    {
        const auto it = table.find(PathString(name));
        ASSERT_NE(it, table.end()) << name;
        EXPECT_EQ(it->second, PathString("/home/anna/Desktop"));
    }
    // One character more or less must not match: the comparison covers the full length.
    EXPECT_EQ(table.find(PathString("csidl_Desktop2")), table.end());
    EXPECT_EQ(table.find(PathString("csidl_Deskto")), table.end());

    // FNV-1a, 64 bits, of "abc"
    EXPECT_EQ(StringHashAsciiNoCase()(PathString("ABC")), static_cast<size_t>(0xe71fa2190541574bULL));
    // The hash has to fold case just as the comparison does, or equal names could land in
    // different buckets and the lookup would miss them.
    EXPECT_EQ(StringHashAsciiNoCase()(PathString("abc")), static_cast<size_t>(0xe71fa2190541574bULL));
    // These are the UTF-8 forms of Ä and ä. Their second bytes differ by 0x20, like an ASCII
    // letter pair, so a folding that ignores the ASCII range would wrongly match them.
    EXPECT_FALSE(StringEqualAsciiNoCase()(PathString("\xC3\x84"), PathString("\xC3\xA4"))); // only ASCII folds
}

TEST(FolderMacros, concurrentFirstCallsShareOneTable)
{
    // In a child: the first call of the process is what counts.
    const auto child = test::runInChild([]
    {
        // Sized in advance: each thread writes to its own element, and the references stay valid
        // because the vector does not grow.
        std::vector<std::shared_ptr<const CsidlFolderMap>> tables(8);
        std::vector<std::thread> threads;
        for (auto& table : tables)
            threads.emplace_back([&table] { table = getCsidlFolderPaths(); });
        for (std::thread& thread : threads)
            thread.join();
        const bool allSame = std::all_of(tables.begin(), tables.end(), [&](const auto& table) { return table == tables[0]; });
        // Equal pointers mean one shared object, not merely equal content. The first is also
        // tested for null, since eight null pointers would be equal as well.
        return tables[0] && allSame && getCsidlFolderPaths() == tables[0] ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0);
}

TEST_F(XdgEnvironment, tableKeepsTheFoldersOfItsFirstCall)
{
    const auto child = test::runInChild([&]
    {
        const std::shared_ptr<const CsidlFolderMap> first = getCsidlFolderPaths();
        ::setenv("XDG_DESKTOP_DIR", "/elsewhere", 1);
        // The variable has changed in between, yet the same object must come back: the environment
        // is not read again.
        const std::shared_ptr<const CsidlFolderMap> second = getCsidlFolderPaths();
        if (!first || second != first)
            return 1;
        const auto it = first->find(PathString("CSIDL_DESKTOP"));
        if (it == first->end() || it->second != PathString(home() + "/Desktop"))
            return 2;
        // Set in the child alone, so its exit prints the report that the parent compares below.
        afterExitProbe.report = true;
        return 0;
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, "null"); // after the holder's exit function nothing is handed out
}
