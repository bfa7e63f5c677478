#include "mirrorwright/command_line.h"

#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mrq;
using kiv::test::native;

TEST(CommandLine, HelpArguments)
{
    for (const char* help : {"-h", "/?", "--help", "/HELP", "-H", "//h", "-?"})
        EXPECT_TRUE(isHelpArgument(help)) << help;
    for (const char* other : {"help", "h", "?", "-helpme", "-", "/", "-hh", "-help ", "/x"})
        EXPECT_FALSE(isHelpArgument(other)) << other;
}

TEST(CommandLine, SendToItemsBecomeOnePairOfFolders)
{
    const kiv::test::TempFolder tmp;
    std::filesystem::create_directories(tmp / "a b/sub");
    kiv::test::writeFile(tmp / "a b/file.txt", "");

    const struct
    {
        std::vector<std::string> items;
        std::string left, right;
    } cases[] = {
        {{tmp / "a b/file.txt"}, tmp / "a b", ""},
        {{"file://" + tmp.path() + "/a%20b/file.txt", tmp / "a b/sub"}, tmp / "a b", tmp / "a b/sub"},
        {{"file://localhost" + tmp.path() + "/a%20b/sub"}, tmp / "a b/sub", ""},
        {{tmp / "a b/file.txt", tmp / "a b"}, tmp / "a b", ""}, // the same folder twice: the right side stays empty
        {{tmp / "missing", tmp / "a b/sub", tmp / "ignored"}, tmp / "missing", tmp / "a b/sub"},
    };
    for (const auto& c : cases)
    {
        std::vector<kiv::PathString> arguments{native("-sendto")};
        for (const std::string& item : c.items)
            arguments.push_back(native(item));
        arguments.push_back(native("-edit")); // a switch ends the list
        const CommandLine cmdLine = readCommandLine(arguments);
        ASSERT_EQ(cmdLine.folderPairs.size(), 1u) << c.items[0];
        EXPECT_EQ(cmdLine.folderPairs[0].first, native(c.left)) << c.items[0];
        EXPECT_EQ(cmdLine.folderPairs[0].second, native(c.right)) << c.items[0];
        EXPECT_TRUE(cmdLine.editOnly);
    }
}

TEST(CommandLine, FolderPairsReplaceTheJobsFolders)
{
    MainConfiguration cfg;
    cfg.firstPair.folderPhraseLeft = native("/old/l");
    cfg.additionalPairs.resize(2);
    replaceDirectories(cfg, {{native("/a"), native("/b")}, {native("sftp://host/c"), native("")}}, 1);
    EXPECT_EQ(cfg.firstPair.folderPhraseLeft, native("/a"));
    EXPECT_EQ(cfg.firstPair.folderPhraseRight, native("/b"));
    ASSERT_EQ(cfg.additionalPairs.size(), 1u);
    EXPECT_EQ(cfg.additionalPairs[0].folderPhraseLeft, native("sftp://host/c"));

    MainConfiguration untouched = cfg;
    replaceDirectories(untouched, {}, 2); // no pairs: nothing to check, nothing changes
    EXPECT_EQ(untouched.firstPair, cfg.firstPair);

    cfg.additionalPairs[0].localSyncSettings = SyncSettings();
    EXPECT_EQ(kiv::test::fileErrorText([&] { replaceDirectories(cfg, {{native("/x"), native("/y")}}, 1); }),
              "The config file must not contain settings at directory pair level when directories are set via command line.");
}
