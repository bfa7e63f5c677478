// Where a start-up error is seen, for both programs: where standard error reaches no one
// (kiv/stream_reader.h: a start from the desktop), the text also comes as a message box, "<display
// name> – Error" ("Mirrorwright – Error", "Nightwatcher – Error").
//
//   terminal, pipe, regular file => standard error only       /dev/null, socket => also the box
#pragma once

#include "kiv/stream_reader.h"
#include "wx+/popup_dialog_cfg.h"

#include <string>

namespace kiv
{

// The box's content: the error text as details (its kind gives the title "Error").
PopupDialogCfg makeStartupErrorCfg(const std::wstring& text);

// The error popup without parent window; the toolkit must be up. Main thread only.
void showStartupErrorBox(const std::wstring& text);
// The popup only where standard error reaches no one (the text went there already).
void showStartupErrorBoxIfUnread(const std::wstring& text);
}
