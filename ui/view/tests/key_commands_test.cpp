// The keys of the overview tree and the file grids as tables: modifiers in their order, mirrored
// arrows, digits for the external applications, Delete with and without Shift, and Space's choice.
#include "ui/view/key_commands.h"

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
