/*
 * Checks how the state of a folder pair's last synchronisation is saved and loaded when it is
 * split into two halves, one in the "sync.mwr_db" of each folder. Most tests put a pair on two
 * in-memory volumes, add files marked equal, save, and then look at the sessions parsed straight
 * from the container files, the storage calls the volumes logged, or the state a new load returns.
 * The later tests use real folders, to kill a saving child process or to count how often the files
 * are read. Errors are injected through the volumes, and the callback both records them and
 * decides whether they are retried, ignored or cancelled. A callback keeps its records from one
 * step to the next, so a test that reuses one counts on or clears it.
 */
#include "base/db/last_sync_state.h"

#include "afs/native/native.h"
#include "afs/tests/mem_fs_testutil.h"
#include "base/db/db_stream.h"
#include "base/db/tests/db_testutil.h"
#include "base/tests/model_testutil.h"
#include "kiv/tests/polling_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <random>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace mrq
{
namespace
{
using test::fileAttr;
using test::MemFs;
using test::MemFsOptions;
using test::MemVolume;
using test::withCapability;
using test::RecordingCallback;
using test::syncFile;
constexpr SelectSide L = SelectSide::left;
constexpr SelectSide R = SelectSide::right;

std::shared_ptr<BaseFolderPair> makePair(const MemVolume& left, const MemVolume& right) { return test::makeFolderPair(left.root, right.root); }

// Name and size are the same on both sides, so only the two times can tell the sides apart. The
// result "equal" is what gets the file recorded by a save. Adding one more such file to a pair
// already saved is how the tests make its state a new one.
void addEqualFile(BaseFolderPair& base, const PathString& name, int64_t timeL, int64_t timeR, uint64_t size = 10)
{
    base.addFile(name, fileAttr(timeL, size), name, fileAttr(timeR, size)).setContentResult(ContentResult::equal);
}

// Null means that the load returned no entry for this pair, which the tests of unusable files
// expect. Callers that dereference the result at once rely on a state being there. The shared
// pointer keeps the folder alive after the local map is gone.
std::shared_ptr<const InSyncFolder> loadOne(const BaseFolderPair& base, RecordingCallback& callback)
{
    const LastSyncStates states = loadLastSynchronousState({&base}, {}, callback);
    const auto it = states.find(&base);
    return it == states.end() ? nullptr : it->second;
}

// The state of a first synchronisation: one equal file "f", saved with a callback of its own.
void saveFirstState(BaseFolderPair& base, bool failSafe = true)
{
    // The file stays in the pair after the return. A second save of the same pair would therefore
    // find the state unchanged and write nothing, so tests that need another write add "g" first.
    addEqualFile(base, "f", 1, 1);
    RecordingCallback callback;
    saveLastSynchronousState(base, failSafe, {}, callback);
}

// Reads the container without the load under test, so sessions show up even when they have no
// counterpart on the other side. The map's key is the session ID, which ties the two halves
// together.
DbSessionMap sessionsOf(const MemVolume& vol) { return parseSyncDbContainer(vol.at("sync.mwr_db"), nullptr); }

std::wstring wide(const std::string& text) { return kiv::utfConvert<std::wstring>(text); }

std::vector<PathString> tempFiles(const MemVolume& vol)
{
    std::vector<PathString> temps;
    // Only the suffix is compared, so a leftover is found whatever the rest of its name is.
    for (const PathString& path : vol.device.listAll())
        if (path.view().ends_with(".mwr_tmp"))
            temps.push_back(path);
    return temps;
}

TEST(LastSyncState, firstSaveWritesOneCommonSessionLeadOnTheLeft)
{
    const MemVolume left("left"), right("right");
    const auto base = makePair(left, right);
    // The two times differ so that halves put together the wrong way round would show up in the
    // comparison at the end.
    addEqualFile(*base, "f", 100, 200);
    RecordingCallback callback;
    saveLastSynchronousState(*base, true, {}, callback);

    const DbSessionMap sessionsL = sessionsOf(left);
    const DbSessionMap sessionsR = sessionsOf(right);
    ASSERT_EQ(sessionsL.size(), 1u);
    ASSERT_EQ(sessionsR.size(), 1u);
    // The halves find each other by this ID, and exactly one of them is the lead. If the IDs
    // differed, the load would have no common session to read.
    EXPECT_EQ(sessionsL.begin()->first, sessionsR.begin()->first);
    EXPECT_EQ(sessionsL.begin()->first.size(), 16u);
    EXPECT_TRUE(sessionsL.begin()->second.isLead);
    EXPECT_FALSE(sessionsR.begin()->second.isLead);
    EXPECT_TRUE(tempFiles(left).empty());
    EXPECT_TRUE(tempFiles(right).empty());

    const std::shared_ptr<const InSyncFolder> state = loadOne(*base, callback);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->files.at("f"), syncFile(100, 200, 10));
    EXPECT_TRUE(callback.errors.empty());
    EXPECT_TRUE(callback.fatalErrors.empty());
}

TEST(LastSyncState, exchangedFoldersLoadWithExchangedSides)
{
    const MemVolume left("left"), right("right");
    const auto base = makePair(left, right);
    addEqualFile(*base, "f", 100, 200);
    RecordingCallback callback;
    saveLastSynchronousState(*base, false, {}, callback);

    // The lead half was written to the volume that is now on the right, so the load cannot take
    // the lead half for the left one. The file saved as 100 left and 200 right must come back as
    // 200 left and 100 right.
    const auto swapped = makePair(right, left);
    const std::shared_ptr<const InSyncFolder> state = loadOne(*swapped, callback);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->files.at("f"), syncFile(200, 100, 10));
}

TEST(LastSyncState, sessionWithASecondPartnerSurvivesTheSave)
{
    const MemVolume a("a"), b("b"), c("c");
    const auto pairAB = makePair(a, b);
    const auto pairAC = makePair(a, c);
    addEqualFile(*pairAB, "f", 1, 1);
    addEqualFile(*pairAC, "g", 2, 2);
    RecordingCallback callback;
    saveLastSynchronousState(*pairAB, true, {}, callback);
    saveLastSynchronousState(*pairAC, true, {}, callback);
    ASSERT_EQ(sessionsOf(a).size(), 2u);
    // Folder c took part in one save only, so the single ID in its file also picks out the a-c
    // session among the two in a's file.
    const std::string idC = sessionsOf(c).begin()->first;
    const DbSession sessionC = sessionsOf(a).at(idC);

    // Without a further file the state of a-b would be unchanged and nothing would be written, and
    // the survival of the other session would prove nothing.
    addEqualFile(*pairAB, "f2", 3, 3);
    saveLastSynchronousState(*pairAB, true, {}, callback);
    const DbSessionMap sessionsA = sessionsOf(a);
    ASSERT_EQ(sessionsA.size(), 2u);
    ASSERT_EQ(sessionsA.count(idC), 1u);
    // The stream is compared as a whole: a session with another partner has to be carried over
    // byte for byte when the file is rewritten.
    EXPECT_EQ(sessionsA.at(idC).stream, sessionC.stream);
    EXPECT_TRUE(sessionsA.at(idC).isLead);
    // Still one session after two saves of a-b: the new one takes the place of the old one instead
    // of joining it.
    EXPECT_EQ(sessionsOf(b).size(), 1u);

    EXPECT_EQ(loadOne(*pairAC, callback)->files.count(PathString("g")), 1u);
    EXPECT_EQ(loadOne(*pairAB, callback)->files.size(), 2u);
}

TEST(LastSyncState, pairsSharingFilesInOneLoadEachGetTheirState)
{
    // A file's sessions are let go once no later pair of the load reads them: a shared folder, the
    // same folders again, and the same folders exchanged must all still find theirs.
    const MemVolume a("a"), b("b"), c("c");
    const auto pairAB = makePair(a, b);
    const auto pairAC = makePair(a, c);
    addEqualFile(*pairAB, "f", 1, 2);
    addEqualFile(*pairAC, "g", 3, 4);
    RecordingCallback callback;
    saveLastSynchronousState(*pairAB, true, {}, callback);
    saveLastSynchronousState(*pairAC, true, {}, callback);

    // These two pairs contain no files at all. What the load returns for them comes from the
    // database files alone, not from the pair's own content.
    const auto againAB = makePair(a, b);
    const auto pairBA = makePair(b, a);
    const LastSyncStates states = loadLastSynchronousState({pairAB.get(), pairAC.get(), againAB.get(), pairBA.get()}, {}, callback);
    // The states are keyed by the address of the pair, so two saved sessions give four entries:
    // againAB has one of its own although it names the same folders as pairAB.
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states.at(pairAB.get())->files.at("f"), syncFile(1, 2, 10));
    EXPECT_EQ(states.at(pairAC.get())->files.at("g"), syncFile(3, 4, 10));
    EXPECT_EQ(states.at(againAB.get())->files.at("f"), syncFile(1, 2, 10));
    // Saved as time 1 in a and 2 in b; with b on the left it reads 2, then 1.
    EXPECT_EQ(states.at(pairBA.get())->files.at("f"), syncFile(2, 1, 10));
    EXPECT_TRUE(callback.fatalErrors.empty());
}

TEST(LastSyncState, unchangedStateWritesNothing)
{
    const MemVolume left("left"), right("right");
    const auto base = makePair(left, right);
    addEqualFile(*base, "f", 100, 200);
    RecordingCallback callback;
    saveLastSynchronousState(*base, true, {}, callback);
    // Copies taken before the second save, so that the comparison below is with the nodes as the
    // first save left them.
    const MemFs::Node nodeL = *left.device.getNode("sync.mwr_db");
    const MemFs::Node nodeR = *right.device.getNode("sync.mwr_db");
    // The first save did open and write files. Clearing the logs makes the counts below belong to
    // the second save alone.
    left.device.clearCalls();
    right.device.clearCalls();

    saveLastSynchronousState(*base, true, {}, callback);
    for (const MemVolume* vol : {&left, &right})
    {
        EXPECT_EQ(vol->device.getCallCount("openOutputStream"), 0u);
        EXPECT_EQ(vol->device.getCallCount("removeFilePlain"), 0u);
        EXPECT_EQ(vol->device.getCallCount("moveAndRenameItem"), 0u);
    }
    EXPECT_EQ(left.device.getNode("sync.mwr_db")->content, nodeL.content);
    // Equal content would not prove that nothing was written, as a rewrite with the same bytes
    // leaves it equal too. The file print on the left and the modification time on the right are
    // compared for that reason.
    EXPECT_EQ(left.device.getNode("sync.mwr_db")->filePrint, nodeL.filePrint);
    EXPECT_EQ(right.device.getNode("sync.mwr_db")->content, nodeR.content);
    EXPECT_EQ(right.device.getNode("sync.mwr_db")->modTime, nodeR.modTime);
}

// The state is unchanged only when both halves are: a right half that differs from the new one (here
// one damaged by a byte too many, which the save reports) is written afresh with the left one.
TEST(LastSyncState, rightHalfThatDiffersIsWrittenAlthoughTheLeftOneIsEqual)
{
    const MemVolume left("left"), right("right");
    const auto base = makePair(left, right);
    addEqualFile(*base, "f", 100, 200);
    RecordingCallback callback;
    saveLastSynchronousState(*base, true, {}, callback);
    const DbSessionMap sessionsL = sessionsOf(left);
    DbSessionMap sessionsR = sessionsOf(right);
    ASSERT_EQ(sessionsR.size(), 1u);
    const std::string rightHalf = sessionsR.begin()->second.stream;
    // Only the stream inside the session is damaged. The ID and the lead flag stay, so the
    // container still parses and the two halves still belong together; the extra byte matters only
    // once the streams are read.
    sessionsR.begin()->second.stream += 'x';
    right.device.remove("sync.mwr_db");
    writeSyncDbContainer(sessionsR, right.at("sync.mwr_db"), nullptr);

    saveLastSynchronousState(*base, true, {}, callback);
    EXPECT_EQ(callback.fatalErrors.size(), 1u) << "the damaged right half, when the save reads the old state";
    const DbSessionMap savedL = sessionsOf(left);
    const DbSessionMap savedR = sessionsOf(right);
    ASSERT_EQ(savedR.size(), 1u);
    // The state has not changed, so the right half written afresh must equal the one from before
    // the damage, and the left stream must equal its earlier self.
    EXPECT_EQ(savedR.begin()->second.stream, rightHalf);
    EXPECT_EQ(savedL.begin()->second.stream, sessionsL.begin()->second.stream);
    EXPECT_EQ(savedL.begin()->first, savedR.begin()->first);

    // The callback still holds the error reported during the save, which would make the last check
    // fail.
    callback.fatalErrors.clear();
    const std::shared_ptr<const InSyncFolder> state = loadOne(*base, callback);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->files.at("f"), syncFile(100, 200, 10));
    EXPECT_TRUE(callback.fatalErrors.empty());
}

// Another writer may have listed a level's names in another order: the state read is the same, but
// the streams this system writes for it differ, so the save writes them as it always did. The files
// are not in sync now, so their records stay as they were.
TEST(LastSyncState, sessionInAnotherWritersOrderIsWrittenAfreshInThisOrder)
{
    const MemVolume left("left"), right("right");
    const auto base = makePair(left, right);
    // The files now have times 5 and 6, while the records below hold 1, 2 and 3, 4. If the save
    // took the current attributes instead of the old records, the expected streams would not
    // match.
    for (const char* name : {"f", "g"})
        base->addFile(name, fileAttr(5, 10), name, fileAttr(6, 10)).setContentResult(ContentResult::rightNewer);
    const InSyncFile recordF = syncFile(1, 2, 10);
    const InSyncFile recordG = syncFile(3, 4, 10);

    impl::Blocks unsorted;
    impl::BlockWriter out(unsorted);
    // The count comes before its entries and has to match them: 2, followed by "g" and "f".
    // Writing "g" first is what makes this order differ from the one a save produces.
    out.writeCount(2);
    out.writeFile("g", recordG);
    out.writeFile("f", recordF);
    out.writeCount(0);
    out.writeCount(0);
    std::string streamL, streamR;
    StreamGenerator::generateHalves(unsorted, L"l", L"r", streamL, streamR);
    // Both files get the same ID, with the left half as lead, which makes them one common session
    // that the save can read as the old state.
    writeSyncDbContainer({{"session", {true, streamL}}}, left.at("sync.mwr_db"), nullptr);
    writeSyncDbContainer({{"session", {false, streamR}}}, right.at("sync.mwr_db"), nullptr);

    RecordingCallback callback;
    saveLastSynchronousState(*base, true, {}, callback);
    EXPECT_TRUE(callback.fatalErrors.empty());

    // The same two records, this time in an InSyncFolder. The halves generated from it serve as
    // the expected bytes, so the test does not need to spell them out.
    InSyncFolder sorted;
    sorted.files["f"] = recordF;
    sorted.files["g"] = recordG;
    std::string expectedL, expectedR;
    StreamGenerator::generateHalves(sorted, L"l", L"r", expectedL, expectedR);
    const DbSessionMap savedL = sessionsOf(left);
    const DbSessionMap savedR = sessionsOf(right);
    ASSERT_EQ(savedL.size(), 1u);
    ASSERT_EQ(savedR.size(), 1u);
    // The hand-made ID is gone and one session remains on each side, so the old session was
    // replaced and not kept.
    EXPECT_NE(savedL.begin()->first, "session");
    EXPECT_EQ(savedL.begin()->second.stream, expectedL);
    EXPECT_EQ(savedR.begin()->second.stream, expectedR);
}

TEST(LastSyncState, twoCommonSessionsAreAFatalErrorOnLoadAndClearedBySave)
{
    const MemVolume left("left"), right("right");
    const auto base = makePair(left, right);
    std::string streamL, streamR;
    // Halves of an empty folder are enough here, since the load must stop at the number of common
    // sessions.
    StreamGenerator::generateHalves(InSyncFolder(), L"l", L"r", streamL, streamR);
    // Taken alone, either ID would be a proper session: id1 has its lead on the left and id2 on
    // the right. Only finding both in both files makes the choice ambiguous.
    writeSyncDbContainer({{"id1", {true, streamL}}, {"id2", {false, streamR}}}, left.at("sync.mwr_db"), nullptr);
    writeSyncDbContainer({{"id1", {false, streamR}}, {"id2", {true, streamL}}}, right.at("sync.mwr_db"), nullptr);

    RecordingCallback callback;
    EXPECT_FALSE(loadOne(*base, callback));
    ASSERT_EQ(callback.fatalErrors.size(), 1u);
    // The message names both files, as the conflict shows only when the two are compared.
    EXPECT_EQ(callback.fatalErrors[0], L"Cannot read database file \"" + wide(left.display("sync.mwr_db")) + L"\", \"" +
                                           wide(right.display("sync.mwr_db")) + L"\".\n\nFile content is corrupted. (multiple common sessions found)");

    // The save reports it too, then leaves one usable session instead of the two unusable ones.
    addEqualFile(*base, "f", 1, 1);
    saveLastSynchronousState(*base, true, {}, callback);
    // One error comes from the load above and one from this save, both recorded by the same
    // callback.
    EXPECT_EQ(callback.fatalErrors.size(), 2u);
    EXPECT_EQ(sessionsOf(left).size(), 1u);
    RecordingCallback again;
    ASSERT_TRUE(loadOne(*base, again));
    EXPECT_TRUE(again.fatalErrors.empty());
}

TEST(LastSyncState, corruptFileIsAskedOnLoadAndReplacedOnSave)
{
    const MemVolume left("left"), right("right");
    const auto base = makePair(left, right);
    saveFirstState(*base);
    // Only the left file is spoiled; the right one keeps its session, so a single error is
    // expected.
    left.device.addFile("sync.mwr_db", "not a database file");

    RecordingCallback callback;
    EXPECT_FALSE(loadOne(*base, callback));
    // An unreadable container arrives among the errors that the callback answers, unlike two
    // common sessions, which are reported as fatal.
    ASSERT_EQ(callback.errors.size(), 1u);
    EXPECT_EQ(callback.errors[0].msg, L"Cannot read database file \"" + wide(left.display("sync.mwr_db")) +
                                          L"\".\n\nFile content is corrupted. (invalid header)");
    // The question must be put on the thread that called the load, even where a worker thread did
    // the reading, so that a callback need not expect calls from other threads.
    EXPECT_EQ(callback.callingThreads, std::set{std::this_thread::get_id()});

    // The same unreadable file raises nothing on save: it is replaced, and the load after it finds
    // a state again.
    RecordingCallback saving;
    saveLastSynchronousState(*base, true, {}, saving);
    EXPECT_TRUE(saving.errors.empty());
    EXPECT_TRUE(saving.fatalErrors.empty());
    RecordingCallback after;
    EXPECT_TRUE(loadOne(*base, after));
}

TEST(LastSyncState, readErrorRetriedOverTheRelay)
{
    const MemVolume left("left"), right("right");
    const auto base = makePair(left, right);
    saveFirstState(*base, false);

    // Two failures against two retries: the first error has retry number 0, the second has 1, and
    // the third attempt reads the file. One failure more would leave the pair without a state.
    right.device.failOn("tryRead", "sync.mwr_db", 2);
    RecordingCallback callback;
    callback.retryErrors(2);
    EXPECT_TRUE(loadOne(*base, callback));
    ASSERT_EQ(callback.errors.size(), 2u);
    EXPECT_EQ(callback.errors[0].retryNumber, 0u);
    EXPECT_EQ(callback.errors[1].retryNumber, 1u);

    // Ignored: no state, the pair goes on without one.
    right.device.failOn("tryRead", "sync.mwr_db", 1);
    RecordingCallback ignoring;
    EXPECT_FALSE(loadOne(*base, ignoring));
    EXPECT_EQ(ignoring.errors.size(), 1u);
}

TEST(LastSyncState, failSafeSaveWithIgnoredRightWriteErrorKeepsBothOldFiles)
{
    const MemVolume left("left"), right("right");
    const auto base = makePair(left, right);
    saveFirstState(*base);
    const std::string oldL = left.device.getContent("sync.mwr_db");
    const std::string oldR = right.device.getContent("sync.mwr_db");

    addEqualFile(*base, "g", 2, 2);
    // No path is given because a fail-safe save on a plain device first writes to a temporary
    // file, whose name is not "sync.mwr_db".
    right.device.failOn("tryWrite");
    RecordingCallback callback;
    saveLastSynchronousState(*base, true, {}, callback);
    EXPECT_EQ(callback.errors.size(), 1u);
    // The left file must stay old as well, although only the right side failed. A new half on the
    // left beside an old one on the right would leave the pair no common session.
    EXPECT_EQ(left.device.getContent("sync.mwr_db"), oldL);
    EXPECT_EQ(right.device.getContent("sync.mwr_db"), oldR);
    EXPECT_TRUE(tempFiles(left).empty());
    EXPECT_TRUE(tempFiles(right).empty());
}

TEST(LastSyncState, ignoredReadErrorOnSaveWritesNothingAndCancelLeavesNoTemporaryFile)
{
    const MemVolume left("left"), right("right");
    const auto base = makePair(left, right);
    saveFirstState(*base);
    const std::string oldL = left.device.getContent("sync.mwr_db");
    // With "g" the state differs from the saved one, so a left file that is not written can only
    // be due to the read error.
    addEqualFile(*base, "g", 2, 2);

    right.device.failOn("tryRead", "sync.mwr_db", 1);
    left.device.clearCalls();
    RecordingCallback ignoring;
    saveLastSynchronousState(*base, true, {}, ignoring);
    // A save that ignored the error and went on writing would not know which sessions with other
    // partners the right file holds, and could not carry them over.
    EXPECT_EQ(ignoring.errors.size(), 1u);
    EXPECT_EQ(left.device.getCallCount("openOutputStream"), 0u);
    EXPECT_EQ(left.device.getContent("sync.mwr_db"), oldL);

    // Both temporary files are written; the user cancels when a move fails.
    right.device.failOn("moveAndRenameItem");
    RecordingCallback cancelling;
    cancelling.cancelAtCall = 1;
    EXPECT_THROW(saveLastSynchronousState(*base, true, {}, cancelling), CancelProcess);
    // The error that the user answers with a cancel is still recorded. No second one may follow,
    // and the temporary files must be removed while the exception passes through.
    EXPECT_EQ(cancelling.errors.size(), 1u);
    EXPECT_TRUE(tempFiles(left).empty());
    EXPECT_TRUE(tempFiles(right).empty());
}

TEST(LastSyncState, replacingRenameOrAtomicDeviceDecideTheWayOfWriting)
{
    const struct
    {
        const char* name;
        MemFsOptions options;
        bool failSafe;
        // The three numbers are the calls expected on the left device during the second save. In
        // the first case the new content goes to one temporary file, the old file is removed once,
        // and no replacing rename takes place.
        size_t tempWrites;
        size_t removals;
        size_t replacingRenames;
    } cases[] = {
        {"fail-safe, plain device: temporary file, then remove and move", {}, true, 1, 1, 0},
        {"fail-safe, replacing rename: temporary file renamed over the old one", withCapability(&DeviceCapabilities::replacingFileRename), true, 1, 0, 1},
        {"fail-safe, atomic device: written directly", withCapability(&DeviceCapabilities::atomicWrites), true, 0, 1, 0},
        {"not fail-safe: written directly", {}, false, 0, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const MemVolume left("left", c.options), right("right", c.options);
        const auto base = makePair(left, right);
        addEqualFile(*base, "f", 1, 1);
        RecordingCallback callback;
        saveLastSynchronousState(*base, c.failSafe, {}, callback);
        addEqualFile(*base, "g", 1, 1);
        // The first save only creates the file. The way an old file is replaced shows in the
        // second one, so the log starts anew here.
        left.device.clearCalls();
        saveLastSynchronousState(*base, c.failSafe, {}, callback);

        size_t tempWrites = 0;
        // Each opened path that ends in the suffix adds 1. A direct write opens "sync.mwr_db"
        // itself and adds 0, which is what the last two cases expect.
        for (const std::string& line : left.device.getCallLog("openOutputStream"))
            tempWrites += line.ends_with(".mwr_tmp");
        EXPECT_EQ(tempWrites, c.tempWrites);
        EXPECT_EQ(left.device.getCallCount("removeFilePlain"), c.removals);
        EXPECT_EQ(left.device.getCallCount("renameFileReplacing"), c.replacingRenames);
        EXPECT_EQ(loadOne(*base, callback)->files.size(), 2u);
        EXPECT_TRUE(tempFiles(left).empty());
    }
}

TEST(LastSyncState, workerStatusShowsTheFileAndItsBytesSoFar)
{
    MemFsOptions slow;
    // Small blocks and a delay on the device stretch the load, so that there is time for status
    // texts while the files are still being read.
    slow.inputBlockSize = 64;
    slow.latency = std::chrono::milliseconds(30);
    const MemVolume left("left", slow), right("right", slow);
    const auto base = makePair(left, right);
    for (int i = 0; i < 20; ++i)
        addEqualFile(*base, PathString(("file " + std::to_string(i)).c_str()), i, i);
    // The save gets its own callback, so the status texts checked below come from the load alone.
    RecordingCallback first;
    saveLastSynchronousState(*base, false, {}, first);

    RecordingCallback callback;
    loadOne(*base, callback);
    // Both files are read at once and either may be the one shown, so the pattern takes both
    // sides. A text such as [2 threads] Loading file "mem:left/sync.mwr_db"... 128 bytes matches.
    const std::wregex pattern(L"\\[2 threads\\] Loading file \"mem:(left|right)[^\"]*/sync\\.mwr_db\"\\.\\.\\. [0-9]+ bytes");
    size_t matching = 0;
    for (const std::wstring& text : callback.statusTexts)
        matching += std::regex_match(text, pattern);
    // How many texts appear, and with which byte counts, depends on timing, so one match is
    // enough.
    EXPECT_GT(matching, 0u);
}

TEST(LastSyncState, pairWithAMissingFolderIsNotRead)
{
    const MemVolume left("left"), right("right");
    const auto base = test::makeFolderPair(left.root, right.root, FolderAvailability::available, FolderAvailability::missing);
    RecordingCallback callback;
    EXPECT_TRUE(loadLastSynchronousState({base.get()}, {}, callback).empty());
    // Not even the available left folder is touched, since one half alone gives no state.
    EXPECT_EQ(left.device.getTotalCallCount(), 0u);
    EXPECT_TRUE(callback.callOrder.empty());
}

// A process killed at the storage call leaves the volume as it was when the call began.
struct SaveKilled
{
};

TEST(LastSyncState, saveKilledAtAnyStorageCallLeavesOldOrNewFiles)
{
    // The inner loop has no upper bound. If a save makes n storage calls, the kills at calls 1 to
    // n are tried one by one, and the round with n + 1 ends the loop because its save is never
    // interrupted. Each round starts with new volumes.
    for (const bool firstSave : {true, false})
        for (size_t killAt = 1;; ++killAt)
        {
            SCOPED_TRACE("first save " + std::to_string(firstSave) + ", killed at call " + std::to_string(killAt));
            // The replacing rename swaps old for new in one call. On a plain device the old file
            // is removed before the move, and a kill between the two would leave no file, which
            // counts as neither old nor new below.
            const MemFsOptions replacing = withCapability(&DeviceCapabilities::replacingFileRename);
            const MemVolume left("left", replacing), right("right", replacing);
            const auto base = makePair(left, right);
            addEqualFile(*base, "f", 1, 1);
            RecordingCallback callback;
            if (!firstSave)
                saveLastSynchronousState(*base, true, {}, callback);
            const std::optional<MemFs::Node> oldL = left.device.getNode("sync.mwr_db");
            const std::optional<MemFs::Node> oldR = right.device.getNode("sync.mwr_db");
            addEqualFile(*base, "g", 2, 2);

            // Both devices share this hook and may call it from different threads, so the count is
            // atomic. Exactly one call gets the number killAt, and so the snapshots are taken
            // once.
            std::atomic<size_t> calls{0};
            std::mutex lock;
            std::optional<std::pair<MemFs::Snapshot, MemFs::Snapshot>> killed;
            const auto hook = [&](const std::string&, const AfsPath&)
            {
                if (++calls == killAt)
                {
                    std::lock_guard guard(lock);
                    killed.emplace(left.device.getSnapshot(), right.device.getSnapshot());
                    // The type is not derived from std::exception, so a handler for that class
                    // does not take the kill for an ordinary error. The test catches this type
                    // alone.
                    throw SaveKilled();
                }
            };
            left.device.setHook(hook);
            right.device.setHook(hook);
            try
            {
                saveLastSynchronousState(*base, true, {}, callback);
            }
            catch (const SaveKilled&)
            {
            }
            // The hook has to go before the checks: the load below makes storage calls too, and
            // these must be neither counted nor interrupted.
            left.device.setHook(nullptr);
            right.device.setHook(nullptr);
            if (!killed)
            {
                EXPECT_GT(killAt, 8u); // loads, writes and renames of both sides were interrupted
                break;                 // the save ran through: every call has been tried
            }

            // After the exception the save may still have cleaned up, or the other side may have
            // gone on. A killed process could do neither, so the volumes are set back to the
            // moment of the kill.
            left.device.restoreSnapshot(killed->first);
            right.device.restoreSnapshot(killed->second);
            for (const auto& [vol, oldNode] : {std::pair{&left, oldL}, std::pair{&right, oldR}})
            {
                const std::optional<MemFs::Node> now = vol->device.getNode("sync.mwr_db");
                // On a first save no file counts as old: both nodes are empty, so the presence is
                // equal and the contents are not compared.
                const bool isOld = now.has_value() == oldNode.has_value() && (!now || now->content == oldNode->content);
                // The new file holds the new state's session beside nothing else.
                const bool isNew = now && !isOld && parseSyncDbContainerBytes(now->content).size() == 1;
                // Each side is judged by itself, because a kill between the two renames leaves one
                // side new and the other old.
                EXPECT_TRUE(isOld || isNew) << vol->display("sync.mwr_db");
            }
            RecordingCallback loading;
            // The returned state is not checked. After a kill between the renames the two files
            // may have no common session, and the load then finds nothing; it must do so without
            // an error.
            loadOne(*base, loading);
            EXPECT_TRUE(loading.errors.empty());
            EXPECT_TRUE(loading.fatalErrors.empty());
        }
}
// Parent and child both use this name: the parent passes the folder in the variable, and the child
// reads it from its environment.
const char* const SAVE_CHILD_FOLDER_VARIABLE = "MW_SYNCDB_TEST_CHILD_FOLDER";

std::shared_ptr<BaseFolderPair> makeLocalPair(const std::string& folder)
{
    return test::makeFolderPair(createNativeItemPath(kiv::test::native(folder + "/left")),
                                createNativeItemPath(kiv::test::native(folder + "/right")));
}

TEST(LastSyncStateChild, savesUntilKilled)
{
    // In an ordinary run of all tests the variable is not set, and the skip keeps the endless loop
    // below from being entered.
    const char* folder = std::getenv(SAVE_CHILD_FOLDER_VARIABLE);
    if (!folder)
        GTEST_SKIP() << "runs only as the saving child of the kill test";
    for (int round = 0;; ++round)
    {
        const auto base = makeLocalPair(folder);
        // The number of files runs through 2000 to 2600 in steps of 100 and starts again after
        // seven rounds: round 8 gives 2000 + 1 * 100 = 2100. Rounds with the same number, such as
        // 0 and 7, still differ because the round is also the left time.
        for (int i = 0; i < 2000 + round % 7 * 100; ++i) // a different state each round: every save writes
            addEqualFile(*base, PathString(("file " + std::to_string(i)).c_str()), round, i);
        RecordingCallback callback;
        saveLastSynchronousState(*base, true, {}, callback);
    }
}

TEST(LastSyncState, localSaveKilledAnywhereLeavesACompleteDatabaseOrNone)
{
    const kiv::test::TempFolder folder;
    ASSERT_EQ(::mkdir((folder / "left").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder / "right").c_str(), 0755), 0);
    // The fixed seed gives the same series of random numbers in each run, though the point at
    // which a kill meets the save still depends on timing.
    std::mt19937 random(12345);
    for (int kill = 0; kill < 12; ++kill)
    {
        SCOPED_TRACE("kill " + std::to_string(kill));
        {
            // The inner block limits the life of the child, so the files are checked only when
            // nobody writes to them any more.
            test::ChildOfThisTest child("LastSyncStateChild.savesUntilKilled", SAVE_CHILD_FOLDER_VARIABLE, folder.path());
            if (kill == 0) // the first kill comes after a complete save
            {
                // Without this wait a delay as short as 5 ms could end the child before it had
                // saved anything, and the check for the files would fail. Later kills find the
                // files left by the earlier rounds.
                ASSERT_TRUE(kiv::test::eventually([&] { return kiv::test::exists(folder / "right/sync.mwr_db"); }));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 150)(random)));
        } // killed and reaped
        for (const char* side : {"left", "right"})
        {
            const std::string dbFile = folder / (std::string(side) + "/sync.mwr_db");
            ASSERT_TRUE(kiv::test::exists(dbFile)) << side; // the old file stays until the new one replaces it
            EXPECT_NO_THROW(parseSyncDbContainerBytes(kiv::test::readFile(dbFile))) << side;
        }
        RecordingCallback callback;
        // A kill between the two sides may leave halves that do not belong together, so only the
        // absence of errors is checked and not the state itself.
        loadOne(*makeLocalPair(folder.path()), callback);
        EXPECT_TRUE(callback.errors.empty());
        EXPECT_TRUE(callback.fatalErrors.empty());
    }
}

// Folders below a temporary one, each its own base folder.
struct LocalFolders
{
    explicit LocalFolders(std::initializer_list<const char*> names)
    {
        // The root is a member and exists before this body runs, so path() can be used here. If a
        // folder cannot be created, the exception still destroys the root.
        for (const char* name : names)
            if (::mkdir(path(name).c_str(), 0755) != 0)
                throw std::runtime_error("cannot create " + path(name));
    }
    std::string path(const char* name) const { return root / name; }
    std::string dbFile(const char* name) const { return path(name) + "/sync.mwr_db"; }
    // Each call builds a new pair without files. Calling it twice for the same folders therefore
    // stands for two separate runs.
    std::shared_ptr<BaseFolderPair> pair(const char* left, const char* right) const
    {
        return test::makeFolderPair(createNativeItemPath(kiv::test::native(path(left))), createNativeItemPath(kiv::test::native(path(right))));
    }

    const kiv::test::TempFolder root;
};

TEST(LastSyncState, saveAfterTheLoadReadsNeitherFileAgain)
{
    const LocalFolders folders{"left", "right"};
    saveFirstState(*folders.pair("left", "right"));
    // Two changes within one clock tick carry the same change time and could not be told apart by
    // it. Waiting before the load lets the save rely on that time.
    for (const char* side : {"left", "right"})
        test::waitForChangeTimeToPass(folders.dbFile(side));

    const auto base = folders.pair("left", "right");
    addEqualFile(*base, "f", 1, 1);
    // "g" is not in the saved state, so the save really has to write; the count of zero is not
    // owed to an unchanged state.
    addEqualFile(*base, "g", 2, 2);
    RecordingCallback callback;
    ASSERT_TRUE(loadOne(*base, callback));
    // Created after the load, so the reads of the load itself are not counted.
    test::ReadCounter counter({folders.path("left"), folders.path("right")}, "sync.mwr_db");
    saveLastSynchronousState(*base, true, {}, callback);
    EXPECT_EQ(counter.reads(), 0);

    ASSERT_TRUE(loadOne(*base, callback));
    EXPECT_EQ(loadOne(*base, callback)->files.size(), 2u);
    // Two loads of two files each make 4. What a load keeps spares the save its reading, but not a
    // later load.
    EXPECT_EQ(counter.reads(), 4) << "the loads that follow read both files each";
    EXPECT_TRUE(callback.errors.empty());
    EXPECT_TRUE(callback.fatalErrors.empty());
}

TEST(LastSyncState, fileChangedBetweenLoadAndSaveIsReadAgainAndKeepsTheOtherSession)
{
    struct Case
    {
        const char* name;
        // Runs after the load of a-b and before its save, when the content kept for "a" no longer
        // belongs to the file on disk.
        std::function<void(const LocalFolders& folders)> change; // of "a" only
    };
    const Case cases[] = {
        {"saved by the pair of another run", [](const LocalFolders& folders)
         { test::renewCommonSession(folders.dbFile("a"), folders.dbFile("c")); }},
        {"rewritten in place with its modification time restored", [](const LocalFolders& folders)
         {
             struct stat info{};
             ASSERT_EQ(::stat(folders.dbFile("a").c_str(), &info), 0);
             // The same bytes are written back and the times restored, so size, content and
             // modification time look untouched. Only the change time tells, which utimensat
             // cannot set to a chosen value.
             kiv::test::writeFile(folders.dbFile("a"), kiv::test::readFile(folders.dbFile("a")));
             const timespec times[2] = {info.st_atim, info.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, folders.dbFile("a").c_str(), times, 0), 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LocalFolders folders{"a", "b", "c"};
        // Folder a takes part in both saves, so its file holds two sessions. The one with c is
        // what would be lost if the later save of a-b worked from outdated content.
        const auto firstAB = folders.pair("a", "b");
        const auto firstAC = folders.pair("a", "c");
        addEqualFile(*firstAB, "f", 1, 1);
        addEqualFile(*firstAC, "g", 2, 2);
        RecordingCallback callback;
        saveLastSynchronousState(*firstAB, true, {}, callback);
        saveLastSynchronousState(*firstAC, true, {}, callback);
        for (const char* name : {"a", "b", "c"})
            test::waitForChangeTimeToPass(folders.dbFile(name));

        const auto pairAB = folders.pair("a", "b");
        addEqualFile(*pairAB, "f", 1, 1);
        addEqualFile(*pairAB, "f2", 4, 4);
        ASSERT_TRUE(loadOne(*pairAB, callback));
        c.change(folders);

        // One counter per folder, because the expected numbers differ: the changed file is read
        // once more, while the untouched one in b is not read at all.
        test::ReadCounter readsA({folders.path("a")}, "sync.mwr_db");
        test::ReadCounter readsB({folders.path("b")}, "sync.mwr_db");
        saveLastSynchronousState(*pairAB, true, {}, callback);
        EXPECT_EQ(readsA.reads(), 1);
        EXPECT_EQ(readsB.reads(), 0);

        const std::shared_ptr<const InSyncFolder> laterAC = loadOne(*folders.pair("a", "c"), callback);
        ASSERT_TRUE(laterAC) << "the other pair's session survives the save";
        EXPECT_EQ(laterAC->files.at("g"), syncFile(2, 2, 10));
        EXPECT_EQ(loadOne(*folders.pair("a", "b"), callback)->files.size(), 2u);
        EXPECT_TRUE(callback.errors.empty());
        EXPECT_TRUE(callback.fatalErrors.empty());
    }
}

TEST(LastSyncState, fileCreatedBetweenALoadThatFoundNoneAndTheSaveIsReadAndKeepsItsSession)
{
    const LocalFolders folders{"a", "b", "c", "elsewhere"};
    const auto pairAB = folders.pair("a", "b");
    addEqualFile(*pairAB, "f", 1, 1);
    RecordingCallback callback;
    // The load finds no file on either side. The save may not build on that result without looking
    // again.
    EXPECT_FALSE(loadOne(*pairAB, callback));

    const auto pairC = folders.pair("elsewhere", "c");
    // The session is saved between "elsewhere" and c, and the file is then renamed into a. From
    // then on a and c hold the two halves of one session, without pair a-c having saved anything
    // itself.
    addEqualFile(*pairC, "g", 2, 2);
    saveLastSynchronousState(*pairC, true, {}, callback);
    ASSERT_EQ(std::rename(folders.dbFile("elsewhere").c_str(), folders.dbFile("a").c_str()), 0); // as another run saving a-c

    // If the save still took a's file for absent, it would write its own session alone, and the
    // load of a-c below would return null.
    saveLastSynchronousState(*pairAB, true, {}, callback);
    const std::shared_ptr<const InSyncFolder> stateAC = loadOne(*folders.pair("a", "c"), callback);
    ASSERT_TRUE(stateAC) << "the other run's session survives the save";
    EXPECT_EQ(stateAC->files.at("g"), syncFile(2, 2, 10));
    EXPECT_EQ(loadOne(*pairAB, callback)->files.at("f"), syncFile(1, 1, 10));
    EXPECT_TRUE(callback.errors.empty());
    EXPECT_TRUE(callback.fatalErrors.empty());
}

// Checked at compile time: the function has to fit wherever a LastSyncStateLoader is expected, so
// a change of its signature that breaks this stops the build here.
static_assert(std::is_convertible_v<decltype(&loadLastSynchronousState), LastSyncStateLoader>);
}
}
