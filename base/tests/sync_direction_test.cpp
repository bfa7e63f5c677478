/*
 * Builds small folder pairs in memory, runs the rules that choose a sync direction for each item,
 * and reads back the direction or the conflict. The first tests apply a table of directions by
 * difference to items of known categories, the next ones set directions recursively, and the last
 * ones run determineSyncDirections over whole results, with loaderReturning() taking the place of
 * the database. The categories must be set before the rules run, as the rules choose by them.
 * Items are held by reference and belong to their base pair, which has to outlive them.
 */
#include "base/algorithm.h"
#include "base/direction_rules.h"
#include "base/tests/model_testutil.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using namespace test;
using Dir = SyncDirection;
using Cat = CompareCategory;

// Wide text as a user would read it; expectOutcome passes it through conflictText before comparing
// it with what the item stores.
const wchar_t* const reasonNames = L"The items have different names, but it's unknown which side was renamed.";
const wchar_t* const reasonContent = L"The items have different content, but it's unknown which side has changed.";

// One file of every category; an invalid-date file carries its note.
struct CategoryFiles
{
    // No comparison runs here. The attributes merely suit the category, such as time 2 against 1
    // for a newer side, and the body sets the result a comparison would have given. The container
    // must outlive this object, whose members refer to its items.
    explicit CategoryFiles(ContainerObject& con) :
        equal(con.addFile("eq", fileAttr(1, 1), "eq", fileAttr(1, 1))),
        differentNames(con.addFile("dn", fileAttr(1, 1), "DN", fileAttr(1, 1))),
        leftOnly(con.addFileLeftOnly("lo", fileAttr(1, 1))),
        rightOnly(con.addFileRightOnly("ro", fileAttr(1, 1))),
        leftNewer(con.addFile("ln", fileAttr(2, 1), "ln", fileAttr(1, 1))),
        rightNewer(con.addFile("rn", fileAttr(1, 1), "rn", fileAttr(2, 1))),
        invalidDate(con.addFile("id", fileAttr(-1, 1), "id", fileAttr(1, 1))),
        differentContent(con.addFile("dc", fileAttr(1, 1), "dc", fileAttr(1, 2))),
        conflict(con.addFile("cf", fileAttr(1, 1), "cf", fileAttr(1, 1)))
    {
        equal.setContentResult(ContentResult::equal);
        // The content is equal and only the case of the name differs, which is what puts this file
        // into its own category.
        differentNames.setContentResult(ContentResult::equal);
        leftNewer.setContentResult(ContentResult::leftNewer);
        rightNewer.setContentResult(ContentResult::rightNewer);
        invalidDate.setContentResult(ContentResult::invalidDate);
        invalidDate.markCategoryConflict("bad date"); // the comparison stores the note with the result
        // Marking a conflict changed the category. Setting the result again makes the file an
        // invalid date once more, while the note stays and is what the tables expect as "bad
        // date".
        invalidDate.setContentResult(ContentResult::invalidDate);
        differentContent.setContentResult(ContentResult::different);
        conflict.markCategoryConflict("cannot compare");
    }

    FilePair& equal;
    FilePair& differentNames;
    FilePair& leftOnly;
    FilePair& rightOnly;
    FilePair& leftNewer;
    FilePair& rightNewer;
    FilePair& invalidDate;
    FilePair& differentContent;
    FilePair& conflict;
};

// At most one of the two texts is set. With neither, the item must have no conflict at all, so
// {Dir::none} means deliberately no action rather than an open question.
struct Outcome
{
    Dir dir;
    const wchar_t* reason = nullptr; // a direction-conflict reason
    const char* note = nullptr;      // a conflict carrying the category note
};

void expectOutcome(const FileSystemObject& item, const Outcome& expected, const char* variant, const char* what)
{
    SCOPED_TRACE(std::string(variant) + ": " + what);
    EXPECT_EQ(item.getSyncDir(), expected.dir);
    if (expected.reason)
        EXPECT_EQ(item.getSyncDirConflict(), conflictText(expected.reason));
    else if (expected.note)
        EXPECT_EQ(item.getSyncDirConflict(), expected.note);
    else
        EXPECT_TRUE(item.getSyncDirConflict().empty());
}

TEST(SyncDirectionByDiff, VariantsAsTables)
{
    struct Case
    {
        const char* variant;
        DirectionByDiff dirs;
        Outcome differentNames, leftOnly, rightOnly, leftNewer, rightNewer, invalidDate, differentContent;
    };
    const DirectionByChange twoWay = std::get<DirectionByChange>(getDefaultDirections(SyncVariant::twoWay));
    const DirectionByChange update = std::get<DirectionByChange>(getDefaultDirections(SyncVariant::update));
    // the default per-category directions of the per-change presets (used without a database)
    const DirectionByDiff twoWayDefaults{twoWay.left.created, twoWay.right.created, twoWay.left.updated, twoWay.right.updated};
    // Created directions serve items found on one side only, updated ones the newer side. For
    // update this gives right, none, right, none.
    const DirectionByDiff updateDefaults{update.left.created, update.right.created, update.left.updated, update.right.updated};

    // Different names, an invalid date and different content do not show which side changed. They
    // take a direction only if all four entries agree, as in mirror or all left; every other row
    // leaves them as conflicts with a reason or the note.
    const Case cases[] = {
        {"two way", twoWayDefaults,
         {Dir::none, reasonNames}, {Dir::right}, {Dir::left}, {Dir::right}, {Dir::left}, {Dir::none, nullptr, "bad date"}, {Dir::none, reasonContent}},
        {"mirror", std::get<DirectionByDiff>(getDefaultDirections(SyncVariant::mirror)),
         {Dir::right}, {Dir::right}, {Dir::right}, {Dir::right}, {Dir::right}, {Dir::right}, {Dir::right}},
        {"update", updateDefaults,
         {Dir::none, reasonNames}, {Dir::right}, {Dir::none}, {Dir::right}, {Dir::none}, {Dir::none, nullptr, "bad date"}, {Dir::none, reasonContent}},
        {"custom", std::get<DirectionByDiff>(getDefaultDirections(SyncVariant::custom)),
         {Dir::none, reasonNames}, {Dir::right}, {Dir::left}, {Dir::right}, {Dir::left}, {Dir::none, nullptr, "bad date"}, {Dir::none, reasonContent}},
        {"custom, all left", {Dir::left, Dir::left, Dir::left, Dir::left},
         {Dir::left}, {Dir::left}, {Dir::left}, {Dir::left}, {Dir::left}, {Dir::left}, {Dir::left}},
    };
    for (const Case& c : cases)
    {
        // A new pair for each row, because directions stay on the items and would leak into the
        // next case.
        auto base = makeBaseFolderPair();
        CategoryFiles files(*base);
        // No rule gives an equal item a direction, so left must survive even the mirror row, where
        // everything else turns right.
        files.equal.setSyncDir(Dir::left); // equal items are left as they are
        SetSyncDirectionByDiff::execute(*base, c.dirs);

        expectOutcome(files.equal, {Dir::left}, c.variant, "equal");
        expectOutcome(files.differentNames, c.differentNames, c.variant, "differentNames");
        expectOutcome(files.leftOnly, c.leftOnly, c.variant, "leftOnly");
        expectOutcome(files.rightOnly, c.rightOnly, c.variant, "rightOnly");
        expectOutcome(files.leftNewer, c.leftNewer, c.variant, "leftNewer");
        expectOutcome(files.rightNewer, c.rightNewer, c.variant, "rightNewer");
        expectOutcome(files.invalidDate, c.invalidDate, c.variant, "invalidDate");
        expectOutcome(files.differentContent, c.differentContent, c.variant, "differentContent");
        // Unlike an invalid date, a file that could not be compared stays undecided in every
        // variant, including mirror.
        expectOutcome(files.conflict, {Dir::none, nullptr, "cannot compare"}, c.variant, "conflict");
    }
}

TEST(SyncDirectionByDiff, FoldersLinksAndLeftoverTemporaryItems)
{
    auto base = makeBaseFolderPair();
    const DirectionByDiff mirror = std::get<DirectionByDiff>(getDefaultDirections(SyncVariant::mirror));

    // The suffix alone does not make a leftover: a-1f2e.mwr_tmp is one, notes.mwr_tmp is not. A
    // user's own file with that ending must be treated like any other.
    FilePair& tmpFile = base->addFileRightOnly("a-1f2e.mwr_tmp", fileAttr(1, 1));
    FilePair& notTmp = base->addFileRightOnly("a-1f2e.MWR_TMP", fileAttr(1, 1));
    FilePair& usersOwn = base->addFileRightOnly("notes.mwr_tmp", fileAttr(1, 1));
    SymlinkPair& tmpLink = base->addSymlinkRightOnly("l-1f2e.mwr_tmp", {});
    // Folders follow the same idea with their own name form: this one is a leftover, b.mwr_tmp is
    // not.
    FolderPair& tmpFolder = base->addFolderLeftOnly("RecycleBin~3fa2.mwr_tmp", {});
    FolderPair& usersFolder = base->addFolderLeftOnly("b.mwr_tmp", {});
    FilePair& inTmpFolder = tmpFolder.addFileLeftOnly("inner", fileAttr(1, 1));
    FolderPair& renamedFolder = base->addFolder("d", {}, "D", {});
    FolderPair& conflictFolder = base->addFolder("c", {}, "c", {});
    conflictFolder.markCategoryConflict("folder note");
    FilePair& below = conflictFolder.addFileRightOnly("b", fileAttr(1, 1));

    SetSyncDirectionByDiff::execute(*base, mirror);
    EXPECT_EQ(tmpFile.getSyncDir(), Dir::right);   // deleted on its side
    EXPECT_EQ(notTmp.getSyncDir(), Dir::right);    // mirror deletes it anyway ...
    // Here right-only items go left and left-only items get nothing. This separates the rules: a
    // leftover still points to its own side, where it is deleted, while an ordinary file follows
    // the table. The second run also shows that earlier directions are overwritten.
    SetSyncDirectionByDiff::execute(*base, {Dir::none, Dir::left, Dir::none, Dir::none});
    EXPECT_EQ(tmpFile.getSyncDir(), Dir::right);
    EXPECT_EQ(notTmp.getSyncDir(), Dir::left); // ... the suffix is case-sensitive
    EXPECT_EQ(usersOwn.getSyncDir(), Dir::left); // not a name the program writes
    EXPECT_EQ(tmpLink.getSyncDir(), Dir::left); // links know no temporary rule
    EXPECT_EQ(tmpFolder.getSyncDir(), Dir::left);
    EXPECT_EQ(usersFolder.getSyncDir(), Dir::none);
    // The table gives left-only items no direction, so this one comes from the leftover folder
    // above: its content is deleted along with it.
    EXPECT_EQ(inTmpFolder.getSyncDir(), Dir::left);
    EXPECT_EQ(renamedFolder.getSyncDir(), Dir::none);
    EXPECT_EQ(conflictFolder.getSyncDirConflict(), "folder note");
    EXPECT_EQ(below.getSyncDir(), Dir::left); // the pass descends below a conflict folder
}

TEST(SyncDirection, SetSyncDirectionRecLeavesEqualItemsAndClearsConflicts)
{
    auto base = makeBaseFolderPair();
    FolderPair& folder = base->addFolderLeftOnly("d", {});
    folder.setSyncDirConflict("x");
    // Present on both sides under one name, so there is nothing to synchronize and the recursive
    // call has to pass over it.
    FolderPair& equalSub = folder.addFolder("", {}, "", {});
    FilePair& file = folder.addFileLeftOnly("f", fileAttr(1, 1));
    file.setSyncDirConflict("y");
    // The folder handed in gets the direction as well, not only its content. Setting a direction
    // also drops an earlier conflict, or the item would remain undecided.
    setSyncDirectionRec(Dir::right, folder);
    EXPECT_EQ(folder.getSyncDir(), Dir::right);
    EXPECT_TRUE(folder.getSyncDirConflict().empty());
    EXPECT_EQ(file.getSyncDir(), Dir::right);
    EXPECT_TRUE(file.getSyncDirConflict().empty());
    EXPECT_EQ(equalSub.getSyncDir(), Dir::none);
}

TEST(SyncDirection, DirectionAndInclusionInOneWalkMatchTheTwoSteps)
{
    // Starting states of a folder "d" and its content: excluded items, conflicts, directions already set.
    struct Start
    {
        const char* what;
        bool excludeFolder;
        bool excludeFile;
        Dir fileDir;
        const char* fileConflict;
        // True only if the walk brought back an excluded item. A changed direction or a cleared
        // conflict does not count, as the first three rows show.
        bool included; // what the walk reports
    };
    const Start starts[] = {
        {"all included, other direction", false, false, Dir::left, nullptr, false},
        {"all included, direction already set", false, false, Dir::right, nullptr, false},
        {"file with a conflict", false, false, Dir::right, "y", false},
        {"file excluded", false, true, Dir::left, nullptr, true},
        {"folder excluded", true, false, Dir::right, nullptr, true},
    };
    for (const Start& start : starts)
    {
        SCOPED_TRACE(start.what);
        // Builds the same starting state in two separate pairs, so that one can go through the two
        // steps and the other through the single walk. The returned folder belongs to the given
        // base pair.
        const auto build = [&](BaseFolderPair& base) -> FolderPair&
        {
            FolderPair& folder = base.addFolderLeftOnly("d", {});
            folder.setActive(!start.excludeFolder);
            // Equal on both sides yet carrying a conflict: both ways have to treat such an item
            // alike, so its state is compared at the end too.
            folder.addFolder("eq", {}, "eq", {}).setSyncDirConflict("kept");
            FilePair& file = folder.addFileLeftOnly("f", fileAttr(1, 1));
            file.setSyncDir(start.fileDir);
            if (start.fileConflict)
                file.setSyncDirConflict(start.fileConflict);
            file.setActive(!start.excludeFile);
            folder.addFile("same", fileAttr(1, 1), "same", fileAttr(1, 1)).setContentResult(ContentResult::equal);
            return folder;
        };
        auto twoSteps = makeBaseFolderPair();
        FolderPair& reference = build(*twoSteps);
        // The reference result: first the direction for the whole subtree, then the inclusion.
        setSyncDirectionRec(Dir::right, reference);
        setActiveStatus(true, reference);

        auto oneWalk = makeBaseFolderPair();
        FolderPair& folder = build(*oneWalk);
        // Reading the operation before the walk fills the cache, so a walk that forgot to reset it
        // would give a stale operation in sameState.
        ASSERT_NE(folder.getSyncOperation(), SyncOperation::equal); // the folder's operation is cached now
        bool included = false;
        // The |= calls the function for every item. Writing included || ... would stop setting
        // directions after the first included item.
        const auto setEach = [&](FileSystemObject& each) { included |= setSyncDirectionAndInclude(Dir::right, each); };
        visitFSObjectRecursively(folder, setEach, setEach, setEach);
        EXPECT_EQ(included, start.included);

        const auto sameState = [](const FileSystemObject& a, const FileSystemObject& b)
        {
            EXPECT_EQ(a.getSyncDir(), b.getSyncDir()) << a.getItemName<SelectSide::left>().view();
            EXPECT_EQ(a.getSyncDirConflict(), b.getSyncDirConflict());
            EXPECT_EQ(a.isActive(), b.isActive());
            EXPECT_EQ(a.getSyncOperation(), b.getSyncOperation());
        };
        sameState(folder, reference);
        // Comparing by index works because build() adds the items in the same order to both
        // folders.
        for (size_t i = 0; i < folder.files().size(); ++i)
            sameState(*folder.files()[i], *reference.files()[i]);
        sameState(*folder.subfolders()[0], *reference.subfolders()[0]);
    }
}

//--------------------------------------------------------------------------------------------------
// the pass over a whole result

LastSyncStateLoader loaderReturning(LastSyncStates states, int* calls = nullptr)
{
    // The states are captured by value and copied out on each call, so one loader can serve
    // several passes. The counter is captured as a pointer and has to live as long as the loader
    // is used. The requested pairs are ignored.
    return [states, calls](const std::vector<const BaseFolderPair*>&, const DeviceParallelOps&, PhaseCallback&)
    {
        if (calls)
            ++*calls;
        return states;
    };
}

const DirectionByChange twoWayChanges()
{
    // Works because the two-way preset holds directions by change; std::get would throw for the
    // other kind.
    return std::get<DirectionByChange>(getDefaultDirections(SyncVariant::twoWay));
}

TEST(DetermineSyncDirections, AllEqualPairNeedsNoDatabase)
{
    auto base = makeBaseFolderPair();
    FilePair& file = base->addFile("a", fileAttr(1, 1), "a", fileAttr(1, 1));
    file.setContentResult(ContentResult::equal);
    int loads = 0;
    RecordingCallback callback;
    determineSyncDirections({{base.get(), twoWayChanges()}}, {}, callback, loaderReturning({}, &loads));
    // Two way would normally ask for the last state, but no item needs a direction, so the load is
    // skipped, and with it the warning about a missing database.
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(callback.warnings.empty());
    EXPECT_EQ(callback.statusTexts, std::vector<std::wstring>{L"Calculating sync directions..."});
}

TEST(DetermineSyncDirections, MissingDatabaseWarnsAndUsesDefaultDirections)
{
    const std::wstring warning = L"Database file is not available: Setting default directions for synchronization.";
    auto single = makeBaseFolderPair();
    FilePair& file = single->addFileLeftOnly("new", fileAttr(1, 1));
    RecordingCallback callback;
    determineSyncDirections({{single.get(), twoWayChanges()}}, {}, callback, loaderReturning({}));
    // With a single pair the warning does not name it, as there is nothing to tell apart.
    EXPECT_EQ(callback.warnings, std::vector<std::wstring>{warning});
    EXPECT_EQ(file.getSyncDir(), Dir::right);

    std::vector<std::shared_ptr<BaseFolderPair>> pairs;
    for (const char* name : {"one", "two", "three"})
    {
        // Distinct folder names let the warning be checked for the pair it names.
        pairs.push_back(makeBaseFolderPair(CompareVariant::timeAndSize, 2, {}, std::string("L") + name, std::string("R") + name));
        pairs.back()->addFileRightOnly("x", fileAttr(1, 1));
    }
    // An empty last state: x is unknown to it and counts as created on the right, which two way
    // copies to the left. The default for the pair without a database is left too, so all three
    // must agree.
    auto dbRoot = std::make_shared<InSyncFolder>();
    RecordingCallback callback3;
    determineSyncDirections({{pairs[0].get(), twoWayChanges()}, {pairs[1].get(), twoWayChanges()}, {pairs[2].get(), twoWayChanges()}},
                            {}, callback3, loaderReturning({{pairs[0].get(), dbRoot}, {pairs[2].get(), dbRoot}}));
    // Only the second pair lacks a state, so only its two folders are listed.
    EXPECT_EQ(callback3.warnings, std::vector<std::wstring>{warning + L" [mem:Ltwo | mem:Rtwo]"});
    for (const auto& pair : pairs)
        EXPECT_EQ(pair->files()[0]->getSyncDir(), Dir::left);
}

TEST(DetermineSyncDirections, NullDeviceGivesNoDirectionsButLeftoversAndConflicts)
{
    auto base = makeBaseFolderPair(CompareVariant::timeAndSize, 2, {}, "left", "");
    FilePair& file = base->addFileLeftOnly("f", fileAttr(1, 1));
    // Set beforehand, so that none at the end shows the pass cleared an old direction. Mirror
    // would otherwise have given right.
    file.setSyncDir(Dir::right);
    FilePair& tmp = base->addFileLeftOnly("f-0a9b.mwr_tmp", fileAttr(1, 1));
    RecordingCallback callback;
    determineSyncDirections({{base.get(), std::get<DirectionByDiff>(getDefaultDirections(SyncVariant::mirror))}}, {}, callback,
                            loaderReturning({}));
    EXPECT_EQ(file.getSyncDir(), Dir::none);
    // A leftover is deleted on its own side, so the missing other side does not matter.
    EXPECT_EQ(tmp.getSyncDir(), Dir::left);
}

// A cancel or any failure while loading still leaves every pair with directions, and the original
// exception leaves the pass.
TEST(DetermineSyncDirections, CancelOrLoaderFailureStillSetsEveryDirection)
{
    // A local type, so the expectation holds only if the loader's own exception arrives, not one
    // wrapped or replaced on the way.
    struct LoaderError : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };
    const LastSyncStateLoader failing = [](const std::vector<const BaseFolderPair*>&, const DeviceParallelOps&, PhaseCallback&) -> LastSyncStates
    {
        throw LoaderError("disk gone");
    };
    const LastSyncStateLoader cancelling = [](const std::vector<const BaseFolderPair*>&, const DeviceParallelOps&, PhaseCallback&) -> LastSyncStates
    {
        throw CancelProcess();
    };

    // The pass is ended in three ways: a failing loader, a cancel from within the loader, and a
    // cancel raised by the callback after loading.
    for (int round = 0; round < 3; ++round)
    {
        auto byChange = makeBaseFolderPair();
        FilePair& changed = byChange->addFileRightOnly("r", fileAttr(1, 1));
        // This pair needs no database, but it shares the pass with one that does and must not lose
        // its directions when loading fails.
        auto byDiff = makeBaseFolderPair(CompareVariant::timeAndSize, 2, {}, "left2", "right2");
        FilePair& mirrored = byDiff->addFileRightOnly("r", fileAttr(1, 1));
        const FolderPairDirections cfgs{{byChange.get(), twoWayChanges()},
                                    {byDiff.get(), std::get<DirectionByDiff>(getDefaultDirections(SyncVariant::mirror))}};
        RecordingCallback callback;
        if (round == 0)
            EXPECT_THROW(determineSyncDirections(cfgs, {}, callback, failing), LoaderError);
        else if (round == 1)
            EXPECT_THROW(determineSyncDirections(cfgs, {}, callback, cancelling), CancelProcess);
        else
        {
            callback.cancelRequested = true; // raised at the forced UI update; the warning cannot cancel the pass
            EXPECT_THROW(determineSyncDirections(cfgs, {}, callback, loaderReturning({})), CancelProcess);
            // The warning about the missing database is still given, although the pass ends with
            // the cancel.
            EXPECT_EQ(callback.warnings.size(), 1u);
        }
        // Without a last state, two way falls back to its default for right-only items, left; the
        // mirror pair deletes its item, right.
        EXPECT_EQ(changed.getSyncDir(), Dir::left) << round;
        EXPECT_EQ(mirrored.getSyncDir(), Dir::right) << round;
    }
}

TEST(DetermineSyncDirections, ExtractsLocalDirectionsOverTheMainOnes)
{
    MainConfiguration cfg;
    cfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
    // Only the added pair gets local directions; the first one falls back to the main settings.
    cfg.additionalPairs.emplace_back().localSyncSettings.emplace().directions = getDefaultDirections(SyncVariant::update);
    // Results and pair configurations are matched by position: the first pair, then the added ones
    // in order.
    FolderComparison cmp{makeBaseFolderPair(), makeBaseFolderPair()};
    const FolderPairDirections dirs = extractDirectionConfigs(cmp, cfg);
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(dirs[0].first, cmp[0].get());
    EXPECT_EQ(getSyncVariant(dirs[0].second), SyncVariant::mirror);
    EXPECT_EQ(getSyncVariant(dirs[1].second), SyncVariant::update);

    cmp.push_back(makeBaseFolderPair());
    // Three results against two configured pairs cannot be matched, so this throws instead of
    // guessing directions.
    EXPECT_THROW(extractDirectionConfigs(cmp, cfg), std::logic_error);
    // An empty comparison is the exception to the equal count: it gives no directions even though
    // the configuration always has a first pair.
    FolderComparison none;
    EXPECT_TRUE(extractDirectionConfigs(none, cfg).empty());
}
}
}
