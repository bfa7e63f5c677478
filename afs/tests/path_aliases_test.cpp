/*
 * Checks the other phrases under which a folder path can be written: by volume label, environment
 * variable or special folder. Label forms come from a fixed table of volumes, and the fixture
 * removes the relevant variables so that each case sets its own. Exact lists leave out the
 * special-folder forms, which have a test of their own. The aliases are also fed back into
 * resolvePathPhrase, which must return the original path.
 */
#include "afs/path_aliases.h"

#include "afs/path_macros.h"
#include "afs/resolve_path.h"
#include "afs/tests/fake_volumes.h"
#include "kiv/folder_macros.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/unicode_compare.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mrq
{
namespace
{
using kiv::PathString;
using test::FakeVolumes;

// Only "root" and "BACKUP" are usable labels. The others are twins that differ in letter case
// alone, an empty label, and two labels that contain a separator.
const FakeVolumes volumes({
    {"/", "root", 1},
    {"/mnt/backup", "BACKUP", 2},
    {"/mnt/twin1", "Twin", 3},
    {"/mnt/twin2", "TWIN", 4},
    {"/mnt/nas", "", 5},
    {"/mnt/odd", "a/b", 6},
    {"/mnt/odd2", "a\\b", 7},
});

// A clean environment: only the variables that a case sets.
class PathAliases : public testing::Test
{
protected:
    void SetUp() override
    {
        // Variables of the machine that runs the test would otherwise add aliases to the exact
        // lists below.
        for (const char* name : {"HOME", "TMPDIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME"})
            env_.set(name, std::nullopt);
    }

    // The aliases without the special-folder forms, which depend on the machine's folders, checked
    // to be in natural order and then sorted bytewise, so that cases need not spell out the locale's
    // order of punctuation.
    static std::vector<PathString> aliasesWithoutCsidl(const PathString& path)
    {
        std::vector<PathString> aliases = getFolderPathAliases(path, volumes);
        // The order has to be checked here, on the full list, before the bytewise sort replaces
        // it. Neighbours that compare equal would fail the check only if they compared in
        // descending order.
        EXPECT_TRUE(std::is_sorted(aliases.begin(), aliases.end(), [](const PathString& lhs, const PathString& rhs)
                                   { return kiv::compareNatural(lhs.view(), rhs.view()) < 0; }));
        std::erase_if(aliases, [](const PathString& a) { return a.view().starts_with("%csidl_"); });
        std::sort(aliases.begin(), aliases.end());
        return aliases;
    }

    // The test framework builds a new fixture for each test, so no case inherits the variables of
    // another.
    kiv::test::ScopedEnv env_;
};

TEST_F(PathAliases, LabelAndEnvironmentForms)
{
    env_.set("HOME", "/mnt/backup/me");
    env_.set("XDG_CONFIG_HOME", "/mnt/backup/me/.config/");
    env_.set("TMPDIR", "/");
    // The slash at the end of XDG_CONFIG_HOME is not doubled in the alias. TMPDIR is "/" and holds
    // every path, yet gives no form. There is no "[root]" form either, because the deeper mount
    // owns the path.
    EXPECT_EQ(aliasesWithoutCsidl("/mnt/backup/me/.config/tool"),
              (std::vector<PathString>{"%HOME%/.config/tool", "%XDG_CONFIG_HOME%/tool", "/mnt/backup/me/.config/tool",
                                       "[BACKUP]/me/.config/tool"}));
    EXPECT_EQ(aliasesWithoutCsidl("/mnt/backup"), (std::vector<PathString>{"/mnt/backup", "[BACKUP]"}));
    // Mount points match by whole components: "backupx" is not below "/mnt/backup", so the path
    // belongs to the root volume.
    EXPECT_EQ(aliasesWithoutCsidl("/mnt/backupx/a"), (std::vector<PathString>{"/mnt/backupx/a", "[root]/mnt/backupx/a"}));
    // The same holds for variables: "mex" only begins like the "me" of HOME, so there is no %HOME%
    // form.
    EXPECT_EQ(aliasesWithoutCsidl("/mnt/backup/mex"), (std::vector<PathString>{"/mnt/backup/mex", "[BACKUP]/mex"}));
}

TEST_F(PathAliases, NoLabelFormWhereTheLabelWouldNotResolve)
{
    for (const char* path : {"/mnt/twin1/x", "/mnt/nas/x", "/mnt/odd/x", "/mnt/odd2/x"})
        EXPECT_EQ(aliasesWithoutCsidl(path), std::vector<PathString>{PathString(path)}) << path;
}

TEST_F(PathAliases, EveryAliasResolvesToThePath)
{
    env_.set("HOME", "/mnt/backup/me");
    // names may end with any white space that the resolution trims, not just a blank
    for (const char* path : {"/mnt/backup/me/Music", "/mnt/backup/me/Games ", "/etc", "/mnt/backup/me/Tab\t", "/mnt/backup/Line\n", "/\r\v\f",
                             "/mnt/backup/a\\b"}) // a backslash in a name below a label stays part of the name
        for (const PathString& alias : getFolderPathAliases(path, volumes))
            EXPECT_EQ(resolvePathPhrase(alias, volumes), path) << alias.view();
}

TEST_F(PathAliases, TrailingBlankIsProtected)
{
    // Resolution trims white space at the end of a phrase. The added slash shields the blank and
    // is itself dropped when the path is resolved.
    EXPECT_EQ(aliasesWithoutCsidl("/mnt/backup/Games "), (std::vector<PathString>{"/mnt/backup/Games /", "[BACKUP]/Games /"}));
    EXPECT_EQ(protectTrailingSpace("/data"), "/data");
    EXPECT_EQ(protectTrailingSpace("/data\t"), "/data\t/");
    // A slash added to an empty path would turn it into the root folder.
    EXPECT_EQ(protectTrailingSpace(""), "");
}

TEST_F(PathAliases, SpecialFolderForms)
{
    const std::shared_ptr<const kiv::CsidlFolderMap> folders = kiv::getCsidlFolderPaths();
    ASSERT_TRUE(folders);
    const auto desktop = folders->find("csidl_Desktop");
    if (desktop == folders->end())
        GTEST_SKIP() << "no desktop folder in this environment";
    // Only the presence of one alias is checked, since the rest of the list depends on the
    // machine.
    const std::vector<PathString> aliases = getFolderPathAliases(desktop->second + "/Notes", volumes);
    EXPECT_NE(std::find(aliases.begin(), aliases.end(), PathString("%csidl_Desktop%/Notes")), aliases.end());
}

TEST_F(PathAliases, PathsWithoutForms)
{
    // The empty path yields a list with itself as the one entry, not an empty list.
    EXPECT_EQ(getFolderPathAliases("", volumes), std::vector<PathString>{""});
    // A path in the unresolved folder gets no "[root]" form, although "/" is a labelled mount.
    EXPECT_EQ(aliasesWithoutCsidl("/proc/unresolved/c:\\x"), std::vector<PathString>{"/proc/unresolved/c:\\x"});

}
}
}
