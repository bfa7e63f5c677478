/*
 * Maps a key press to a selection command by testing the modifiers in a fixed order and falling
 * back to the rows that tree and grid share. Left and Right are mirrored before any test, so the
 * later steps see them as directions on screen. A result with the command none tells the caller to
 * pass the key on.
 */
#include "ui/view/key_commands.h"

namespace mrq
{
namespace
{
Key mirrored(Key key, bool rtlLayout)
{
    if (rtlLayout && key == Key::left)
        return Key::right;
    if (rtlLayout && key == Key::right)
        return Key::left;
    return key;
}

KeyAction command(SelectionCommand cmd) { return {cmd}; }

KeyAction directionFor(Key key)
{
    switch (key)
    {
        case Key::left: return {SelectionCommand::setDirection, SyncDirection::left};
        case Key::right: return {SelectionCommand::setDirection, SyncDirection::right};
        case Key::up:
        // Up and Down still give a command, one that sets the direction to none; that differs from
        // the empty action below, which does nothing.
        case Key::down: return {SelectionCommand::setDirection, SyncDirection::none};
        default: return {};
    }
}

// The rows without Ctrl and Alt that tree and grids share.
KeyAction plainKeyAction(const KeyPress& press)
{
    switch (press.key)
    {
        case Key::enter: return command(SelectionCommand::synchronizeSelection);
        case Key::space: return command(SelectionCommand::setIncluded);
        // The 0 only fills the app index on the way to the last field: Shift clears the recycle
        // bin choice.
        case Key::del: return {SelectionCommand::deleteItems, SyncDirection::none, 0, !press.shift};
        case Key::f2: return command(SelectionCommand::rename);
        default: return {};
    }
}
}

KeyAction getTreeKeyAction(const KeyPress& press, bool rtlLayout)
{
    const Key key = mirrored(press.key, rtlLayout);
    // Returns for every key, so that Ctrl+Space or Ctrl+Delete cannot fall through to the plain
    // rows.
    if (press.ctrl)
        return key == Key::c || key == Key::insert ? command(SelectionCommand::copyToClipboard) : KeyAction{};
    if (press.alt)
        return directionFor(key);
    return plainKeyAction(press);
}

KeyAction getGridKeyAction(const KeyPress& press, bool rtlLayout, size_t externalAppCount)
{
    const Key key = mirrored(press.key, rtlLayout);
    if (press.ctrl)
    {
        if (key == Key::c || key == Key::insert)
            return command(SelectionCommand::copyToClipboard);
        return key == Key::t ? command(SelectionCommand::copyTo) : KeyAction{};
    }
    if (press.alt)
        return directionFor(key);
    // Digits count from 0: with 3 apps, 0 to 2 open one, and a higher digit ends as no command in
    // the shared rows.
    if (key == Key::digit && press.digit >= 0 && static_cast<size_t>(press.digit) < externalAppCount)
        return {SelectionCommand::openExternalApp, SyncDirection::none, static_cast<size_t>(press.digit)};
    return plainKeyAction(press);
}

bool getIncludedStateForSpaceKey(bool showExcluded, bool firstItemActive)
{
    return showExcluded && !firstItemActive;
}
}
