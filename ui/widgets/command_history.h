// The rules of the command box (command_box.h) without a widget: the open list for a value and the
// history update when the user confirms. History entries are most recent first; values are trimmed.
//
//   buildCommandChoices([b, a10, a9], "x") => x, separation line, a9, a10, b
//   buildCommandChoices([], "")            => one empty entry
//   addCommandToHistory([Cmd, other], "cmd", 5) => [cmd, other]
//   addCommandToHistory([a, b], "c", 2)         => [c, a]
#pragma once

#include "kiv/path_string.h"

#include <string>
#include <vector>

namespace mrq
{
std::vector<std::wstring> buildCommandChoices(const std::vector<kiv::PathString>& history, const std::wstring& value);

// A value that is empty or the separation line changes nothing; an entry equal ignoring case gives way.
void addCommandToHistory(std::vector<kiv::PathString>& history, const kiv::PathString& value, size_t maxLength);
}
