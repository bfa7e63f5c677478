// What the two history boxes (folders, commands) share: the line that separates the current value from
// the history in the open list, and when Delete on a highlighted entry forgets it instead of deleting a
// character of the text. Plain values, no widget.
//
//   isForgettableHighlight(1, 3, L"b", L"a") => true     isForgettableHighlight(0, 3, L"a", L"a") => false
//   isForgettableHighlight(0, 3, L"a", L"")  => true     isForgettableHighlight(-1, 3, ...)       => false
#pragma once

#include <string>

namespace mrq
{
// 50 em dashes: an ordinary entry of the open list, never stored in a history.
const std::wstring& getHistorySeparationLine();

// The highlighted position must name an entry, and the entry must not be the text being edited (an
// empty text has nothing to delete, so any entry is forgotten then).
bool isForgettableHighlight(int highlighted, unsigned int entryCount, const std::wstring& entry, const std::wstring& boxText);
}
