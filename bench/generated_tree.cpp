/*
 * Grows the tree from a list of folders that starts with the base: each visit fills one folder
 * with files, links and subfolders, and the new subfolders join the end of the list. All choices
 * are drawn from one generator, which the name helper shares by reference, so adding, dropping or
 * moving a single draw changes everything generated after it. Files, links and folders count alike
 * towards itemCount, which every loop checks before adding.
 */
#include "bench/generated_tree.h"

#include <random>
#include <string>
#include <vector>

namespace mwbench
{
using namespace mrq;

namespace
{
const char* const words[] = {"report", "Image", "notes", "backup", "Track", "invoice", "draft", "photo", "data", "Scan",
                             "letter", "summary", "export", "video", "plan", "budget", "readme", "log", "cache", "chapter"};
// .jpg and .JPG differ in case alone; .mp3 and .mp10 order differently by number than by
// character.
const char* const extensions[] = {".txt", ".jpg", ".JPG", ".pdf", ".mp3", ".mp10", ".docx", ".log", "", ".tar.gz", ".cpp", ".h"};

// Takes two draws, or three with an extension. Two calls may return the same name.
PathString makeName(std::mt19937_64& rng, bool withExtension)
{
    std::string name = words[rng() % std::size(words)];
    name += std::to_string(rng() % 5000);
    if (withExtension)
        name += extensions[rng() % std::size(extensions)];
    return PathString(name);
}
}

void generateComparisonTree(BaseFolderPair& base, size_t itemCount)
{
    // The standard fixes this engine's output, and the plain % avoids the library's distributions,
    // whose results may differ between implementations.
    std::mt19937_64 rng(42);
    const ContentResult contents[] = {ContentResult::equal, ContentResult::equal, ContentResult::equal, ContentResult::leftNewer,
                                      ContentResult::rightNewer, ContentResult::different};
    const SyncDirection dirs[] = {SyncDirection::none, SyncDirection::left, SyncDirection::right};
    // Holds plain pointers while more folders are added, so addFolder must not move existing ones.
    std::vector<ContainerObject*> queue{&base};
    size_t items = 0;
    for (size_t next = 0; items < itemCount; ++next)
    {
        // When no unvisited folder is left, the modulo leads back to earlier ones. If the base
        // draws no subfolder, it is simply filled again; each visit brings at least five files, so
        // the loop ends.
        ContainerObject& folder = *queue[next % queue.size()];
        const size_t files = 5 + rng() % 36;
        for (size_t i = 0; i < files && items < itemCount; ++i, ++items)
        {
            const PathString name = makeName(rng, true);
            // The cast comes before the subtraction, so times from -100,000,000 up stay signed
            // instead of wrapping.
            const FileAttributes attr{static_cast<int64_t>(rng() % 2'000'000'000) - 100'000'000, rng() % 10'000'000, 0, false};
            // One file in 20 is left only, one in 20 right only, the rest on both sides.
            const unsigned sides = rng() % 20;
            FilePair& file = sides == 0 ? folder.addFileLeftOnly(name, attr)
                             : sides == 1 ? folder.addFileRightOnly(name, attr)
                                          : folder.addFile(name, attr, name, {attr.modTime + static_cast<int64_t>(rng() % 3),
                                                                              attr.fileSize, 0, false});
            // Drawn independently of the sides and times above.
            file.setContentResult(contents[rng() % std::size(contents)]);
            file.setSyncDir(dirs[rng() % std::size(dirs)]);
        }
        for (size_t i = rng() % 3; i > 0 && items < itemCount; --i, ++items)
        {
            const PathString name = makeName(rng, false);
            folder.addSymlink(name, {static_cast<int64_t>(rng() % 1'000'000)}, name, {0}).setContentResult(ContentResult::equal);
        }
        for (size_t i = rng() % 5; i > 0 && items < itemCount; --i, ++items)
        {
            const PathString name = makeName(rng, false);
            // folder refers to the object, not to the list's slot, so it survives a reallocation
            // here.
            queue.push_back(&folder.addFolder(name, {}, name, {}));
        }
    }
}

}
