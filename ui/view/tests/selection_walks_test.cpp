/*
 * Checks the walks over a selection that precede an action: the search for something to
 * synchronise, the expansion for a partial synchronisation, and the collection of files that need
 * a local copy. The folder model is built by hand on file systems in memory, so operations follow
 * from the sides, content results and directions each test sets. For the copies, collecting fills
 * a set of descriptors and the buffer turns descriptors into temporary files. Later walks consult
 * the same buffer and leave out what it already holds.
 */
#include "ui/view/selection_walks.h"

#include "afs/native/native.h"
#include "afs/tests/mem_fs_testutil.h"
#include "base/tests/model_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mrq;
using namespace mrq::test;

namespace
{
// Compares addresses, not contents, so two different items with the same name stay distinct.
template <class T>
bool holdsOnce(const std::vector<T*>& items, const T* item)
{
    return std::count(items.begin(), items.end(), item) == 1;
}

// Lets a copy run without a display. Any error is a test failure, yet ignore is returned so that
// the remaining checks still run.
class CopyCallback : public ProcessCallback
{
public:
    void updateDataProcessed(int, int64_t) override {}
    void updateDataTotal(int, int64_t) override {}
    void requestUiUpdate(bool) override {}
    void updateStatus(std::wstring&&) override {}
    void logMessage(const std::wstring&, MsgType) override {}
    void reportWarning(const std::wstring&, bool&) override {}
    Response reportError(const ErrorInfo&) override
    {
        ADD_FAILURE() << "copy failed";
        return Response::ignore;
    }
    void reportFatalError(const std::wstring&) override { ADD_FAILURE() << "copy failed"; }
    void initNewPhase(int, int64_t, ProcessPhase) override {}
    void forceUiUpdateNoThrow() override {}
};

// Equal sizes plus containment mean equal sets only if expected has no duplicates: {a, b} would
// pass against {a, a}.
bool sameFiles(const std::set<FileDescriptor>& workLoad, const std::vector<FileDescriptor>& expected)
{
    return workLoad.size() == expected.size() &&
           std::all_of(expected.begin(), expected.end(), [&](const FileDescriptor& d) { return workLoad.contains(d); });
}

// a file that is the same on both sides
FilePair& addEqualFile(ContainerObject& con, const char* name)
{
    FilePair& file = con.addFile(name, fileAttr(1, 10), name, fileAttr(1, 10));
    // Matching attributes are not relied on here. The content result is set explicitly.
    file.setContentResult(ContentResult::equal);
    return file;
}
}

TEST(SelectionWalks, aNestedItemToSynchronizeMakesAnEqualFolderCount)
{
    auto base = makeBaseFolderPair();
    FolderPair& folder = base->addFolder("d", {}, "d", {});
    addEqualFile(folder, "same");
    FolderPair& sub = folder.addFolder("sub", {}, "sub", {});
    addEqualFile(sub, "same2");
    // The folder's own operation is equal, so the positive answer further down can only come from
    // the file nested in it.
    ASSERT_EQ(folder.getSyncOperation(), SyncOperation::equal);
    EXPECT_FALSE(selectionIncludesNonEqualItem({&folder}));
    EXPECT_FALSE(selectionIncludesNonEqualItem({}));

    FilePair& created = sub.addFileLeftOnly("new", fileAttr(2, 20));
    created.setSyncDir(SyncDirection::right);
    created.setActive(false); // excluded items are tested like all others
    EXPECT_EQ(created.getSyncOperation(), SyncOperation::doNothing);
    EXPECT_TRUE(selectionIncludesNonEqualItem({&folder}));

    FilePair& lonely = base->addFileRightOnly("x", fileAttr(1, 1));
    // The first item is equal, so the search has to go on to the second.
    EXPECT_TRUE(selectionIncludesNonEqualItem({&addEqualFile(*base, "e"), &lonely}));
}

TEST(SelectionWalks, thePartialSyncTakesFoldersWithTheirContentAndBothHalvesOfAMove)
{
    auto base = makeBaseFolderPair();
    FolderPair& folder = base->addFolder("d", {}, "d", {});
    FilePair& inside = addEqualFile(folder.addFolder("sub", {}, "sub", {}), "f");
    SymlinkPair& link = folder.addSymlink("l", {3}, "l", {3});
    FilePair& from = base->addFileLeftOnly("a", fileAttr(1, 1));
    FilePair& to = base->addFolder("m", {}, "m", {}).addFileRightOnly("a", fileAttr(1, 1));
    // Both halves need the same direction for the pair to be a move. With left, the left-only file
    // is the source and the right-only one marks the target.
    from.setSyncDir(SyncDirection::left);
    to.setSyncDir(SyncDirection::left);
    from.setMovePartner(&to);
    ASSERT_EQ(from.getSyncOperation(), SyncOperation::moveLeftFrom);

    // the folder twice, a child of it and the move's first half: each item once
    const PartialSyncItems items = expandSelectionForPartialSync({&folder, &inside, &from, &folder});
    // The two are "d" and "d/sub". The folder "m" stays out, although the move partner taken along
    // lies in it.
    EXPECT_EQ(items.folders.size(), 2u);
    EXPECT_TRUE(holdsOnce(items.folders, &folder));
    EXPECT_TRUE(holdsOnce<FolderPair>(items.folders, folder.subfolders()[0].get()));
    EXPECT_EQ(items.files.size(), 3u);
    EXPECT_TRUE(holdsOnce(items.files, &inside));
    EXPECT_TRUE(holdsOnce(items.files, &from));
    EXPECT_TRUE(holdsOnce(items.files, &to));
    EXPECT_EQ(items.symlinks, std::vector<SymlinkPair*>{&link});

    // a partner that no longer moves is not taken along
    to.setSyncDir(SyncDirection::none);
    // The partner link set above is not removed by this test. Without a direction on the other
    // half the operation is no longer a move, and the link alone takes nothing along.
    EXPECT_EQ(expandSelectionForPartialSync({&from}).files, std::vector<FilePair*>{&from});
}

TEST(SelectionWalks, filesOffTheLocalDevicesAreCollectedOnceUntilTheyHaveACopy)
{
    kiv::test::TempFolder temp;
    // Redirected before the buffer is created, so copies land in the test's own folder. Locals are
    // destroyed in reverse order, so the buffer goes first, then the variable is restored, then
    // the folder is deleted.
    kiv::test::ScopedEnv tempDir("TMPDIR", temp.path());

    auto base = makeBaseFolderPair();
    FilePair& both = base->addFile("both", fileAttr(5, 4), "both", fileAttr(6, 3));
    FilePair& leftOnly = base->addFileLeftOnly("left", fileAttr(7, 2));
    FolderPair& folder = base->addFolder("d", {}, "d", {});
    SymlinkPair& link = base->addSymlink("l", {3}, "l", {3});
    // "both" is listed twice to show that it is collected once. The folder and the link have no
    // file content to copy.
    const std::vector<FileSystemObject*> selection = {&both, &leftOnly, &folder, &link, &both};

    TempFileBuffer buffer;
    std::set<FileDescriptor> workLoad;
    collectNonNativeFiles<L>(selection, buffer, workLoad);
    EXPECT_TRUE(sameFiles(workLoad, {*extractFileDescriptor<L>(both), *extractFileDescriptor<L>(leftOnly)}));

    workLoad.clear();
    collectNonNativeFiles<R>(selection, buffer, workLoad);
    EXPECT_TRUE(sameFiles(workLoad, {*extractFileDescriptor<R>(both)})); // missing on the right: no descriptor
    EXPECT_FALSE(extractFileDescriptor<R>(leftOnly));
    EXPECT_FALSE(extractFileDescriptor<L>(folder));
    EXPECT_FALSE(extractFileDescriptor<L>(link));
    // The right side's time is 6 and the left side's is 5, so this shows that the descriptor
    // describes the side asked for.
    EXPECT_EQ(extractFileDescriptor<R>(both)->attr.modTime, 6);

    // once copied, the copy is the local path and nothing is collected again
    MemFs::of(base->getAbstractPath<L>()).addFile("both", "data", 5);
    CopyCallback callback;
    // The source file added above has four bytes and the time 5, in line with fileAttr(5, 4) in
    // the model. Only the left side of "both" is copied.
    buffer.createTempFiles({*extractFileDescriptor<L>(both)}, callback);
    const PathString copy = getTempLocalPath<L>(both, buffer);
    EXPECT_FALSE(copy.empty());
    // Copies are kept per side: the one made for the left does not serve the right, although both
    // belong to the same item.
    EXPECT_TRUE(getTempLocalPath<R>(both, buffer).empty());
    EXPECT_TRUE(getTempLocalPath<L>(folder, buffer).empty());
    // Emptied so that descriptors from the earlier walk cannot hide what this one collects.
    workLoad.clear();
    collectNonNativeFiles<L>(selection, buffer, workLoad);
    EXPECT_TRUE(sameFiles(workLoad, {*extractFileDescriptor<L>(leftOnly)}));
}

TEST(SelectionWalks, filesOnALocalDeviceNeedNoCopy)
{
    registerBackEnd(nativeBackEnd());
    // The left base is a native path and the right one lies in memory, so the two sides of one
    // item differ in whether they need a copy.
    auto base = makeFolderPair(createNativeItemPath(PathString("/tmp")), MemFs::makeRoot("right"));
    FilePair& file = base->addFile("a", fileAttr(1, 1), "a", fileAttr(1, 1));
    TempFileBuffer buffer;
    std::set<FileDescriptor> workLoad;
    // The test creates no file under this path. The decision rests on the kind of path, not on
    // finding the file there.
    collectNonNativeFiles<L>({&file}, buffer, workLoad);
    EXPECT_TRUE(workLoad.empty());
}
