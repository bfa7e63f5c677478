// The keys of the overview tree and the file grids as tables: modifiers in their order, mirrored
// arrows, digits for the external applications, Delete with and without Shift, and Space's choice;
// then what Alt+arrows and Space do to the selected items of a comparison result.
#include "ui/view/key_commands.h"

#include "ui/view/selection_operations.h"
#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
constexpr SelectionCommand none = SelectionCommand::none;

KeyPress press(Key key, bool ctrl = false, bool alt = false, bool shift = false, int digit = 0)
{
    return {key, digit, ctrl, shift, alt};
}
KeyAction direction(SyncDirection dir) { return {SelectionCommand::setDirection, dir}; }
}

TEST(KeyCommands, gridKeys)
{
    const struct
    {
        KeyPress press;
        bool rtl;
        KeyAction action;
    } cases[] = {
        {press(Key::c, true), false, {SelectionCommand::copyToClipboard}},
        {press(Key::c, true, true), false, {SelectionCommand::copyToClipboard}}, // Ctrl+Alt+C: Ctrl first
        {press(Key::insert, true), false, {SelectionCommand::copyToClipboard}},
        {press(Key::t, true), false, {SelectionCommand::copyTo}},
        {press(Key::left, true), false, {none}},
        {press(Key::left, false, true), false, direction(SyncDirection::left)},
        {press(Key::left, false, true), true, direction(SyncDirection::right)}, // right to left: mirrored
        {press(Key::right, false, true), true, direction(SyncDirection::left)},
        {press(Key::down, false, true), false, direction(SyncDirection::none)},
        {press(Key::enter, false, true), false, {none}},
        {press(Key::digit, false, false, false, 0), false, {SelectionCommand::openExternalApp, SyncDirection::none, 0}},
        {press(Key::digit, false, false, false, 2), false, {SelectionCommand::openExternalApp, SyncDirection::none, 2}},
        {press(Key::digit, false, false, false, 5), false, {none}}, // only three applications: passed on
        {press(Key::enter), false, {SelectionCommand::synchronizeSelection}},
        {press(Key::space, false, false, true), false, {SelectionCommand::setIncluded}},
        {press(Key::del), false, {SelectionCommand::deleteItems, SyncDirection::none, 0, true}},
        {press(Key::del, false, false, true), false, {SelectionCommand::deleteItems, SyncDirection::none, 0, false}},
        {press(Key::f2), false, {SelectionCommand::rename}},
        {press(Key::left), false, {none}}, // plain arrows: the grid's own
        {press(Key::other), false, {none}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getGridKeyAction(c.press, c.rtl, 3), c.action) << static_cast<int>(c.press.key) << " rtl " << c.rtl;
}

TEST(KeyCommands, treeKeys)
{
    EXPECT_EQ(getTreeKeyAction(press(Key::c, true), false).command, SelectionCommand::copyToClipboard);
    EXPECT_EQ(getTreeKeyAction(press(Key::t, true), false).command, none); // no copy-to in the tree
    EXPECT_EQ(getTreeKeyAction(press(Key::digit, false, false, false, 0), false).command, none);
    EXPECT_EQ(getTreeKeyAction(press(Key::left, false, true), true), direction(SyncDirection::right));
    EXPECT_EQ(getTreeKeyAction(press(Key::up, false, true), false), direction(SyncDirection::none));
    EXPECT_FALSE(getTreeKeyAction(press(Key::del, false, false, true), false).useRecycleBin);
    EXPECT_EQ(getTreeKeyAction(press(Key::f2), false).command, SelectionCommand::rename);
}

TEST(KeyCommands, spaceKeyState)
{
    EXPECT_TRUE(getIncludedStateForSpaceKey(true, false));
    EXPECT_FALSE(getIncludedStateForSpaceKey(true, true));
    EXPECT_FALSE(getIncludedStateForSpaceKey(false, false)); // excluded items hidden: always excludes
    EXPECT_FALSE(getIncludedStateForSpaceKey(false, true));
}

namespace
{
// What a key does to the selected items of a comparison result, as the window carries it out: the
// direction keys set the direction recursively, Space takes the new state from the first item.
struct KeyedTree
{
    test::Tree tree = test::makeTree({
        {'d', "sub"},
        {'f', "sub/new", 'L', 1, 0, ContentResult::equal, SyncDirection::right},
        {'f', "sub/same"},
        {'f', "top", 'R', 1, 0, ContentResult::equal, SyncDirection::left},
        {'f', "equal"},
    });

    // True when the key changed something the window would refresh for.
    bool press(const KeyAction& action, const std::vector<FileSystemObject*>& selection, bool showExcluded) const
    {
        switch (action.command)
        {
            case SelectionCommand::setDirection:
                return setSyncDirectionOfSelection(selection, action.direction) != DirectionChange::none;
            case SelectionCommand::setIncluded:
                return !selection.empty() &&
                       setIncludedOfSelection(selection, getIncludedStateForSpaceKey(showExcluded, selection.front()->isActive()));
            default:
                ADD_FAILURE() << "not a key of this test";
                return false;
        }
    }
};
}

TEST(KeyCommands, altArrowsSetTheDirectionOfTheSelectedItemsAndWhatIsBelowThem)
{
    const struct
    {
        Key key;
        bool rtl;
        bool tree;
        SyncDirection expected;
    } cases[] = {
        {Key::left, false, false, SyncDirection::left},
        {Key::right, false, false, SyncDirection::right},
        {Key::up, false, false, SyncDirection::none},
        {Key::down, false, true, SyncDirection::none},
        {Key::left, true, false, SyncDirection::right}, // right to left: the arrow points the other way
        {Key::right, true, true, SyncDirection::left},
        {Key::left, false, true, SyncDirection::left},
    };
    for (const auto& c : cases)
    {
        const KeyedTree keyed;
        const test::Tree& tree = keyed.tree;
        tree["sub/new"].setActive(false);
        const KeyPress altArrow{c.key, 0, false, false, true};
        const KeyAction action = c.tree ? getTreeKeyAction(altArrow, c.rtl) : getGridKeyAction(altArrow, c.rtl, 0);

        EXPECT_TRUE(keyed.press(action, {&tree["sub"], &tree["top"]}, true)) << static_cast<int>(c.key) << " rtl " << c.rtl;
        for (const char* path : {"sub/new", "top"}) // the folder and sub/same are equal: they stay so
            EXPECT_EQ(tree[path].getSyncDir(), c.expected) << path << " key " << static_cast<int>(c.key) << " rtl " << c.rtl;
        EXPECT_EQ(tree["sub/same"].getSyncOperation(), SyncOperation::equal);
        EXPECT_TRUE(tree["sub/new"].isActive()) << "a direction includes";
        EXPECT_EQ(tree["equal"].getSyncDir(), SyncDirection::none) << "not selected";
    }

    // Equal items alone: nothing changes and nothing is refreshed.
    const KeyedTree keyed;
    keyed.tree["equal"].setActive(false);
    EXPECT_FALSE(keyed.press(getGridKeyAction({Key::left, 0, false, false, true}, false, 0), {&keyed.tree["equal"]}, true));
    EXPECT_FALSE(keyed.tree["equal"].isActive());
}

TEST(KeyCommands, spaceTogglesTheInclusionOfTheSelectionByItsFirstItem)
{
    const KeyAction space = getGridKeyAction({Key::space}, false, 0);
    ASSERT_EQ(space, getTreeKeyAction({Key::space}, false));

    const KeyedTree keyed;
    const test::Tree& tree = keyed.tree;
    const std::vector<FileSystemObject*> selection{&tree["sub"], &tree["top"]};
    const auto included = [&] {
        std::string states;
        for (const char* path : {"sub", "sub/new", "sub/same", "top", "equal"})
            states += tree[path].isActive() ? '+' : '-';
        return states;
    };

    // Excluded items shown: each press inverts the first item's state for all selected ones.
    EXPECT_TRUE(keyed.press(space, selection, true));
    EXPECT_EQ(included(), "----+");
    EXPECT_TRUE(keyed.press(space, selection, true));
    EXPECT_EQ(included(), "+++++");
    tree["top"].setActive(false);
    EXPECT_TRUE(keyed.press(space, selection, true)); // the first item is included: all go out
    EXPECT_EQ(included(), "----+");

    // Excluded items hidden: Space only ever excludes.
    EXPECT_TRUE(keyed.press(space, selection, true));
    EXPECT_EQ(included(), "+++++");
    EXPECT_TRUE(keyed.press(space, selection, false));
    EXPECT_EQ(included(), "----+");
    EXPECT_TRUE(keyed.press(space, selection, false));
    EXPECT_EQ(included(), "----+");

    EXPECT_FALSE(keyed.press(space, {}, true)); // nothing selected: nothing happens
    EXPECT_EQ(included(), "----+");
}
