// External applications on selected items: macro values per side, command lines per item with POSIX
// quoting (run for real, so that hostile names show they arrive as they are and run nothing), the
// default entries, the question before many items, the waits, and the item the file manager shows.
#include "ui/view/external_app_commands.h"

#include "afs/device_factory.h"
#include "afs/tests/mem_fs_testutil.h"
#include "base/tests/model_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mrq;
using mrq::test::fileAttr;

namespace
{
struct Fixture
{
    kiv::test::TempFolder tmp;
    std::shared_ptr<BaseFolderPair> base;

    Fixture()
    {
        std::filesystem::create_directories(tmp / "L");
        base = test::makeFolderPair(createLocalPath(PathString(tmp / "L")), test::MemFs::makeRoot("right"));
    }
    std::string left(const std::string& rel) const { return tmp / ("L/" + rel); }
};

PathString P(const std::string& text) { return PathString(text.c_str(), text.size()); }

const TempCopyLookup noCopies = [](const FileDescriptor&) { return PathString(); };
}

TEST(ExternalAppCommands, macroValuesOfBothSides)
{
    Fixture f;
    FolderPair& sub = f.base->addFolder(P("sub"), {}, P("sub"), {});
    FilePair& file = sub.addFile(P("a b.txt"), fileAttr(1, 2), P("a b.txt"), fileAttr(1, 2));
    FolderPair& remoteOnly = f.base->addFolderRightOnly(P("r"), {});

    const std::vector<ItemPathInfo> fromLeft = getItemPathInfo({&file}, SelectSide::left, noCopies);
    ASSERT_EQ(fromLeft.size(), 1u);
    EXPECT_EQ(fromLeft[0].itemPath, P(f.left("sub/a b.txt")));
    EXPECT_EQ(fromLeft[0].itemPath2, P("mem:right/sub/a b.txt"));
    EXPECT_EQ(fromLeft[0].itemName, P("a b.txt"));
    EXPECT_EQ(fromLeft[0].parentPath, P(f.left("sub")));
    EXPECT_EQ(fromLeft[0].parentPath2, P("mem:right/sub"));
    EXPECT_EQ(fromLeft[0].localPath, P(f.left("sub/a b.txt")));
    EXPECT_EQ(fromLeft[0].localPath2, P("<Local path not available for mem:right/sub/a b.txt.>")); // no copy made

    // from the right grid the plain macros are the right side's; a temporary copy gives the local path
    const std::vector<ItemPathInfo> fromRight =
        getItemPathInfo({&file, &remoteOnly}, SelectSide::right, [](const FileDescriptor& d) { return d.attr.fileSize == 2 ? P("/tmp/copy") : P(""); });
    ASSERT_EQ(fromRight.size(), 2u);
    EXPECT_EQ(fromRight[0].itemPath, P("mem:right/sub/a b.txt"));
    EXPECT_EQ(fromRight[0].localPath, P("/tmp/copy"));
    EXPECT_EQ(fromRight[0].localPath2, P(f.left("sub/a b.txt")));
    EXPECT_EQ(fromRight[1].localPath, P("<Local path not available for mem:right/r.>")); // a folder on another device
    EXPECT_EQ(fromRight[1].localPath2, P(f.left("r"))); // a local path also where the item is missing

    // a side without a configured folder: empty values, the local path says it is not available
    const std::shared_ptr<BaseFolderPair> halfBase = test::makeBaseFolderPair(CompareVariant::timeAndSize, 2, {}, "left", "");
    FilePair& lonely = halfBase->addFileLeftOnly(P("x"), fileAttr(1, 1));
    const ItemPathInfo half = getItemPathInfo({&lonely}, SelectSide::left, noCopies).at(0);
    EXPECT_EQ(half.itemPath2, P(""));
    EXPECT_EQ(half.itemName2, P(""));
    EXPECT_EQ(half.localPath2, P("<Local path not available for .>"));
}

TEST(ExternalAppCommands, commandLinesPerItem)
{
    const std::vector<ItemPathInfo> records = {{.itemPath = P("/d/a b"), .itemName = P("a b")}, {.itemPath = P("/d/c"), .itemName = P("c")}};
    const struct
    {
        const char* cmdLine;
        std::vector<PathString> lines;
    } cases[] = {
        {"prog %item_path%", {P("prog '/d/a b'"), P("prog /d/c")}},
        {"prog \"%item_path%\"", {P("prog '/d/a b'"), P("prog /d/c")}}, // a quoted macro: the same lines
        {"prog %item_paths%", {P("prog '/d/a b' /d/c")}},                 // the same line for both: run once
        {"prog %item_names% %item_name%", {P("prog 'a b' c 'a b'"), P("prog 'a b' c c")}},
        {"prog --all", {P("prog --all")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getExternalAppCommandLines(P(c.cmdLine), records), c.lines) << c.cmdLine;
    EXPECT_EQ(getExternalAppCommandLines(P("prog %item_path%"), {}), std::vector<PathString>{});
}

TEST(ExternalAppCommands, hostileNamesArriveAsTheyAre)
{
    const kiv::test::TempFolder tmp;
    const std::vector<std::string> names = {"$(touch x)", "`touch y`", "it's \"q\"", "new\nline", "a;touch z", "${HOME}"};
    std::vector<ItemPathInfo> records;
    for (const std::string& name : names)
        records.push_back({.itemName = P(name)});

    const std::vector<PathString> lines = getExternalAppCommandLines(P("cd '" + tmp.path() + "' && printf '[%s]' %item_name% \"%item_name%\""), records);
    ASSERT_EQ(lines.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        const kiv::ShellCommandResult result = kiv::runShellCommand(lines[i], std::nullopt);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output, kiv::utfConvert<std::wstring>("[" + names[i] + "][" + names[i] + "]")) << names[i];
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())); // nothing was run
}

TEST(ExternalAppCommands, defaultsConfirmationAndWaits)
{
    EXPECT_EQ(getExternalAppKind(P("xdg-open %parent_path%")), ExternalAppKind::showInFileManager);
    EXPECT_EQ(getExternalAppKind(P("xdg-open %local_path%")), ExternalAppKind::openWithDefaultApp);
    EXPECT_EQ(getExternalAppKind(P("xdg-open  %local_path%")), ExternalAppKind::command); // exactly the default only
    EXPECT_EQ(getExternalAppKind(P("meld %local_path% %local_path2%")), ExternalAppKind::command);

    EXPECT_TRUE(needsMassInvokeConfirmation(P("prog %item_path%"), 11, true));
    EXPECT_FALSE(needsMassInvokeConfirmation(P("prog %item_path%"), 10, true));
    EXPECT_FALSE(needsMassInvokeConfirmation(P("prog %item_path%"), 11, false));
    EXPECT_FALSE(needsMassInvokeConfirmation(P("prog"), 100, true)); // no macro: never asked
    EXPECT_EQ(getMassInvokeQuestion(P("prog %item_path%"), 11), L"Do you really want to execute the command \"prog %item_path%\" for 11 items?");
    EXPECT_EQ(getMassInvokeQuestion(P("p"), 1), L"Do you really want to execute the command \"p\" for one item?");
    EXPECT_EQ(getMassInvokeQuestion(P("curl -T %item_path% 'ftp://bob:pa/ss w@127.0.0.1/'"), 11),
              L"Do you really want to execute the command \"curl -T %item_path% 'ftp://bob:***@127.0.0.1/'\" for 11 items?");

    EXPECT_EQ(getExternalAppTimeout(1), 1000);
    EXPECT_EQ(getExternalAppTimeout(5), 200);
    EXPECT_EQ(getExternalAppTimeout(10), 100);
    EXPECT_EQ(getExternalAppTimeout(11), std::nullopt);
}

TEST(ExternalAppCommands, aFailedCommandNamesLineExitCodeAndOutput)
{
    const PathString line("false '/d/a b'");
    const kiv::ShellCommandResult result = kiv::runShellCommand(PathString("echo ' oops ' >&2; exit 1"), std::nullopt);
    EXPECT_EQ(getExternalAppFailure(P("false %item_path%"), line, result).toString(),
              L"Command false '/d/a b' failed.\n\nfalse %item_path%: Exit code 1 [oops]");
    EXPECT_EQ(getExternalAppFailure(P("x"), P("x"), {2, L"  "}).toString(), L"Command \"x\" failed.\n\nx: Exit code 2");
}

// The line, the command as configured and the output each hide the password of an address.
TEST(ExternalAppCommands, aFailedCommandShowsNoPassword)
{
    for (const std::string password : {"pa/ss", "my secret", "pa'ss", "p<w>", "p%40ss", "p@ss"})
    {
        const std::string url = "ftp://bob:" + password + "@127.0.0.1:1/x";
        const kiv::ShellCommandResult result{6, kiv::utfConvert<std::wstring>("curl: (7) Failed to connect to " + url)};
        EXPECT_EQ(getExternalAppFailure(P("curl -s " + url + " %item_path%"), P("curl -s " + url + " /d/a"), result).toString(),
                  L"Command \"curl -s ftp://bob:***@127.0.0.1:1/x /d/a\" failed.\n\n"
                  L"curl -s ftp://bob:***@127.0.0.1:1/x %item_path%: Exit code 6 [curl: (7) Failed to connect to ftp://bob:***@127.0.0.1:1/x]")
            << password;
    }
}

TEST(ExternalAppCommands, temporaryCopiesNeeded)
{
    Fixture f;
    FilePair& both = f.base->addFile(P("a"), fileAttr(1, 1), P("a"), fileAttr(1, 1));
    FilePair& leftOnly = f.base->addFileLeftOnly(P("b"), fileAttr(1, 1));
    FolderPair& folder = f.base->addFolder(P("d"), {}, P("d"), {});

    const auto collect = [&](const std::vector<FileSystemObject*>& selection, SelectSide side, const char* cmdLine, bool copied = false)
    {
        std::set<FileDescriptor> workLoad;
        collectNonNativeFiles(selection, side, P(cmdLine), [&](const FileDescriptor&) { return copied; }, workLoad);
        return workLoad.size();
    };
    EXPECT_EQ(collect({&both, &leftOnly, &folder}, SelectSide::right, "x %local_path%"), 1u); // the right file; none missing, no folder
    EXPECT_EQ(collect({&both, &leftOnly}, SelectSide::left, "x %local_paths%"), 0u);          // left side is local
    EXPECT_EQ(collect({&both, &leftOnly}, SelectSide::left, "x %local_path2%"), 1u);
    EXPECT_EQ(collect({&both, &both}, SelectSide::right, "x %local_path% %local_path2%"), 1u); // each once
    EXPECT_EQ(collect({&both}, SelectSide::right, "x %local_path%", true), 0u);               // copied already
    EXPECT_EQ(collect({&both}, SelectSide::right, "x %item_path%"), 0u);
    EXPECT_FALSE(extractFileDescriptor(folder, SelectSide::left));
    EXPECT_FALSE(extractFileDescriptor(leftOnly, SelectSide::right));
}

TEST(ExternalAppCommands, itemForTheFileManager)
{
    Fixture f;
    FolderPair& sub = f.base->addFolder(P("sub"), {}, P("sub"), {});
    FolderPair& deep = sub.addFolderRightOnly(P("deep"), {});
    FilePair& inDeep = deep.addFileRightOnly(P("f"), fileAttr(1, 1));
    FilePair& top = f.base->addFileRightOnly(P("t"), fileAttr(1, 1));
    std::vector<FileSystemObject*> left = {&sub, &deep};
    std::vector<FileSystemObject*> right = {&inDeep};

    EXPECT_EQ(getShowInFileManagerItem(true, left, right)->item, &sub);
    EXPECT_EQ(getShowInFileManagerItem(false, left, right)->item, &inDeep);
    EXPECT_EQ(getShowInFileManagerItem(false, left, {})->side, SelectSide::left);
    EXPECT_FALSE(getShowInFileManagerItem(true, {}, {}));

    EXPECT_FALSE(getFolderToShowForMissingItem(inDeep, SelectSide::right)); // it exists: shown itself
    EXPECT_EQ(AbstractFileSystem::getDisplayPath(*getFolderToShowForMissingItem(inDeep, SelectSide::left)), kiv::utfConvert<std::wstring>(f.left("sub")));
    EXPECT_EQ(AbstractFileSystem::getDisplayPath(*getFolderToShowForMissingItem(deep, SelectSide::left)), kiv::utfConvert<std::wstring>(f.left("sub")));
    EXPECT_EQ(AbstractFileSystem::getDisplayPath(*getFolderToShowForMissingItem(top, SelectSide::left)), kiv::utfConvert<std::wstring>(f.tmp / "L"));
}
