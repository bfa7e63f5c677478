/*
 * Builds the result directly through the hierarchy's add functions, without touching a disk or
 * running a comparison, so results and directions are set by hand. The position of a file in its
 * folder selects its category, which makes each folder hold four files of each of the five kinds.
 * The caller shares ownership of the returned tree.
 */
#include "bench/gui/bench_comparison.h"

#include "afs/native/native.h"
#include "base/path_filter.h"

#include <string>
#include <vector>

namespace mwbench
{
using namespace mrq;

std::shared_ptr<BaseFolderPair> makeComparison(size_t rows, std::string_view folderWord, std::string_view fileWord)
{
    auto base = std::make_shared<BaseFolderPair>(createNativeItemPath("/home/user/Archive"), FolderAvailability::available,
                                                 createNativeItemPath("/media/backup/Archive"), FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
    // A folder takes 21 rows, itself and its 20 files, and is filled completely once begun: rows =
    // 100 gives folders 0 to 4 and 105 rows, rows = 0 an empty base.
    for (size_t folderNo = 0; folderNo * 21 < rows; ++folderNo)
    {
        const PathString folderName((std::string(folderWord) + " " + std::to_string(folderNo)).c_str());
        FolderPair& folder = base->addFolder(folderName, {}, folderName, {});
        for (int i = 0; i < 20; ++i)
        {
            // Numbers run on across folders: folder 2 starts with file 40.
            const PathString name((std::string(fileWord) + " " + std::to_string(folderNo * 20 + i) + ".dat").c_str());
            const FileAttributes older{1'700'000'000, 1000u + static_cast<uint64_t>(i), 0, false};
            // Differs from older in both time and size.
            const FileAttributes newer{1'700'100'000, 2000u + static_cast<uint64_t>(i), 0, false};
            switch (i % 5)
            {
                case 0: folder.addFile(name, older, name, older).setContentResult(ContentResult::equal); break;
                case 1: folder.addFileLeftOnly(name, older).setSyncDir(SyncDirection::right); break;
                case 2: folder.addFileRightOnly(name, older).setSyncDir(SyncDirection::left); break;
                case 3:
                {
                    FilePair& file = folder.addFile(name, newer, name, older);
                    file.setContentResult(ContentResult::leftNewer);
                    file.setSyncDir(SyncDirection::right);
                    break;
                }
                // The right side is newer here, yet the result is set to different; like the equal
                // files, these get no direction.
                default: folder.addFile(name, older, name, newer).setContentResult(ContentResult::different); break;
            }
        }
    }
    return base;
}
}
