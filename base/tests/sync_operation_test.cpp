/*
 * Builds small trees of file, folder and link pairs in memory and checks which operation each pair
 * yields and how it is worded. Tables of states run through addFile and applyState, which give a
 * pair its sides, direction, active flag and conflict before getSyncOperation is asked. Later
 * tests tie pairs together, as move partners or as parent and child, so that one pair's result
 * depends on another's state and has to follow when that state changes. The last tests compare the
 * texts made from operations, categories and folder paths.
 */
#include "base/sync_operation.h"
#include "base/tests/model_testutil.h"

#include "afs/tests/mem_fs_testutil.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using test::fileAttr;
using test::makeBaseFolderPair;
using Op = SyncOperation;
using Dir = SyncDirection;

// Which sides of a pair hold an item. A pair with none still gets an operation: equal when it is
// active with a direction, doNothing when it is inactive.
enum class Presence
{
    leftOnly,
    rightOnly,
    both,
    none,
};

// The inputs besides presence and content that decide an operation. With conflict set, applyState
// never passes dir on, so a row's dir has no effect there.
struct ItemState
{
    bool active;
    Dir dir;
    bool conflict;
};

// Takes the base class, so one table row can drive files, folders and links alike.
void applyState(FileSystemObject& item, const ItemState& state)
{
    item.setActive(state.active);
    // A conflict takes the place of a direction, so just one of the two setters is called. Calling
    // setSyncDir as well would blur which of them the expected operation comes from.
    if (state.conflict)
        item.setSyncDirConflict("why");
    else
        item.setSyncDir(state.dir);
}

// Only the name of a side that exists is used: leftOnly ignores nameRight, and rightOnly ignores
// nameLeft. The result is a reference into the container, and tests go on using such references
// after adding more items, so adding an item must not move the earlier ones.
FilePair& addFile(ContainerObject& con, Presence presence, const char* nameLeft = "f", const char* nameRight = "f")
{
    switch (presence)
    {
        case Presence::leftOnly:
            return con.addFileLeftOnly(nameLeft, fileAttr(1, 1));
        case Presence::rightOnly:
            return con.addFileRightOnly(nameRight, fileAttr(1, 1));
        case Presence::both:
            return con.addFile(nameLeft, fileAttr(1, 1), nameRight, fileAttr(1, 1));
        case Presence::none:
            break;
    }
    // Reached for Presence::none, which leaves the switch by its break. The switch has no default
    // label, so a compiler that checks enum switches can point out an enumerator added later.
    return con.addFile("", {}, "", {});
}

TEST(SyncOperation, OneSidedItems)
{
    struct Case
    {
        Presence presence;
        ItemState state;
        Op expected;
    };
    // The rows fix the order of the checks. Inactive comes before conflict: {false, left, true}
    // gives doNothing, while the same conflict on an active item gives unresolvedConflict. Only
    // then does the direction count. Pointing at the side that has the item deletes it, so
    // leftOnly with left is deleteLeft; pointing at the empty side creates it there, so leftOnly
    // with right is createNewRight.
    const Case cases[] = {
        {Presence::leftOnly, {false, Dir::left, false}, Op::doNothing},
        {Presence::leftOnly, {false, Dir::left, true}, Op::doNothing},
        {Presence::leftOnly, {true, Dir::none, true}, Op::unresolvedConflict},
        {Presence::leftOnly, {true, Dir::none, false}, Op::doNothing},
        {Presence::leftOnly, {true, Dir::left, false}, Op::deleteLeft},
        {Presence::leftOnly, {true, Dir::right, false}, Op::createNewRight},
        {Presence::rightOnly, {true, Dir::none, false}, Op::doNothing},
        {Presence::rightOnly, {true, Dir::left, false}, Op::createNewLeft},
        {Presence::rightOnly, {true, Dir::right, false}, Op::deleteRight},
        {Presence::rightOnly, {false, Dir::right, false}, Op::doNothing},
        {Presence::none, {true, Dir::left, false}, Op::equal},
        {Presence::none, {true, Dir::none, true}, Op::unresolvedConflict},
        {Presence::none, {false, Dir::none, false}, Op::doNothing},
    };
    // All rows share one tree, so it fills up with pairs of the same name. That is fine here
    // because the operation of a pair does not depend on its siblings.
    auto base = makeBaseFolderPair();
    int row = 0;
    for (const Case& c : cases)
    {
        // the same rules for files, links and folders
        FilePair& file = addFile(*base, c.presence);
        applyState(file, c.state);
        EXPECT_EQ(file.getSyncOperation(), c.expected) << "file row " << row;

        // The folder gets no children, so the rules that let children change a folder's operation
        // stay out of play. The last branch stands for none; a row with both would need a branch
        // of its own here and for the link below.
        FolderPair& folder = c.presence == Presence::leftOnly  ? base->addFolderLeftOnly("d", {}) :
                             c.presence == Presence::rightOnly ? base->addFolderRightOnly("d", {}) :
                                                                 base->addFolder("", {}, "", {});
        applyState(folder, c.state);
        EXPECT_EQ(folder.getSyncOperation(), c.expected) << "folder row " << row;

        SymlinkPair& link = c.presence == Presence::leftOnly  ? base->addSymlinkLeftOnly("k", {}) :
                            c.presence == Presence::rightOnly ? base->addSymlinkRightOnly("k", {}) :
                                                                base->addSymlink("", {}, "", {});
        applyState(link, c.state);
        EXPECT_EQ(link.getSyncOperation(), c.expected) << "link row " << row;
        ++row;
    }
}

// With both sides present the content result and the names are looked at first. Equal content
// under equal names ends the decision, even for an inactive pair or one in conflict; otherwise the
// order is inactive, conflict, direction none, and last the side to change.
TEST(SyncOperation, FilesPresentOnBothSides)
{
    struct Case
    {
        ContentResult result;
        const char* nameRight;
        ItemState state;
        Op expected;
    };
    // The direction names the side that is changed. With equal content, "f" against "F" and right
    // gives renameRight; once the content is not equal, left gives overwriteLeft, even where the
    // names differ too, as in the row for different. Which side is newer plays no part: rightNewer
    // with left still overwrites the left.
    const Case cases[] = {
        // equal content and names: equal whatever the rest says
        {ContentResult::equal, "f", {false, Dir::left, true}, Op::equal},
        {ContentResult::equal, "f", {true, Dir::right, false}, Op::equal},
        // names differ
        {ContentResult::equal, "F", {false, Dir::right, false}, Op::doNothing},
        {ContentResult::equal, "F", {true, Dir::none, true}, Op::unresolvedConflict},
        {ContentResult::equal, "F", {true, Dir::none, false}, Op::doNothing},
        {ContentResult::equal, "F", {true, Dir::left, false}, Op::renameLeft},
        {ContentResult::equal, "F", {true, Dir::right, false}, Op::renameRight},
        // any other content result
        {ContentResult::leftNewer, "f", {false, Dir::right, false}, Op::doNothing},
        {ContentResult::leftNewer, "f", {true, Dir::right, true}, Op::unresolvedConflict},
        {ContentResult::leftNewer, "f", {true, Dir::none, false}, Op::doNothing},
        {ContentResult::leftNewer, "f", {true, Dir::right, false}, Op::overwriteRight},
        {ContentResult::rightNewer, "f", {true, Dir::left, false}, Op::overwriteLeft},
        {ContentResult::notCompared, "f", {true, Dir::left, false}, Op::overwriteLeft},
        {ContentResult::invalidDate, "f", {true, Dir::right, false}, Op::overwriteRight},
        {ContentResult::different, "F", {true, Dir::left, false}, Op::overwriteLeft},
        {ContentResult::conflict, "f", {true, Dir::right, false}, Op::overwriteRight},
    };
    auto base = makeBaseFolderPair();
    int row = 0;
    for (const Case& c : cases)
    {
        FilePair& file = base->addFile("f", fileAttr(1, 1), c.nameRight, fileAttr(1, 1));
        file.setContentResult(c.result);
        applyState(file, c.state);
        EXPECT_EQ(file.getSyncOperation(), c.expected) << "row " << row;

        // Links go through the same rows with default attributes, as the content result set on the
        // next line and the names are what decides.
        SymlinkPair& link = base->addSymlink("f", {}, c.nameRight, {});
        link.setContentResult(c.result);
        applyState(link, c.state);
        EXPECT_EQ(link.getSyncOperation(), c.expected) << "link row " << row;
        ++row;
    }

    FilePair& preview = base->addFile("p", fileAttr(1, 1), "p", fileAttr(1, 1));
    preview.setContentResult(ContentResult::different);
    // Being inactive would make getSyncOperation answer doNothing; the preview has to leave that
    // flag aside and use the direction it is given.
    preview.setActive(false);
    EXPECT_EQ(preview.previewSyncOperation(Dir::left), Op::overwriteLeft); // active and without conflict

    FilePair& badDir = base->addFile("b", fileAttr(1, 1), "b", fileAttr(1, 1));
    badDir.setContentResult(ContentResult::different);
    // A value outside the enumerators has to end in an exception instead of being taken for one of
    // the known directions.
    badDir.setSyncDir(static_cast<Dir>(3));
    EXPECT_THROW(badDir.getSyncOperation(), std::logic_error);
    // The direction is made valid again first, so that the second exception can come only from the
    // bad content result.
    badDir.setSyncDir(Dir::left);
    badDir.setContentResult(static_cast<ContentResult>(9));
    EXPECT_THROW(badDir.getSyncOperation(), std::logic_error);
}

TEST(SyncOperation, FoldersPresentOnBothSides)
{
    auto base = makeBaseFolderPair();
    // Folders have no content result to set, so equal names alone make the pair equal, although it
    // is inactive and has a direction.
    FolderPair& same = base->addFolder("d", {}, "d", {});
    same.setSyncDir(Dir::left);
    same.setActive(false);
    EXPECT_EQ(same.getSyncOperation(), Op::equal);

    struct Case
    {
        ItemState state;
        Op expected;
    };
    const Case cases[] = {
        {{false, Dir::left, false}, Op::doNothing},
        {{true, Dir::none, true}, Op::unresolvedConflict},
        {{true, Dir::none, false}, Op::doNothing},
        {{true, Dir::left, false}, Op::renameLeft},
        {{true, Dir::right, false}, Op::renameRight},
    };
    for (const Case& c : cases)
    {
        // Names that differ only in case count as different, so these folders go through the
        // inactive, conflict and direction checks and can end in a rename.
        FolderPair& folder = base->addFolder("d", {}, "D", {});
        applyState(folder, c.state);
        EXPECT_EQ(folder.getSyncOperation(), c.expected);
    }
}

// The partner decides by its own isolated operation; a change of the partner takes the move back.
TEST(SyncOperation, MovePartnersAndTheirFallBack)
{
    struct Case
    {
        Presence presence;
        Dir dir;
        Presence partnerPresence;
        ItemState partnerState;
        Op expected;
    };
    // A move needs one partner that creates and one that deletes on the same side. In the first
    // row the right-only file with left would be createNewLeft and its left-only partner
    // deleteLeft, which together make moveLeftTo; the second row sees the same pair from the
    // deleting end, moveLeftFrom. In the row expecting deleteLeft the partner's own operation is
    // deleteRight, on the other side, so no move results.
    const Case cases[] = {
        {Presence::rightOnly, Dir::left, Presence::leftOnly, {true, Dir::left, false}, Op::moveLeftTo},
        {Presence::leftOnly, Dir::left, Presence::rightOnly, {true, Dir::left, false}, Op::moveLeftFrom},
        {Presence::leftOnly, Dir::right, Presence::rightOnly, {true, Dir::right, false}, Op::moveRightTo},
        {Presence::rightOnly, Dir::right, Presence::leftOnly, {true, Dir::right, false}, Op::moveRightFrom},
        // the partner changes: back to plain creation and deletion
        {Presence::rightOnly, Dir::left, Presence::leftOnly, {true, Dir::none, false}, Op::createNewLeft},
        {Presence::rightOnly, Dir::left, Presence::leftOnly, {false, Dir::left, false}, Op::createNewLeft},
        {Presence::rightOnly, Dir::left, Presence::leftOnly, {true, Dir::none, true}, Op::createNewLeft},
        {Presence::leftOnly, Dir::left, Presence::rightOnly, {true, Dir::right, false}, Op::deleteLeft},
        {Presence::leftOnly, Dir::right, Presence::rightOnly, {true, Dir::left, false}, Op::createNewRight},
        // anything else stays as it is
        {Presence::both, Dir::left, Presence::leftOnly, {true, Dir::left, false}, Op::overwriteLeft},
    };
    auto base = makeBaseFolderPair();
    FolderPair& elsewhere = base->addFolder("x", {}, "x", {});
    int row = 0;
    for (const Case& c : cases)
    {
        FilePair& file = addFile(*base, c.presence);
        // This matters for the row with both sides present, which needs unequal content to become
        // overwriteLeft; the one-sided rows come out as plain creation or deletion regardless.
        file.setContentResult(ContentResult::different);
        file.setSyncDir(c.dir);
        FilePair& partner = addFile(elsewhere, c.partnerPresence);
        applyState(partner, c.partnerState);
        file.setMovePartner(&partner);
        EXPECT_EQ(file.getSyncOperation(), c.expected) << "row " << row;
        // The preview is asked for the direction the file already has, so it has to agree with the
        // actual operation, partner included.
        EXPECT_EQ(file.previewSyncOperation(c.dir), c.expected) << "row " << row;
        ++row;
    }
}

TEST(SyncOperation, MoveFallsBackWhenThePartnerGetsDirectionNone)
{
    auto base = makeBaseFolderPair();
    FilePair& from = base->addFileLeftOnly("a", fileAttr(1, 1));
    FilePair& to = base->addFolder("sub", {}, "sub", {}).addFileRightOnly("a", fileAttr(1, 1));
    from.setSyncDir(Dir::left);
    to.setSyncDir(Dir::left);
    // One call links both ends: the operation of to becomes moveLeftTo without a call on to
    // itself.
    from.setMovePartner(&to);
    EXPECT_EQ(from.getSyncOperation(), Op::moveLeftFrom);
    EXPECT_EQ(to.getSyncOperation(), Op::moveLeftTo);
    // Both operations have been asked for by now, so this also checks that a result worked out
    // earlier for to does not outlive a change made to from.
    from.setSyncDir(Dir::none);
    EXPECT_EQ(to.getSyncOperation(), Op::createNewLeft);
}

TEST(SyncOperation, FolderChildRules)
{
    auto base = makeBaseFolderPair();

    // an inactive right-only folder holding a file to be created on the left is created
    FolderPair& created = base->addFolderRightOnly("c", {});
    // The folder gets no direction and is inactive, so the creation can come only from its child:
    // a file cannot be created on the left without its folder.
    created.setActive(false);
    created.addFileRightOnly("f", fileAttr(1, 1)).setSyncDir(Dir::left);
    EXPECT_EQ(created.getSyncOperation(), Op::createNewLeft);

    // a right-only folder to be deleted keeps existing while it holds an excluded file
    FolderPair& kept = base->addFolderRightOnly("k", {});
    kept.setSyncDir(Dir::right);
    FilePair& excluded = kept.addFileRightOnly("f", fileAttr(1, 1));
    excluded.setSyncDir(Dir::right);
    excluded.setActive(false);
    EXPECT_EQ(kept.getSyncOperation(), Op::doNothing);
    excluded.setActive(true); // the change empties the cache
    EXPECT_EQ(kept.getSyncOperation(), Op::deleteRight);

    // a child moved away counts as deleted; an empty child is ignored
    FolderPair& source = base->addFolderRightOnly("s", {});
    source.setSyncDir(Dir::right);
    FilePair& moved = source.addFileRightOnly("m", fileAttr(1, 1));
    moved.setSyncDir(Dir::right);
    FilePair& target = base->addFileLeftOnly("m", fileAttr(1, 1));
    target.setSyncDir(Dir::right);
    moved.setMovePartner(&target);
    source.addFile("", {}, "", {});
    // Checked first, because the next expectation means something only if the child really is a
    // move and not a plain deletion.
    EXPECT_EQ(moved.getSyncOperation(), Op::moveRightFrom);
    EXPECT_EQ(source.getSyncOperation(), Op::deleteRight);

    // the left-side rules mirror these; a conflict folder with a child created on the right is created
    FolderPair& conflict = base->addFolderLeftOnly("x", {});
    conflict.setSyncDirConflict("?");
    // Gets no direction of its own. The need for a folder on the right has to climb from z through
    // y to x, two levels, and there it outranks the conflict.
    FolderPair& sub = conflict.addFolderLeftOnly("y", {});
    sub.addFileLeftOnly("z", fileAttr(1, 1)).setSyncDir(Dir::right);
    EXPECT_EQ(conflict.getSyncOperation(), Op::createNewRight);

    FolderPair& deleteLeft = base->addFolderLeftOnly("dl", {});
    deleteLeft.setSyncDir(Dir::left);
    // A child with direction none stays where it is, and so does the folder around it. The child
    // is a link here, so the rule is not limited to files.
    deleteLeft.addSymlinkLeftOnly("l", {}).setSyncDir(Dir::none);
    EXPECT_EQ(deleteLeft.getSyncOperation(), Op::doNothing);
}

TEST(SyncOperation, Texts)
{
    EXPECT_EQ(getSyncOperationText(Op::moveLeftTo), L"Move left file");
    EXPECT_EQ(getSyncOperationText(Op::unresolvedConflict), L"Conflict/item cannot be categorized");
    // An unknown value gives an empty text here, whereas getSyncOperation throws on unknown input.
    EXPECT_EQ(getSyncOperationText(static_cast<Op>(15)), L"");
    EXPECT_EQ(getCategoryText(CompareCategory::differentNames), L"Items differ in name only");
    EXPECT_EQ(getCategoryText(CompareCategory::invalidDate), L"Conflict/item cannot be categorized");
    EXPECT_EQ(getCategoryText(static_cast<CompareCategory>(9)), L"");
}

TEST(SyncOperation, Descriptions)
{
    // A left-to-right mark followed by the curved arrow. The mark is invisible but part of the
    // expected text, so a comparison without it fails.
    const std::wstring arrow = L"\u200E\u2935";
    auto base = makeBaseFolderPair();

    FilePair& renamed = base->addFile("a.txt", fileAttr(1, 1), "A.txt", fileAttr(1, 1));
    renamed.setContentResult(ContentResult::equal);
    renamed.setSyncDir(Dir::right);
    // The current name comes first and the new one second: with right, "A.txt" takes over the left
    // name "a.txt".
    EXPECT_EQ(getSyncOperationDescription(renamed), L"Rename right item\n\"A.txt\" " + arrow + L"\n\"a.txt\"");
    EXPECT_EQ(getCategoryDescription(renamed), L"Items differ in name only\n\"a.txt\" <-\n\"A.txt\" ->");

    FilePair& neverCompared = base->addFile("n", fileAttr(1, 1), "n", fileAttr(1, 1));
    // No content result has been set on this pair, which reads as an error until
    // markCategoryConflict supplies a message. The name appears once because both sides share it.
    EXPECT_EQ(getCategoryDescription(neverCompared), L"Error\n\"n\"");
    neverCompared.markCategoryConflict("Different sizes");
    EXPECT_EQ(getCategoryDescription(neverCompared), L"Different sizes\n\"n\"");

    FilePair& conflict = base->addFileLeftOnly("c", fileAttr(1, 1));
    conflict.setSyncDirConflict("Both sides have changed");
    EXPECT_EQ(getSyncOperationDescription(conflict), L"Both sides have changed\n\"c\"");

    FilePair& from = base->addFileLeftOnly("old", fileAttr(1, 1));
    FilePair& sameFolderTarget = base->addFileRightOnly("new", fileAttr(1, 1));
    from.setSyncDir(Dir::right);
    sameFolderTarget.setSyncDir(Dir::right);
    from.setMovePartner(&sameFolderTarget);
    // The description puts the file being moved first, whichever partner is asked. Both pairs lie
    // in the same folder, so bare names are enough.
    EXPECT_EQ(getSyncOperationDescription(sameFolderTarget), L"Move right file\n\"new\" " + arrow + L"\n\"old\"");

    FilePair& farTarget = base->addFolder("sub", {}, "sub", {}).addFileLeftOnly("x", fileAttr(1, 1));
    FilePair& farSource = base->addFileRightOnly("x", fileAttr(1, 1));
    farTarget.setSyncDir(Dir::left);
    farSource.setSyncDir(Dir::left);
    farTarget.setMovePartner(&farSource);
    // The partners lie in different folders, so paths relative to the base folder are shown in
    // place of bare names.
    EXPECT_EQ(getSyncOperationDescription(farTarget), L"Move left file\n\"sub/x\" " + arrow + L"\n\"x\"");
}

TEST(SyncOperation, FolderPairDisplayText)
{
    using test::MemFs;
    // Path parts are compared from the end without regard to case, and the shared tail is shown in
    // the left spelling. Music matches music, then Data differs from x, which leaves "Music".
    EXPECT_EQ(getFolderPairDisplayText(MemFs::makePath("left", "Data/Music"), MemFs::makePath("cloud", "x/music")), L"Music");
    EXPECT_EQ(getFolderPairDisplayText(MemFs::makePath("left", "a/Sub/Deep"), MemFs::makePath("right", "b/sub/deep")), L"Sub/Deep");
    EXPECT_EQ(getFolderPairDisplayText(MemFs::makeRoot("left"), MemFs::makeRoot("right")), L"mem:left | mem:right");
    // With no shared tail, the last part of each path is shown, joined by a bar.
    EXPECT_EQ(getFolderPairDisplayText(MemFs::makePath("left", "a/x"), MemFs::makePath("right", "b/y")), L"x | y");
    EXPECT_EQ(getFolderPairDisplayText(MemFs::makeRoot(""), MemFs::makePath("right", "b/y")), L"y");
}
}
}
