// The three file grids as a comparison result shows them, one shot per path form and one of the sync
// preview: photos and documents in nested folders with creates, deletes, moves, updates, a conflict, a
// symbolic link, an excluded and a marked row.
#include "wx+/shots/shot_registry.h"

#include "afs/native/native.h"
#include "base/path_filter.h"
#include "ui/grids/file_grid.h"
#include "wx+/image_resources.h"

#include <wx/panel.h>
#include <wx/sizer.h>

namespace mrq
{
namespace
{
constexpr int64_t day = 24 * 3600;
constexpr int64_t now = 1'798'000'000; // December 2026

// Both parameters are integers, so swapped arguments would still compile: time in seconds comes
// first, then size in bytes.
FileAttributes attr(int64_t time, uint64_t size)
{
    return {time, size, 0, false};
}

// A comparison of a home folder with its backup.
std::shared_ptr<BaseFolderPair> makeSampleComparison(std::vector<const FileSystemObject*>& marked)
{
    // The tree is built from fixed values, with times counted back from the constant now, so it
    // comes out the same on each run. The caller has to hold the returned pointer for as long as
    // it uses the entries of marked, which are raw pointers to rows of this tree.
    auto base = std::make_shared<BaseFolderPair>(createNativeItemPath("/home/ada/Documents"), FolderAvailability::available,
                                                 createNativeItemPath("/media/backup/Documents"), FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
    // Nothing is compared here: result and direction are set by hand and have to agree with the
    // times. The left file is one day old and the right one nine days, hence leftNewer and a copy
    // to the right.
    FilePair& notes = base->addFile("notes.txt", attr(now - day, 2'310), "notes.txt", attr(now - 9 * day, 1'877));
    notes.setContentResult(ContentResult::leftNewer);
    notes.setSyncDir(SyncDirection::right);
    base->addFile("todo.md", attr(now - 40 * day, 512), "todo.md", attr(now - 40 * day, 512)).setContentResult(ContentResult::equal);

    FolderPair& photos = base->addFolder("Photos", {}, "Photos", {});
    FolderPair& year = photos.addFolder("2026", {}, "2026", {});
    FolderPair& trip = year.addFolder("Lisbon trip", {}, "Lisbon trip", {});
    for (int i = 1; i <= 4; ++i)
    {
        const PathString name(("IMG_" + std::to_string(4100 + i) + ".jpg").c_str());
        // Times rise by a minute and sizes by 71,000 bytes per photo, so no two rows look alike:
        // IMG_4101.jpg has 3,471,000 bytes and IMG_4104.jpg 3,684,000.
        FilePair& photo = trip.addFileLeftOnly(name, attr(now - 20 * day + i * 60, 3'400'000 + i * 71'000));
        photo.setSyncDir(SyncDirection::right);
        if (i == 2)
            marked.push_back(&photo);
    }
    // The file exists on the right alone and the direction is also right, so the missing left side
    // wins and the row shows a deletion on the right.
    FilePair& old = trip.addFileRightOnly("IMG_4099 (copy).jpg", attr(now - 30 * day, 3'120'000));
    old.setSyncDir(SyncDirection::right);
    FilePair& excluded = trip.addFile("Thumbs.db", attr(now - 3 * day, 24'576), "Thumbs.db", attr(now - 5 * day, 22'528));
    excluded.setContentResult(ContentResult::leftNewer);
    // An inactive row keeps its comparison result; no direction is set for it here.
    excluded.setActive(false);

    FolderPair& work = base->addFolder("Work", {}, "Work", {});
    FilePair& report = work.addFile("report.odt", attr(now - 2 * day, 88'112), "report.odt", attr(now - day, 90'004));
    // The right file is a day newer, yet the row is made a conflict by hand. The text passed next
    // is the reason that goes with the undecided direction.
    report.setContentResult(ContentResult::conflict);
    report.setSyncDirConflict("Both sides have changed since last synchronization.");
    FilePair& budget = work.addFile("budget.ods", attr(now - 6 * day, 41'200), "budget.ods", attr(now - 2 * day, 43'010));
    budget.setContentResult(ContentResult::rightNewer);
    budget.setSyncDir(SyncDirection::left);
    work.addSymlink("current", {now - 60 * day}, "current", {now - 60 * day});
    FilePair& shortcut = work.addFileLeftOnly("Intranet.url", attr(now - 70 * day, 180));
    shortcut.setSyncDir(SyncDirection::left); // delete on the left
    // A folder found on the right alone with direction left is a creation on the left, the
    // opposite case to the right-only photo copy above.
    work.addFolderRightOnly("Archive 2019", {}).setSyncDir(SyncDirection::left);
    return base;
}

class FileGridShot : public wxFrame
{
public:
    // The order matters: init has to come before the other filegrid calls, and the data is set
    // before the view is filtered and items are marked. The panel, grids and sizer are created
    // with new and not deleted here, because wxWidgets windows destroy their children and a window
    // owns the sizer set on it.
    FileGridShot(ItemPathFormat format, GridViewType viewType) : wxFrame(nullptr, wxID_ANY, L"file grid")
    {
        kiv::ensureShotImages();
        auto* panel = new wxPanel(this);
        auto* left = new kiv::Grid(panel);
        auto* middle = new kiv::Grid(panel);
        auto* right = new kiv::Grid(panel);
        filegrid::init(*left, *middle, *right);
        // the sync preview with file icons: ghosts of what is created, minus marks on what goes
        filegrid::setupIcons(*left, *middle, *right, viewType == GridViewType::action, IconSize::small);

        // The path column has stretch 1 and takes the width left over by the two fixed columns.
        // Its offset of -150 cancels their 80 and 70, so the offsets add up to zero; whoever
        // changes a fixed width has to change this number too.
        for (kiv::Grid* grid : {left, right})
            grid->setColumnConfig({{static_cast<kiv::ColumnType>(ColumnTypeRim::path), -150, 1, true},
                                   {static_cast<kiv::ColumnType>(ColumnTypeRim::size), 80, 0, true},
                                   {static_cast<kiv::ColumnType>(ColumnTypeRim::extension), 70, 0, true}});
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        // The outer grids have proportion 1 and share the free width equally, while the middle one
        // with 0 keeps its own width.
        sizer->Add(left, 1, wxEXPAND);
        sizer->Add(middle, 0, wxEXPAND);
        sizer->Add(right, 1, wxEXPAND);
        panel->SetSizer(sizer);

        std::vector<const FileSystemObject*> marked;
        comparison_ = makeSampleComparison(marked);
        filegrid::setData(*middle, FolderComparison{comparison_});
        // The predicate accepts each row, so equal and inactive ones are shown as well.
        filegrid::getDataView(*middle).updateView([](const FileSystemObject&) { return true; });
        filegrid::setItemPathForm(*left, format);
        filegrid::setItemPathForm(*right, format);
        filegrid::setViewType(*middle, viewType);
        // Only files are marked, so the set of containers stays empty.
        std::unordered_set<const FileSystemObject*> items(marked.begin(), marked.end());
        std::unordered_set<const ContainerObject*> containers;
        filegrid::setMarkedItems(*left, *right, items, containers);
        SetClientSize(1100, 420);
    }

private:
    // A member rather than a local, because the grids show rows of this tree after the constructor
    // has returned.
    std::shared_ptr<BaseFolderPair> comparison_;
};

// Namespace-scope objects like this one are constructed at program start and tie a shot name to a
// factory; the frame itself is created when the factory is called.
const kiv::ShotRegistration nameShot{"filegrid-name", [] { return new FileGridShot(ItemPathFormat::itemName, GridViewType::difference); }};
const kiv::ShotRegistration relativeShot{"filegrid-relative",
                                         [] { return new FileGridShot(ItemPathFormat::relativePath, GridViewType::difference); }};
const kiv::ShotRegistration fullShot{"filegrid-full", [] { return new FileGridShot(ItemPathFormat::fullPath, GridViewType::difference); }};
// The path form is that of the relative shot; the action view type also turns on the file icons in
// the constructor.
const kiv::ShotRegistration actionShot{"filegrid-action",
                                       [] { return new FileGridShot(ItemPathFormat::relativePath, GridViewType::action); }};
}
}
