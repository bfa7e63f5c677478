// Where a start-up error is seen, for both programs: a start from a terminal, a script or a service
// reads standard error; a start from the desktop (its menu, a double-click) leaves standard error on
// /dev/null or the journal's socket, so there the text also comes as a message box, "<display name> –
// Error" ("Mirrorwright – Error", "Nightwatcher – Error"). Nothing here fails: a stream that cannot
// be examined counts as read.
//
//   terminal, pipe, regular file => standard error only       /dev/null, socket => also the box
#pragma once

#include "wx+/popup_dialog_cfg.h"

#include <string>

namespace kiv
{
enum class StreamKind
{
    terminal,
    pipe,
    regularFile,
    other,
};

StreamKind classifyStream(int fd);

// Whether nobody reads what goes to a stream of this kind.
bool streamReachesNoOne(StreamKind kind);
// The same of this process's standard error.
bool standardErrorReachesNoOne();

// The box's content: the error text as details (its kind gives the title "Error").
PopupDialogCfg makeStartupErrorCfg(const std::wstring& text);

// The error popup without parent window; the toolkit must be up. Main thread only.
void showStartupErrorBox(const std::wstring& text);
// The popup only where standard error reaches no one (the text went there already).
void showStartupErrorBoxIfUnread(const std::wstring& text);
}
