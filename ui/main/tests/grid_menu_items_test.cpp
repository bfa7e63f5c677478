// The key presses of wxWidgets key codes as the key tables read them, and what a chosen key or menu
// entry hands to the window, without a display.
#include "ui/main/grid_menu_items.h"

#include <wx/defs.h>

#include <gtest/gtest.h>

using namespace mrq;

TEST(GridMenuItems, numberPadKeysAndDigitsReadAsTheirMainKeys)
{
    // A digit of 0 is both the value of the '0' key and the filler for keys that are no digits, so
    // the digit means something only together with Key::digit.
    const struct
    {
        int keyCode;
        Key key;
        int digit;
    } cases[] = {
        {'C', Key::c, 0}, {'t', Key::t, 0}, {WXK_NUMPAD_INSERT, Key::insert, 0}, {WXK_NUMPAD_LEFT, Key::left, 0},
        {WXK_RIGHT, Key::right, 0}, {WXK_NUMPAD_UP, Key::up, 0}, {WXK_DOWN, Key::down, 0}, {WXK_NUMPAD_ENTER, Key::enter, 0},
        {WXK_NUMPAD_SPACE, Key::space, 0}, {WXK_NUMPAD_DELETE, Key::del, 0}, {WXK_NUMPAD_F2, Key::f2, 0}, {'0', Key::digit, 0},
        {WXK_NUMPAD9, Key::digit, 9}, {'7', Key::digit, 7}, {WXK_F3, Key::other, 0}, {'X', Key::other, 0},
    };
    for (const auto& c : cases)
    {
        // The flags are Ctrl, Shift and Alt in this order; Shift is set to show that it passes
        // through whatever the key is.
        const KeyPress press = toKeyPress(c.keyCode, false, true, false);
        EXPECT_EQ(press.key, c.key) << c.keyCode;
        EXPECT_EQ(press.digit, c.digit) << c.keyCode;
        EXPECT_TRUE(press.shift);
    }
}

TEST(GridMenuItems, keysReachTheirCommandsThroughTheTables)
{
    // Ctrl is tested before Alt
    EXPECT_EQ(getTreeKeyAction(toKeyPress('C', true, false, true), false).command, SelectionCommand::copyToClipboard);
    EXPECT_EQ(getGridKeyAction(toKeyPress('C', true, false, true), false, 0).command, SelectionCommand::copyToClipboard);

    // a right-to-left layout swaps the arrows
    EXPECT_EQ(getGridKeyAction(toKeyPress(WXK_NUMPAD_LEFT, false, false, true), true, 0).direction, SyncDirection::right);
    EXPECT_EQ(getTreeKeyAction(toKeyPress(WXK_LEFT, false, false, true), false).direction, SyncDirection::left);

    // Shift turns deletion to the recycle bin into permanent deletion; the same key without Shift,
    // checked below, keeps the bin.
    const SelectionCall shiftDelete = toSelectionCall(getGridKeyAction(toKeyPress(WXK_DELETE, false, true, false), false, 0), true);
    EXPECT_EQ(shiftDelete.command, SelectionCommand::deleteItems);
    EXPECT_FALSE(shiftDelete.useRecycleBin);
    EXPECT_TRUE(toSelectionCall(getGridKeyAction(toKeyPress(WXK_DELETE, false, false, false), false, 0), true).useRecycleBin);

    // The digit is an index counted from zero. With 3 as the last argument, key 2 gives index 2,
    // the highest that fits, while key 5 below finds no application and gives no command.
    const SelectionCall digit = toSelectionCall(getGridKeyAction(toKeyPress(WXK_NUMPAD2, false, false, false), false, 3), true);
    EXPECT_EQ(digit.command, SelectionCommand::openExternalApp);
    EXPECT_EQ(digit.externalAppIndex, 2u);
    EXPECT_EQ(getGridKeyAction(toKeyPress('5', false, false, false), false, 3).command, SelectionCommand::none); // passed on

    EXPECT_FALSE(toSelectionCall(getTreeKeyAction(toKeyPress(WXK_SPACE, false, false, false), false), false).include);
}

TEST(GridMenuItems, aMenuEntryHandsOnItsCommandAndPhrase)
{
    MenuEntry entry;
    entry.command = SelectionCommand::addFilterPhrase;
    // The values set here differ from what an untouched call would mostly hold, so a field that is
    // not handed on shows up in the comparison.
    entry.include = false;
    entry.phrase = {PathString("*.TXT"), false};
    entry.externalAppIndex = 4;
    const SelectionCall call = toSelectionCall(entry);
    // The entry's direction was never set and arrives as none.
    EXPECT_EQ(call, (SelectionCall{SelectionCommand::addFilterPhrase, SyncDirection::none, false, {PathString("*.TXT"), false}, 4, true}));
}
