// The overview grid for the eye: two folder pairs of photos and documents, one pair and two folders
// opened, an excluded folder greyed, the percentage bars of three levels.
#include "ui/grids/shots/grid_shot_frame.h"

#include "ui/grids/tree_grid.h"
#include "afs/native/native.h"
#include "base/path_filter.h"

namespace mrq
{
namespace
{
std::shared_ptr<BaseFolderPair> makePair(const char* left, const char* right)
{
    return std::make_shared<BaseFolderPair>(createNativeItemPath(PathString(left)), FolderAvailability::available,
                                            createNativeItemPath(PathString(right)), FolderAvailability::available,
                                            std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>{});
}

// Both sides get the same name, time and size, so no file differs. Sizes grow with the index,
// which makes a folder's total size * count * (count + 1) / 2 per side: 40 files from 3,100,000
// bytes give 820 * 3,100,000 = 2,542,000,000 bytes.
void addFiles(ContainerObject& folder, const char* prefix, int count, uint64_t size)
{
    for (int i = 0; i < count; ++i)
    {
        const PathString name(std::string(prefix) + std::to_string(i + 1) + ".jpg");
        folder.addFile(name, {0, size * (i + 1), 0, false}, name, {0, size * (i + 1), 0, false});
    }
}

struct OverviewShot
{
    FolderComparison folderCmp;

    OverviewShot()
    {
        auto photos = makePair("/home/anna/Pictures", "/media/backup/Pictures");
        FolderPair& y2025 = photos->addFolder(PathString("2025"), {}, PathString("2025"), {});
        // The sample sizes are chosen per folder and drive the percentage bars: photo2 holds
        // 156,000,000 bytes per side, photo10 50,400,000 and the loose covers 5,400,000.
        addFiles(y2025.addFolder(PathString("Holiday Norway"), {}, PathString("Holiday Norway"), {}), "IMG_", 40, 3'100'000);
        addFiles(y2025.addFolder(PathString("photo2"), {}, PathString("photo2"), {}), "p", 12, 2'000'000);
        addFiles(y2025.addFolder(PathString("photo10"), {}, PathString("photo10"), {}), "p", 6, 2'400'000);
        addFiles(y2025, "cover", 3, 900'000);
        FolderPair& raw = photos->addFolder(PathString("Raw"), {}, PathString("Raw"), {});
        addFiles(raw, "DSC", 20, 24'000'000);
        raw.setActive(false);
        addFiles(photos->addFolder(PathString("Screenshots"), {}, PathString("Screenshots"), {}), "shot", 9, 400'000);

        auto documents = makePair("/home/anna/Documents", "/media/backup/Documents");
        // This is the one folder whose names differ between the sides, so it shows how a pair with
        // two names is displayed.
        addFiles(documents->addFolder(PathString("Reports"), {}, PathString("Reports 2026"), {}), "r", 15, 180'000);
        addFiles(*documents, "letter", 4, 60'000);
        folderCmp = {photos, documents};
    }
};

wxTopLevelWindow* makeOverviewShot()
{
    kiv::ensureShotImages();
    // Being static, the model is built on the first call and reused by later ones.
    static const OverviewShot model; // the grid's view points into it while the shot lives
    kiv::Grid* grid = &makeGridShotFrame(L"Mirrorwright – overview", {560, 330});
    treegrid::init(*grid);
    treegrid::setData(*grid, model.folderCmp);
    TreeView& view = treegrid::getDataTree(*grid);
    view.setSortOrder({ColumnTypeTree::bytes, false});
    // With all eight flags true no category is filtered out; the sample files are equal on both
    // sides and would vanish if equal items were hidden.
    view.applyDifferenceFilter(true, true, true, true, true, true, true, true);
    view.expandRow(0); // Pictures: 2025, Raw, Screenshots
    // The row is searched by state and depth, because its position depends on the sort by bytes.
    // Row 0 was expanded just before, so the search starts at 1. Depth 1 means a direct child of a
    // folder pair, and reduced means it can still be opened. The break matters: expanding changes
    // the number of rows, and only one folder is to be opened here.
    for (size_t row = 1; row < view.rowsTotal(); ++row)
        if (view.getRowState(row) == TreeView::RowState::reduced && view.getRowDepth(row) == 1)
        {
            view.expandRow(row); // 2025
            break;
        }
    grid->GetParent()->Layout();
    return static_cast<wxTopLevelWindow*>(grid->GetParent());
}

const kiv::ShotRegistration overviewShot{"overview", makeOverviewShot};
}
}
