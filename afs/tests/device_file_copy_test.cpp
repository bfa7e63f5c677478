#include "afs/abstract.h"
#include "afs/fail_safe_temp_name.h"
#include "afs/tests/mem_fs_testutil.h"
#include "afs/native/tests/native_paths.h"
#include "kiv/item_name_limit.h"
#include "kiv/tests/long_names_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <regex>

#include <unistd.h>

namespace mrq::test
{
namespace
{
using kiv::test::fileErrorText;

// A second kind of device: copies to it go through streams, moves to it are refused.
class OtherMemFs : public MemFs
{
public:
    explicit OtherMemFs(const std::string& volumeName) : MemFs(volumeName, DeviceKind::mtp) {}
};

std::string makeContent(size_t size)
{
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>('a' + i % 26);
    return content;
}

AFS::StreamAttributes attributesOf(const MemFs& device, const PathString& relPath)
{
    const MemFs::Node node = *device.getNode(relPath);
    return {node.modTime, node.content.size(), node.filePrint};
}
}

TEST(StreamCopy, WritesWholeOutputBlocksFromOneBuffer)
{
    const struct
    {
        size_t inputBlock;
        size_t outputBlock;
        size_t maxRead; // 0: whole blocks
        size_t size;
    } cases[] = {
        {1, 65'536, 0, 200'000},
        {7, 5, 0, 1'000},
        {7, 5, 3, 1'001},
        {5, 7, 0, 36},
        {65'536, 1, 0, 100'000},
        {4096, 4096, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.inputBlock) + " -> " + std::to_string(c.outputBlock));
        MemFsOptions options;
        options.inputBlockSize = c.inputBlock;
        options.outputBlockSize = c.outputBlock;
        options.maxReadPerCall = c.maxRead;
        MemVolume v("blocks", options);
        const std::string content = makeContent(c.size);
        v.device.addFile("source", content, 77);

        int64_t progress = 0;
        const AFS::FileCopyResult result =
            AFS::copyFileViaTemp(v.at("source"), attributesOf(v.device, "source"), v.at("target"), false, false, nullptr,
                                 [&](int64_t delta) { progress += delta; });
        EXPECT_EQ(v.device.getContent("target"), content);
        EXPECT_EQ(result.fileSize, c.size);
        EXPECT_EQ(result.modTime, 77);
        EXPECT_EQ(v.device.getNode("target")->modTime, 77);
        EXPECT_EQ(progress, static_cast<int64_t>(c.size));

        // Every read asks for one input block; every write but the last is one whole output block.
        for (const std::string& line : v.device.getCallLog("tryRead"))
            EXPECT_LE(std::stoul(line.substr(line.rfind(' ') + 1)), c.inputBlock);
        const std::vector<std::string> writes = v.device.getCallLog("tryWrite");
        for (size_t i = 0; i + 1 < writes.size(); ++i)
            EXPECT_EQ(writes[i], "tryWrite target " + std::to_string(c.outputBlock));
        EXPECT_EQ(writes.size(), (c.size + c.outputBlock - 1) / c.outputBlock);
        EXPECT_EQ(v.device.getCallCount("finalize"), 1u); // also for an empty source
    }
}

TEST(StreamCopy, OneBufferOfInputPlusOutputBlockLessOne)
{
    MemFsOptions options;
    options.inputBlockSize = size_t(1) << 40;
    options.outputBlockSize = (size_t(1) << 40) + 1;
    MemVolume v("bigBlocks", options);
    v.device.addFile("source", "abc");
    try
    {
        AFS::copyFileViaTemp(v.at("source"), attributesOf(v.device, "source"), v.at("target"), false, false, nullptr, nullptr);
        FAIL() << "a buffer of 2 TiB";
    }
    catch (const kiv::BadAllocWithSize& e)
    {
        EXPECT_STREQ(e.what(), "Memory allocation failed: 2199023255552 bytes");
    }
    EXPECT_FALSE(v.device.exists("target"));

    // A block size of 0 is a fault of the back end.
    options.outputBlockSize = 0;
    v.device.setOptions(options);
    EXPECT_THROW(AFS::copyFileViaTemp(v.at("source"), attributesOf(v.device, "source"), v.at("target"), false, false, nullptr, nullptr),
                 std::logic_error);
    EXPECT_FALSE(v.device.exists("target"));
}

TEST(StreamCopy, ASourceThatLiesAboutItsSizeLeavesNoTarget)
{
    MemFsOptions options;
    options.attributesFast = false; // the caller's attributes count
    MemVolume v("liar", options);
    v.device.addFile("source", "123456789012");

    EXPECT_EQ(fileErrorText([&] { AFS::copyFileViaTemp(v.at("source"), {0, 10, 0}, v.at("target"), false, false, nullptr, nullptr); }),
              "Cannot read file \"" + v.display("source") + "\".\n\nUnexpected size of data stream: 12\nExpected: 10 [unbufferedStreamCopy]");
    EXPECT_FALSE(v.device.exists("target"));

    EXPECT_EQ(fileErrorText([&] { AFS::copyFileViaTemp(v.at("source"), {0, 14, 0}, v.at("target"), false, true, nullptr, nullptr); }),
              "Cannot read file \"" + v.display("source") + "\".\n\nUnexpected size of data stream: 12\nExpected: 14 [unbufferedStreamCopy]");
    EXPECT_EQ(v.device.listAll(), std::vector<PathString>{"source"}); // no temporary file either
}

TEST(FailSafeCopy, TheOldTargetSurvivesAFailedRename)
{
    MemVolume v("failsafe");
    v.device.addFile("dir/source", "new data");
    v.device.addFile("dir/report.final.txt", "old data");

    std::vector<PathString> opened;
    v.device.setHook([&](const std::string& operation, const AfsPath& afsPath) {
        if (operation == "openOutputStream")
            opened.push_back(afsPath.value);
    });
    v.device.failOn("moveAndRenameItem");
    bool beforeReplace = false;
    const std::string error = fileErrorText([&] {
        AFS::copyFileViaTemp(v.at("dir/source"), attributesOf(v.device, "dir/source"), v.at("dir/report.final.txt"), false, true,
                             [&] { beforeReplace = true; }, nullptr);
    });
    EXPECT_EQ(error.substr(0, 12), "Cannot move ");
    EXPECT_TRUE(beforeReplace);
    EXPECT_EQ(v.device.getContent("dir/report.final.txt"), "old data");
    EXPECT_EQ(v.device.listAll(), (std::vector<PathString>{"dir", "dir/report.final.txt", "dir/source"}));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(std::regex_match(std::string(opened[0].view()), std::regex("dir/report\\.final-[0-9a-f]{4}\\.mwr_tmp"))) << opened[0].c_str();

    // Without the failure the new data replaces the target through the temporary file.
    v.device.clearFailures();
    opened.clear();
    AFS::copyFileViaTemp(v.at("dir/source"), attributesOf(v.device, "dir/source"), v.at("dir/report.final.txt"), false, true,
                         [&] { v.device.remove("dir/report.final.txt"); }, nullptr);
    EXPECT_EQ(v.device.getContent("dir/report.final.txt"), "new data");
    EXPECT_EQ(v.device.listAll(), (std::vector<PathString>{"dir", "dir/report.final.txt", "dir/source"}));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0], "dir/report.final.txt");

    // A failing before-replace function removes the temporary file as well.
    EXPECT_THROW(AFS::copyFileViaTemp(v.at("dir/source"), attributesOf(v.device, "dir/source"), v.at("dir/report.final.txt"), false, true,
                                      [] { throw kiv::FileError(L"versioning failed"); }, nullptr),
                 kiv::FileError);
    EXPECT_EQ(v.device.listAll(), (std::vector<PathString>{"dir", "dir/report.final.txt", "dir/source"}));
}

// A time the device refuses is a warning about the user's file, under the name it has after the copy:
// whether the end learned it at once or only with the move that named the file.
TEST(FailSafeCopy, TimeThatCannotBeSetNamesTheTarget)
{
    for (const bool endsAnsweredLater : {false, true})
    {
        SCOPED_TRACE(endsAnsweredLater);
        MemFsOptions options;
        options.endsAnsweredLater = endsAnsweredLater;
        MemVolume v("timeRefused", options);
        v.device.addFile("source", "data");
        v.device.failOn("setModTime");

        AFS::FileCopyNamedLater copy =
            AFS::copyFileViaTempNamedLater(v.at("source"), attributesOf(v.device, "source"), v.at("a b.txt"), false, true, nullptr, nullptr);
        std::optional<kiv::FileError> errorModTime = std::move(copy.result.errorModTime);
        if (copy.awaitName)
            if (std::optional<kiv::FileError> learned = copy.awaitName())
                errorModTime = std::move(learned);
        ASSERT_TRUE(errorModTime);
        EXPECT_EQ(errorModTime->toString(), L"Cannot write modification time of " + kiv::quotePath(AFS::getDisplayPath(v.at("a b.txt"))) + L".\n\nInjected failure.");
        EXPECT_EQ(v.device.listAll(), (std::vector<PathString>{"a b.txt", "source"}));
    }
}

// Once the old target has given way, the temporary holds the only copy of the data: a stop that comes
// then waits for the rename instead of taking the temporary away with it.
TEST(FailSafeCopy, AStopAfterTheOldTargetWentStillPutsTheNewOneInPlace)
{
    MemVolume v("failsafe-stop");
    v.device.addFile("dir/source", "new data");
    v.device.addFile("dir/target", "old data");

    std::mutex lock;
    std::condition_variable changed;
    bool atRename = false;
    bool stopRequested = false;
    v.device.setHook([&](const std::string& operation, const AfsPath&) {
        if (operation != "moveAndRenameItem")
            return;
        std::unique_lock guard(lock);
        atRename = true;
        changed.notify_all();
        changed.wait(guard, [&] { return stopRequested; });
        kiv::interruptionPoint();
    });
    bool stopped = false;
    kiv::InterruptibleThread copier([&] {
        try
        {
            AFS::copyFileViaTemp(v.at("dir/source"), attributesOf(v.device, "dir/source"), v.at("dir/target"), false, true,
                                 [&] { v.device.remove("dir/target"); }, nullptr);
            kiv::interruptionPoint();
        }
        catch (const kiv::ThreadStopRequest&)
        {
            stopped = true;
        }
    });
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return atRename; });
    }
    copier.requestStop();
    {
        std::lock_guard guard(lock);
        stopRequested = true;
    }
    changed.notify_all();
    copier.join();

    EXPECT_TRUE(stopped) << "the stop is seen after the rename";
    ASSERT_EQ(v.device.listAll(), (std::vector<PathString>{"dir", "dir/source", "dir/target"}));
    EXPECT_EQ(v.device.getContent("dir/target"), "new data");
}

TEST(FailSafeCopy, FlushesTheTemporaryOnlyBeforeItReplacesAnExistingTarget)
{
    const struct
    {
        const char* label;
        bool targetExists;
        bool withBeforeReplace;
        bool fileFlush;
        std::vector<std::string> expected;
    } cases[] = {
        {"replacement", true, true, true, {"getItemTypeIfExists target", "flushFile <temp>", "before replace", "moveAndRenameItem <temp>"}},
        {"new target, deletion offered", false, true, true, {"getItemTypeIfExists target", "before replace", "moveAndRenameItem <temp>"}},
        {"new target", false, false, true, {"moveAndRenameItem <temp>"}},
        // A server's device: nothing to flush, and so no question about the target.
        {"replacement without flush", true, true, false, {"before replace", "moveAndRenameItem <temp>"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        MemVolume v(c.fileFlush ? "flush" : "noFlush", withCapability(&DeviceCapabilities::fileFlush, c.fileFlush));
        v.device.addFile("source", "new");
        if (c.targetExists)
            v.device.addFile("target", "old");

        std::vector<std::string> order;
        v.device.setHook([&](const std::string& operation, const AfsPath& afsPath) {
            if (operation == "flushFile" || operation == "moveAndRenameItem" || operation == "getItemTypeIfExists")
                order.push_back(operation + (afsPath.value.view().ends_with(".mwr_tmp") ? " <temp>" : " " + std::string(afsPath.value.view())));
        });
        const std::function<void()> beforeReplace = [&] {
            order.push_back("before replace");
            if (v.device.exists("target"))
                v.device.remove("target");
        };
        AFS::copyFileViaTemp(v.at("source"), attributesOf(v.device, "source"), v.at("target"), false, true,
                             c.withBeforeReplace ? beforeReplace : nullptr, nullptr);
        EXPECT_EQ(order, c.expected);
        EXPECT_EQ(v.device.getContent("target"), "new");
    }

    // A flush that fails stops the replacement before the old target is touched.
    MemVolume v("flushFails");
    v.device.addFile("source", "new");
    v.device.addFile("target", "old");
    v.device.failOn("flushFile");
    bool beforeReplace = false;
    EXPECT_EQ(fileErrorText([&] {
                  AFS::copyFileViaTemp(v.at("source"), attributesOf(v.device, "source"), v.at("target"), false, true,
                                       [&] { beforeReplace = true; }, nullptr);
              }).substr(0, 19),
              "Cannot write file \"");
    EXPECT_FALSE(beforeReplace);
    EXPECT_EQ(v.device.getContent("target"), "old");
    EXPECT_EQ(v.device.listAll(), (std::vector<PathString>{"source", "target"}));
}

TEST(FailSafeCopy, AnAtomicDeviceIsWrittenDirectly)
{
    MemFsOptions options;
    options.capabilities.atomicWrites = true;
    MemVolume v("atomic", options);
    v.device.addFile("source", "content");

    std::vector<std::string> order;
    v.device.setHook([&](const std::string& operation, const AfsPath& afsPath) {
        if (operation == "openOutputStream" || operation == "moveAndRenameItem")
            order.push_back(operation + ' ' + std::string(afsPath.value.view()));
    });
    AFS::copyFileViaTemp(v.at("source"), attributesOf(v.device, "source"), v.at("target"), false, true,
                         [&] { order.push_back("before replace"); }, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"before replace", "openOutputStream target"}));
    EXPECT_EQ(v.device.getContent("target"), "content");
}

TEST(FailSafeCopy, BetweenDeviceClassesByStream)
{
    MemVolume source("classSource");
    source.device.addFile("file", "payload", 1234);
    const AbstractPath otherRoot(kiv::makeSharedRef<OtherMemFs>(uniqueVolumeName("classTarget")), AfsPath());
    const MemFs& target = MemFs::of(otherRoot);

    const AFS::FileCopyResult result =
        AFS::copyFileViaTemp(source.at("file"), attributesOf(source.device, "file"), AFS::appendRelPath(otherRoot, "copy"), false, true, nullptr, nullptr);
    EXPECT_EQ(target.getContent("copy"), "payload");
    EXPECT_EQ(result.modTime, 1234);
    EXPECT_EQ(result.sourceFilePrint, source.device.getNode("file")->filePrint);
    EXPECT_EQ(result.targetFilePrint, target.getNode("copy")->filePrint);

    // Permissions cannot cross classes: refused before anything is opened.
    target.clearCalls();
    source.device.clearCalls();
    EXPECT_EQ(fileErrorText([&] {
                  AFS::copyFileViaTemp(source.at("file"), attributesOf(source.device, "file"), AFS::appendRelPath(otherRoot, "perm"), true, false, nullptr, nullptr);
              }),
              "Cannot write permissions of \"" + kiv::utfConvert<std::string>(AFS::getDisplayPath(AFS::appendRelPath(otherRoot, "perm"))) +
                  "\".\n\nOperation not supported between different devices.");
    EXPECT_EQ(source.device.getTotalCallCount() + target.getTotalCallCount(), 0u);

    EXPECT_THROW(AFS::moveAndRenameItem(source.at("file"), AFS::appendRelPath(otherRoot, "moved")), kiv::ErrorMoveUnsupported);
    EXPECT_EQ(source.device.getTotalCallCount() + target.getTotalCallCount(), 0u);
}

TEST(FailSafeCopy, NamesUpToTheLimitAreReplacedThroughAFittingTemporaryName)
{
    kiv::test::TempFolder tmp;
    kiv::test::writeFile(tmp / "source", "new data");
    const AFS::StreamAttributes sourceAttributes{0, 8, 0};
    for (const kiv::test::LongNameCase& c : kiv::test::namesNearTheNameLimit())
    {
        const std::string tempName(makeFailSafeTempName(PathString(c.name.c_str(), c.name.size())).view());
        EXPECT_LE(tempName.size(), kiv::MAX_ITEM_NAME_BYTES) << c.label;
        EXPECT_TRUE(kiv::isValidUtf8(tempName)) << c.label;
        EXPECT_TRUE(std::regex_match(tempName, std::regex(".*-[0-9a-f]{4}\\.mwr_tmp"))) << c.label;

        kiv::test::writeFile(tmp / c.name, "old data");
        AFS::copyFileViaTemp(nativePath(tmp / "source"), sourceAttributes, nativePath(tmp / c.name), false, true,
                             [&] { AFS::removeFilePlain(nativePath(tmp / c.name)); }, nullptr);
        EXPECT_EQ(kiv::test::readFile(tmp / c.name), "new data") << c.label;
        EXPECT_EQ(kiv::test::listFolderNames(tmp.path()).size(), 2u) << c.label;
        ASSERT_EQ(::unlink((tmp / c.name).c_str()), 0);
    }
}

TEST(FailSafeCopy, TemporaryNameBase)
{
    const std::string umlaut = "\xC3\xA4"; // two bytes, one code point
    std::string umlauts;
    for (int i = 0; i < 150; ++i)
        umlauts += umlaut;
    std::string halfUmlauts;
    for (int i = 0; i < 75; ++i)
        halfUmlauts += umlaut;

    const struct
    {
        std::string name;
        std::string base;
    } cases[] = {
        {"report.final.txt", "report.final"},
        {"README", "README"},
        {".txt", ""},
        {"a.", "a"},
        {std::string(200, 'x') + ".txt", std::string(200, 'x')},
        {std::string(401, 'x'), std::string(200, 'x')},
        {std::string(402, 'x'), std::string(100, 'x')},
        {umlauts, halfUmlauts},                                 // 300 bytes, cut at code points
        {"\xFF" + std::string(301, 'y'), "\xFF" + std::string(150, 'y')}, // invalid bytes are kept
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.substr(0, 20));
        EXPECT_EQ(getFailSafeTempBase(PathString(c.name.c_str(), c.name.size())).view(), c.base);
    }
    EXPECT_TRUE(std::regex_match(std::string(makeFailSafeTempName("a.b.c").view()), std::regex("a\\.b-[0-9a-f]{4}\\.mwr_tmp")));
}

// Only what the program itself writes is a leftover of it; everything else is the user's.
TEST(FailSafeTempName, OwnTemporariesAreRecognisedByTheirExactForm)
{
    const std::string longBase(200, 'n');
    const struct
    {
        std::string name;
        bool file;
        bool folder;
    } cases[] = {
        {std::string(makeFailSafeTempName("report.final.txt").view()), true, false},
        {std::string(makeFailSafeTempName(".txt").view()), true, false}, // the base may be empty
        {std::string(makeFailSafeTempName(PathString((longBase + "more.txt").c_str())).view()), true, false},
        {std::string(makeTaggedTempName(DATABASE_TEMP_PREFIX).view()), true, false},
        {std::string(makeTaggedTempName(RECYCLE_SESSION_PREFIX).view()), false, true},
        {"a-09af.mwr_tmp", true, false},
        {"notes.mwr_tmp", false, false},
        {".mwr_tmp", false, false},
        {"a-3FA2.mwr_tmp", false, false},   // upper-case digits
        {"a-3fa.mwr_tmp", false, false},    // three digits
        {"a-3fa20.mwr_tmp", false, false},  // five digits
        {"a-b-3fa2.mwr_tmp", true, false},  // "a-b" is a base like any other
        {"a_3fa2.mwr_tmp", false, false},   // no dash
        {"a-3fg2.mwr_tmp", false, false},   // no hex digit
        {"a-3fa2.MWR_TMP", false, false},
        {"a-3fa2.mwr_tmp.txt", false, false},
        {longBase + "x-3fa2.mwr_tmp", false, false}, // a base longer than any copy's
        {"sync.mwr_db.3fa.mwr_tmp", false, false},
        {"other.mwr_db.3fa2.mwr_tmp", false, false},
        {"RecycleBin~3fa2.mwr_tmp", false, true},
        {"RecycleBin~.mwr_tmp", false, false},
        {"RecycleBin~notes.mwr_tmp", false, false},
        {"RecycleBin~3fa2", false, false},
        {"recyclebin~3fa2.mwr_tmp", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.substr(0, 40));
        EXPECT_EQ(isOwnTempFileName(c.name), c.file);
        EXPECT_EQ(isOwnTempFolderName(c.name), c.folder);
    }
}
}

namespace mrq::test
{
namespace
{
// A source whose stream reports one byte more progress than it delivers.
class MiscountingMemFs : public MemFs
{
public:
    using MemFs::MemFs;

    std::unique_ptr<InputStream> openInputStream(const AfsPath& afsPath) const override
    {
        struct Miscounting : InputStream
        {
            explicit Miscounting(std::unique_ptr<InputStream> in) : in_(std::move(in)) {}
            size_t getBlockSize() override { return in_->getBlockSize(); }
            size_t tryRead(void* buffer, size_t bytesToRead, const IoCallback& notifyUnbufferedIO) override
            {
                const size_t count = in_->tryRead(buffer, bytesToRead, notifyUnbufferedIO);
                if (count > 0 && notifyUnbufferedIO)
                    notifyUnbufferedIO(1);
                return count;
            }
            std::optional<StreamAttributes> tryGetAttributesFast() override { return in_->tryGetAttributesFast(); }
            std::unique_ptr<InputStream> in_;
        };
        return std::make_unique<Miscounting>(MemFs::openInputStream(afsPath));
    }
};
}

TEST(StreamCopy, MiscountedProgressRemovesTheFinishedTarget)
{
    const AbstractPath sourceRoot(kiv::makeSharedRef<MiscountingMemFs>(uniqueVolumeName("miscount")), AfsPath());
    MemFs::of(sourceRoot).addFile("source", "abcd");
    MemVolume target("miscountTarget");

    EXPECT_EQ(fileErrorText([&] {
                  AFS::copyFileViaTemp(AFS::appendRelPath(sourceRoot, "source"), {0, 4, 0}, target.at("copy"), false, false, nullptr, nullptr);
              }),
              "Cannot write file \"" + target.display("copy") + "\".\n\nUnexpected size of data stream: 9\nExpected: 8 [IOCallbackDivider]");
    EXPECT_EQ(target.device.getCallCount("finalize"), 1u);
    EXPECT_FALSE(target.device.exists("copy"));
}
}
