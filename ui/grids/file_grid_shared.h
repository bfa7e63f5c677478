// What the three file grids (left items; checkbox, category and action; right items) share: the state
// behind all three (SharedComponents: the file view, the icon machinery, the overview tree's marks, the
// view type and the measured texts), their common data-source base, the icon timer that feeds the icon
// worker, and the colours and small pictures that the grids and the main window draw with. GUI thread
// only; nothing here fails: missing pictures are empty images, a removed item draws nothing.
//
//   file icons off => no icon buffer, no updater, icon size round(16 x scale)
//   getColourAlternateGroup on white => (240,240,240); on (30,30,30) => (45,45,45)
#pragma once

#include "ui/view/file_grid_tables.h"
#include "ui/view/file_view.h"
#include "ui/view/group_cell_layout.h"
#include "wx+/grid.h"
#include "wx+/icon_buffer.h"

#include <wx/image.h>
#include <wx/timer.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace mrq
{
template <SelectSide side>
class GridDataRim;
using GridDataLeft = GridDataRim<SelectSide::left>;
using GridDataRight = GridDataRim<SelectSide::right>;
class GridEventManager;

wxColour toColour(Rgb rgb);
wxColour getColourLeftSide(bool faint);
wxColour getColourRightSide(bool faint);
wxColour getColourConflict();
wxColour getColourInactiveBack();
wxColour getColourInactiveText();
wxColour getColourGroupSeparator();
wxColour getColourAlternateGroup();
wxColour getActionBackgroundColour(SyncOperation op);
wxColour getWindowColour();

wxImage getSyncOpImageSmall(SyncOperation op);
wxImage getCategoryImageSmall(CompareCategory category);
wxImage mirrorIfRtl(const wxImage& image);


class IconUpdater : public wxEvtHandler
{
public:
    IconUpdater(GridDataLeft& left, GridDataRight& right, IconBuffer& buffer);
    ~IconUpdater() override;
    void start();
    bool isRunning() const { return timer_.IsRunning(); }
    void loadIconsStep();

private:
    GridDataLeft& left_;
    GridDataRight& right_;
    IconBuffer& buffer_;
    wxTimer timer_;
};

class IconManager
{
public:
    IconManager() = default; // file icons off, no pictures: the state before the first setup
    IconManager(GridDataLeft& left, GridDataRight& right, IconSize size, bool showFileIcons);
    int getIconPixelSize() const;
    bool hasIconBuffer() const { return iconBuffer_.has_value(); }
    IconBuffer* getIconBuffer() { return iconBuffer_ ? &*iconBuffer_ : nullptr; }
    IconUpdater* getIconUpdater() { return iconUpdater_ ? &*iconUpdater_ : nullptr; }

    wxImage fileIcon;
    wxImage folderIcon;
    wxImage linkOverlay;
    wxImage minusOverlay;

private:
    IconSize size_ = IconSize::small;
    std::optional<IconBuffer> iconBuffer_; // the updater goes first, then the buffer
    std::optional<IconUpdater> iconUpdater_;
};

struct SharedComponents
{
    SharedComponents();
    ~SharedComponents();

    std::shared_ptr<FileView> fileView = std::make_shared<FileView>();
    std::shared_ptr<IconManager> iconManager;
    std::unordered_set<const FileSystemObject*> markedItems;
    std::unordered_set<const ContainerObject*> markedContainers;
    std::unique_ptr<GridEventManager> eventManager;
    GridViewType viewType = GridViewType::action;
    std::unordered_map<std::wstring, wxSize> textExtentCache;
    size_t textsMeasured = 0; // for the paint benchmark: extents taken from a DC
};

class GridDataBase : public kiv::GridData
{
public:
    GridDataBase(kiv::Grid& grid, const std::shared_ptr<SharedComponents>& sharedComp);
    size_t getRowCount() const override;

    const wxSize& getTextExtentCached(wxDC& dc, const std::wstring& text);
    size_t getFittingPathPrefix(wxDC& dc, const std::wstring& path, int maxWidth);

    FileView& getDataView() { return *sharedComp_->fileView; }
    const FileView& getDataView() const { return *sharedComp_->fileView; }
    IconManager& getIconManager() { return *sharedComp_->iconManager; }
    GridViewType getViewType() const { return sharedComp_->viewType; }
    kiv::Grid& refGrid() { return grid_; }
    const kiv::Grid& refGrid() const { return grid_; }
    SharedComponents& getShared() { return *sharedComp_; }
    const SharedComponents& getShared() const { return *sharedComp_; }

protected:
    // Rows of even folder groups in the window colour, odd ones in the alternate colour.
    const wxColour& getGroupColour(uint64_t groupIdx, bool opposite = false) const;

    const wxColour backgroundColour_;
    const wxColour alternateGroupColour_;

private:
    kiv::Grid& grid_;
    std::shared_ptr<SharedComponents> sharedComp_;
};

// The text measurer of the layouts over a DC, through the shared extent cache.
class DcTextMeasurer : public TextMeasurer
{
public:
    DcTextMeasurer(GridDataBase& data, wxDC& dc) : data_(data), dc_(dc) {}
    int textWidth(const std::wstring& text) override { return data_.getTextExtentCached(dc_, text).x; }

private:
    GridDataBase& data_;
    wxDC& dc_;
};
}
