// The one check that every traverser applies to the names a listing delivers (local folder, device,
// server reply, cloud), before a name becomes part of a path: an empty name, "." and "..", and names
// holding the separator or NUL are refused with an item error of the listed folder.
//
//   "a.txt", "a\b", " ", "..." => valid      "", ".", "..", "a/b", "a\0b" => refused
#pragma once

#include "afs/abstract.h"

#include <optional>
#include <string>
#include <string_view>

namespace mrq
{
bool isValidListedName(std::string_view itemName);

// None for a valid name, else the error: "Cannot read directory %x." (the folder) with the details
// naming the item.
std::optional<kiv::FileError> checkListedName(std::string_view itemName, const std::wstring& folderDisplayPath);

// For a traverser on the calling thread: true when the name may be reported; a refused name goes to
// callback.reportItemError and is left out, also after retries (the answer retry checks it again).
bool acceptListedName(AbstractFileSystem::TraverserCallback& callback, const PathString& itemName,
                      const std::wstring& folderDisplayPath);
}
