// A comparison result held in memory, as the window benchmarks show it: folders of 20 files under
// /home/user/Archive and /media/backup/Archive, the files equal, left only, right only, newer on the
// left and different, in turn. The folders are named "<folder word> N", the files "<file word> M.dat"
// (UTF-8), so that a benchmark chooses the script of the names.
#pragma once

#include "base/file_hierarchy.h"

#include <memory>
#include <string_view>

namespace mwbench
{
// Folders are added while the rows (the folders and their files) stay within rows.
std::shared_ptr<mrq::BaseFolderPair> makeComparison(size_t rows, std::string_view folderWord = "folder", std::string_view fileWord = "file");
}
