// What a window that takes dragged items decides while the drag is over it, before anything is dropped:
// which items the dragged URI list names, and which action the drag shows. Plain functions; nothing here
// throws.
//
//   shellItemsOfUris({"file:///tmp/a%20b", "sftp://me@host/x%20y"}) => {"/tmp/a b", "sftp://me@host/x%20y"}
//   shellItemsOfUris({"file://otherhost/x"})                         => {}
//   chooseDropAction(true, copy | move | link, copy)                 => link
//   chooseDropAction(false, copy | move | link, copy)                => 0
#pragma once

#include "kiv/path_string.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv
{
// The path of a file URI ("file:///p" or "file://localhost/p", the scheme in any letter case), percent
// escapes decoded; none for a URI of another host, a broken escape or another scheme.
std::optional<std::string> localPathOfFileUri(std::string_view uri);

// The local path of each file URI, percent escapes decoded; any other URI (a server's or a portable
// device's item, which only the owner of the window may know how to reach) as it came. File URIs of
// another host or with a broken escape name nothing here and are left out; the order stays.
std::vector<PathString> shellItemsOfUris(const std::vector<std::string>& uris);

// The action shown for a drag the window takes, or none (0) for one it refuses: of the actions the
// source offers, link, else copy, else move; a source that offers none of these keeps the action it
// suggested. The actions are GdkDragAction bits; the action only tells the source and the cursor how
// the drop looks, nothing is moved or copied by the drop itself.
unsigned chooseDropAction(bool accepted, unsigned offeredActions, unsigned suggestedAction);
}
