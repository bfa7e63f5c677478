/*
 * Checks the decisions around opening and saving configuration files: which kind a path is, which
 * file a save goes to, what the file dialogs propose and filter, and what happens to unsaved
 * changes. The rules take paths and flags and return values, so the cases are tables that need
 * neither files nor a window. The extension links them: it decides the kind on opening and is
 * supplied on saving.
 */
#include "ui/view/config_file_rules.h"

#include <gtest/gtest.h>

using namespace mrq;
using kiv::PathString;

namespace
{
TEST(ConfigFileRules, kindFollowsTheExtensionInAnyCase)
{
    // Only the end of the last path component counts: an extension on a folder, or one followed by
    // .bak, gives other, as does an empty path.
    const struct
    {
        const char* path;
        ConfigFileKind kind;
    } cases[] = {
        {"/jobs/a.mwr_gui", ConfigFileKind::gui},     {"/jobs/a.MWR_GUI", ConfigFileKind::gui},
        {"/jobs/x.MWR_BATCH", ConfigFileKind::batch}, {"/jobs/x.Mwr_Batch", ConfigFileKind::batch},
        {"/a.mwr_gui/f", ConfigFileKind::other},      {"/jobs/a.mwr_gui.bak", ConfigFileKind::other},
        {"/jobs/a.xml", ConfigFileKind::other},       {"", ConfigFileKind::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getConfigFileKind(PathString(c.path)), c.kind) << c.path;
}

TEST(ConfigFileRules, onlyOneFileOtherThanTheLastSessionIsSavedInPlace)
{
    const PathString lastRun("/cfg/LastRun.mwr_gui");
    const PathString job("/jobs/a.mwr_gui");
    // A file is returned only when it is the sole active one. With none or several there is no
    // single target to save to.
    EXPECT_EQ(getSingleActiveFile({job}, lastRun), job);
    EXPECT_EQ(getSingleActiveFile({}, lastRun), std::nullopt);
    EXPECT_EQ(getSingleActiveFile({job, PathString("/jobs/b.mwr_gui")}, lastRun), std::nullopt);
    // The last session's file does not count even when it is the only active one.
    EXPECT_EQ(getSingleActiveFile({lastRun}, lastRun), std::nullopt);
    // Linux names differ by case: another file.
    EXPECT_EQ(getSingleActiveFile({PathString("/cfg/lastrun.mwr_gui")}, lastRun), PathString("/cfg/lastrun.mwr_gui"));
}

TEST(ConfigFileRules, saveDialogsProposeTheActiveNameWithTheirExtension)
{
    // With a single active file, its folder and name are proposed and the last selected path is
    // ignored. Without one, the folder comes from the last selected path and the name is a default
    // for the kind. Only the last extension is replaced: Backup.daily.mwr_gui saved as batch
    // becomes Backup.daily.mwr_batch.
    const struct
    {
        std::optional<const char*> singleActive;
        const char* lastSelected;
        ConfigFileKind kind;
        // No value means that no folder is proposed, as when there is neither an active file nor a
        // last selected one.
        std::optional<const char*> folder;
        const char* fileName;
    } cases[] = {
        {"/jobs/Backup.mwr_batch", "/other/x.mwr_gui", ConfigFileKind::gui, "/jobs", "Backup.mwr_gui"},
        {"/jobs/Backup.daily.mwr_gui", "", ConfigFileKind::batch, "/jobs", "Backup.daily.mwr_batch"},
        {"/jobs/Backup", "", ConfigFileKind::gui, "/jobs", "Backup.mwr_gui"},
        {std::nullopt, "/last/x.mwr_gui", ConfigFileKind::gui, "/last", "SyncSettings.mwr_gui"},
        {std::nullopt, "/last/x.mwr_gui", ConfigFileKind::batch, "/last", "BatchRun.mwr_batch"},
        {std::nullopt, "", ConfigFileKind::gui, std::nullopt, "SyncSettings.mwr_gui"},
    };
    for (const auto& c : cases)
    {
        const std::optional<PathString> single = c.singleActive ? std::optional(PathString(*c.singleActive)) : std::nullopt;
        const SaveDialogStart start = getSaveDialogStart(single, PathString(c.lastSelected), c.kind);
        EXPECT_EQ(start.folder, c.folder ? std::optional(PathString(*c.folder)) : std::nullopt) << c.fileName;
        EXPECT_EQ(start.fileName, PathString(c.fileName));
    }
}

TEST(ConfigFileRules, theExtensionIsAppendedUnlessPresentInAnyCase)
{
    // Unlike the proposed name above, a chosen name keeps whatever extension it has: New.mwr_gui
    // saved as batch becomes New.mwr_gui.mwr_batch. An extension that already fits is left in the
    // user's capitals.
    const struct
    {
        const char* chosen;
        ConfigFileKind kind;
        const char* target;
    } cases[] = {
        {"/jobs/New", ConfigFileKind::gui, "/jobs/New.mwr_gui"},
        {"/jobs/New.MWR_GUI", ConfigFileKind::gui, "/jobs/New.MWR_GUI"},
        {"/jobs/New.mwr_gui", ConfigFileKind::gui, "/jobs/New.mwr_gui"},
        {"/jobs/New.mwr_gui", ConfigFileKind::batch, "/jobs/New.mwr_gui.mwr_batch"},
        {"/jobs/Job.Mwr_Batch", ConfigFileKind::batch, "/jobs/Job.Mwr_Batch"},
        {"/jobs/a.txt", ConfigFileKind::batch, "/jobs/a.txt.mwr_batch"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(completeSaveTarget(PathString(c.chosen), c.kind), PathString(c.target)) << c.chosen;
}

TEST(ConfigFileRules, fileTypesMatchCapitalsToo)
{
    // Descriptions and patterns alternate, separated by bars. Each letter of a pattern is a set of
    // both cases, so a.MWR_GUI is listed even where matching is case-sensitive. The last pattern
    // is a lone star because *.* would miss names without a dot.
    EXPECT_EQ(getOpenDialogFileTypes(), L"Mirrorwright (*.mwr_gui; *.mwr_batch)|*.[mM][wW][rR]_[gG][uU][iI];*.[mM][wW][rR]_[bB][aA][tT][cC][hH]"
                                        L"|All files (*.*)|*");
    EXPECT_EQ(getSaveDialogFileTypes(ConfigFileKind::gui), L"Mirrorwright (*.mwr_gui)|*.[mM][wW][rR]_[gG][uU][iI]|All files (*.*)|*");
    EXPECT_EQ(getSaveDialogFileTypes(ConfigFileKind::batch),
              L"Mirrorwright batch (*.mwr_batch)|*.[mM][wW][rR]_[bB][aA][tT][cC][hH]|All files (*.*)|*");
    EXPECT_EQ(getOpenDialogFolder(PathString("/last/x.mwr_gui")), PathString("/last"));
    EXPECT_EQ(getOpenDialogFolder(PathString("")), std::nullopt);
}

TEST(ConfigFileRules, unexpectedExtensionNamesTheFileAndWhatIsExpected)
{
    // The extension is quoted without its dot.
    EXPECT_EQ(getUnexpectedExtensionText(PathString("/j/a.txt")),
              L"Cannot open file \"/j/a.txt\".\n\nUnexpected file extension: \"txt\"\nExpected: mwr_gui, mwr_batch");
    // The dot in the folder j.d does not start an extension, so the quoted extension is empty.
    EXPECT_EQ(getUnexpectedExtensionText(PathString("/j.d/job")),
              L"Cannot open file \"/j.d/job\".\n\nUnexpected file extension: \"\"\nExpected: mwr_gui, mwr_batch");
}

TEST(ConfigFileRules, onlyChangesToASingleFileAreAskedAbout)
{
    // The question is asked only when all three flags are true. Changes without confirmation, or
    // without a single file to save to, untie the file instead; with nothing changed the other two
    // flags do not matter.
    const struct
    {
        bool changed;
        bool confirm;
        bool single;
        UnsavedChangesStep step;
    } cases[] = {
        {false, true, true, UnsavedChangesStep::goOn},       {false, false, false, UnsavedChangesStep::goOn},
        {true, true, true, UnsavedChangesStep::askToSave},   {true, false, true, UnsavedChangesStep::untieFile},
        {true, true, false, UnsavedChangesStep::untieFile},  {true, false, false, UnsavedChangesStep::untieFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getUnsavedChangesStep(c.changed, c.confirm, c.single), c.step) << c.changed << c.confirm << c.single;
    // The question shows the file name with its extension but without its folder.
    EXPECT_EQ(getSaveChangesQuestion(PathString("/jobs/My job.mwr_gui")), L"Do you want to save changes to \"My job.mwr_gui\"?");
}
}
