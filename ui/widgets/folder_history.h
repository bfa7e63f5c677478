// The folder history that an owning window shares with its folder boxes, and the list a box offers for
// a text: the text itself in front where no entry is that text, the folder's other spellings (aliases),
// then the history in natural order, behind a separation line only where aliases come before. Entries are
// folder path phrases; two phrases are the same folder only when equal byte for byte (Linux names are
// case-sensitive), so "Data" and "data" are two entries. Nothing here touches a device or fails.
//
//   addItem("  /a ") on [/b]              => [/a, /b]
//   addItem("/A") on [/a]                 => [/A, /a]
//   choices("/x", aliases {}, history [Folder10, folder2, Folder1]) => /x, Folder1, folder2, Folder10
//   choices("/x/", aliases {"/x", "%HOME%/x"}, no history)            => /x/, %HOME%/x
//   choices("/x/", aliases {"%HOME%/x"}, history [/b])               => /x/, %HOME%/x, line, /b
//   choices("/b", aliases {}, history [/b, /a])                       => /a, /b
#pragma once

#include "kiv/path_string.h"

#include <string>
#include <vector>

namespace mrq
{
using kiv::PathString;

class HistoryList
{
public:
    // The first maxSize entries, taken as they are.
    HistoryList(const std::vector<PathString>& items, size_t maxSize);

    // Trimmed, at the front, without an equal older entry; blanks and the separation line change nothing.
    void addItem(PathString folderPathPhrase);
    // Every entry equal to the phrase.
    void removeItem(const PathString& folderPathPhrase);

    const std::vector<PathString>& getList() const { return items_; }
    size_t getMaxSize() const { return maxSize_; }

private:
    size_t maxSize_;
    std::vector<PathString> items_; // newest first
};

// The open list of a folder box: aliases that are not the text itself (ignoring case and one trailing
// separator), then, behind the separation line when aliases came first, the history sorted naturally;
// the text in front unless an entry equals it exactly.
std::vector<std::wstring> buildFolderHistoryChoices(const std::wstring& text, const std::vector<PathString>& aliases,
                                                    const std::vector<PathString>* history);
}
