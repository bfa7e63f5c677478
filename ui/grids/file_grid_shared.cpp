/*
 * Turns the colour roles and picture names of the view tables into wx colours and images for the
 * current light or dark appearance, and drives the loading of file icons. On each tick of a 100 ms
 * timer the updater describes both rim grids (visible rows, drawn rows, rows waiting for an icon)
 * and hands them with the icon buffer to the worker step; the timer stops when that step returns
 * false, and start() sets it going again. The grids' common base takes its row count from the
 * shared file view and measures texts through one extent cache in the shared state.
 */
#include "ui/grids/file_grid_shared.h"

#include "ui/grids/file_grid_events.h"
#include "ui/grids/file_grid_rim.h"
#include "ui/view/icon_work_list.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/image_resources.h"

#include "kiv/dpi_scale.h"

#include <wx/app.h>
#include <wx/bitmap.h>

#include <algorithm>
#include <cmath>

namespace mrq
{
wxColour toColour(Rgb rgb)
{
    return {rgb.r, rgb.g, rgb.b};
}

wxColour getWindowColour()
{
    return kiv::getSysColor(wxSYS_COLOUR_WINDOW);
}

wxColour getColourLeftSide(bool faint)
{
    return toColour(getColourLeftSide(faint, kiv::isDarkAppearance()));
}

wxColour getColourRightSide(bool faint)
{
    return toColour(getColourRightSide(faint, kiv::isDarkAppearance()));
}

wxColour getColourConflict()
{
    return toColour(getColourConflict(kiv::isDarkAppearance()));
}

wxColour getColourInactiveBack()
{
    return toColour(getColourInactiveBack(kiv::isDarkAppearance()));
}

wxColour getColourInactiveText()
{
    return toColour(getColourInactiveText(kiv::isDarkAppearance()));
}

wxColour getColourGroupSeparator()
{
    return kiv::enhanceContrast(kiv::getSysColor(wxSYS_COLOUR_BTNSHADOW), getWindowColour(), 3.0);
}

wxColour getColourAlternateGroup()
{
    const wxColour window = getWindowColour();
    const int shift = kiv::relativeLuminance(window) > 0.5 ? -15 : 15;
    // The sum is an int, and the clamp keeps it from wrapping in the cast back: in a light window
    // colour (255,255,5) the blue channel becomes 0, not 246.
    const auto channel = [shift](unsigned char c) { return static_cast<unsigned char>(std::clamp(c + shift, 0, 255)); };
    return {channel(window.Red()), channel(window.Green()), channel(window.Blue())};
}

wxColour getActionBackgroundColour(SyncOperation op)
{
    switch (getActionColourRole(op))
    {
        case ActionColour::leftSide:
            return getColourLeftSide(false);
        case ActionColour::rightSide:
            return getColourRightSide(false);
        case ActionColour::inactive:
            return getColourInactiveBack();
        case ActionColour::conflict:
            return getColourConflict();
        case ActionColour::window:
            // Leaves the switch for the return below, which also catches a role outside the
            // enumeration.
            break;
    }
    return getWindowColour();
}

namespace
{
wxImage loadNamedImage(std::string_view name)
{
    // An empty name means that there is no picture; the caller then gets an invalid image and has
    // to test IsOk() before using it.
    return name.empty() ? wxImage() : kiv::loadImage(name);
}
}

wxImage getSyncOpImageSmall(SyncOperation op)
{
    return loadNamedImage(getSyncOpImageName(op));
}

wxImage getCategoryImageSmall(CompareCategory category)
{
    return loadNamedImage(getCategoryImageName(category));
}

wxImage mirrorIfRtl(const wxImage& image)
{
    // Mirroring needs valid image data, so an empty image passes through unchanged, as does any
    // image while no application object exists.
    if (wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft && image.IsOk())
        return image.Mirror();
    return image;
}

//------------------------------------------------------------------------------------------------

namespace
{
// The largest minus overlay that the icon size can hold.
std::string_view getMinusOverlayName(int pixelSize)
{
    const double scale = kiv::getDpiScaleFactor();
    // The first entry that fits wins, so the list has to stay ordered from large to small. At
    // scale 1.5 the limits are 192, 72 and 30 pixels: a 48 pixel icon gets "file_minus_20", a 24
    // pixel one falls through to "file_minus_16".
    const std::pair<int, std::string_view> overlays[] = {{128, "file_minus_128"}, {48, "file_minus_48"}, {20, "file_minus_20"}};
    for (const auto& [size, name] : overlays)
        if (pixelSize >= std::lround(size * scale))
            return name;
    return "file_minus_16";
}

// Gives the worker step its abstract view of the icon buffer. It only refers to the buffer and is
// made anew for each step.
class IconBufferAdapter : public IconBufferAccess
{
public:
    explicit IconBufferAdapter(IconBuffer& buffer) : buffer_(buffer) {}
    bool readyForRetrieval(const AbstractPath& item) override { return buffer_.readyForRetrieval(item); }
    void setWorkload(const std::vector<AbstractPath>& items) override { buffer_.setWorkload(items); }

private:
    IconBuffer& buffer_;
};

template <SelectSide side>
IconGridSide describeForIcons(GridDataRim<side>& data, bool hasBuffer)
{
    kiv::Grid& grid = data.refGrid();
    IconGridSide out;
    out.side = side;
    out.hasIconBuffer = hasBuffer;
    const wxSize client = grid.getCellArea().GetClientSize();
    const kiv::RowRange visible = grid.getVisibleRows(wxRect(client));
    out.visibleFirst = visible.first;
    out.visibleCount = visible.end - visible.first;
    out.cellAreaEmpty = client.y <= 0;
    if (!out.cellAreaEmpty)
    {
        const size_t rowCount = grid.getRowCount();
        // Positions above the first or below the last row are cut to the rows that exist: with 5
        // rows and a bottom position that yields row 9, rows 0 to 4 are drawn. The row count is
        // cast to a signed type before the subtraction, so an empty grid gives bottom -1, which is
        // below top, and a count of 0.
        const int64_t top = std::max<int64_t>(0, grid.getRowAtWinPos(0));
        const int64_t bottom = std::min<int64_t>(grid.getRowAtWinPos(client.y - 1), static_cast<int64_t>(rowCount) - 1);
        out.drawnFirst = static_cast<size_t>(top);
        out.drawnCount = bottom >= top ? static_cast<size_t>(bottom - top + 1) : 0;
    }
    // This pointer and the callback below refer into the live data source and grid, so the
    // description is good for the current step only.
    out.pendingIconRows = &data.getPendingIconRows();
    out.refreshIconCell = [&grid](size_t row) { grid.refreshCell(row, static_cast<kiv::ColumnType>(ColumnTypeRim::path)); };
    return out;
}
}

IconManager::IconManager(GridDataLeft& left, GridDataRight& right, IconSize size, bool showFileIcons) :
    size_(showFileIcons ? size : IconSize::small)
{
    fileIcon = IconBuffer::genericFileIcon(size_);
    folderIcon = IconBuffer::genericDirIcon(size_);
    linkOverlay = IconBuffer::linkOverlayIcon(size_);
    minusOverlay = kiv::loadImage(getMinusOverlayName(IconBuffer::getPixelSize(size_)));
    if (showFileIcons)
    {
        // The buffer has to exist first, because the updater keeps a reference to it. Both are
        // built in place: the updater's timer and its handler hold the updater's own address.
        iconBuffer_.emplace(size_);
        iconUpdater_.emplace(left, right, *iconBuffer_);
    }
}

int IconManager::getIconPixelSize() const
{
    return iconBuffer_ ? IconBuffer::getPixelSize(size_) : static_cast<int>(std::lround(16 * kiv::getDpiScaleFactor()));
}

IconUpdater::IconUpdater(GridDataLeft& left, GridDataRight& right, IconBuffer& buffer) : left_(left), right_(right), buffer_(buffer), timer_(this)
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { loadIconsStep(); });
}

IconUpdater::~IconUpdater()
{
    timer_.Stop();
}

void IconUpdater::start()
{
    // Starting a running wxTimer would begin its interval again, so calls coming faster than every
    // 100 ms would put off the loading for good.
    if (!timer_.IsRunning())
        timer_.Start(100);
}

void IconUpdater::loadIconsStep()
{
    IconGridSide left = describeForIcons(left_, left_.getIconManager().hasIconBuffer());
    IconGridSide right = describeForIcons(right_, right_.getIconManager().hasIconBuffer());
    IconBufferAdapter buffer(buffer_);
    // The qualified name picks the free function; without it the member would be found first.
    if (!mrq::loadIconsStep(left_.getDataView(), left, right, buffer))
        timer_.Stop();
}

//------------------------------------------------------------------------------------------------

SharedComponents::SharedComponents() : iconManager(std::make_shared<IconManager>()) {}

// Defined here, where the event manager's header is included: the unique_ptr can't delete a type
// that is only declared.
SharedComponents::~SharedComponents() = default;

GridDataBase::GridDataBase(kiv::Grid& grid, const std::shared_ptr<SharedComponents>& sharedComp) :
    backgroundColour_(getWindowColour()), alternateGroupColour_(getColourAlternateGroup()), grid_(grid), sharedComp_(sharedComp)
{
}

size_t GridDataBase::getRowCount() const
{
    return sharedComp_->fileView->rowsOnView();
}

const wxColour& GridDataBase::getGroupColour(uint64_t groupIdx, bool opposite) const
{
    // Group 2 gets the window colour and group 3 the alternate one; with opposite set they swap.
    // The reference points to a member that is set once in the constructor, so it lasts as long as
    // the data source.
    return (groupIdx % 2 == 0) != opposite ? backgroundColour_ : alternateGroupColour_;
}

const wxSize& GridDataBase::getTextExtentCached(wxDC& dc, const std::wstring& text)
{
    // A single lookup either finds the text or adds an entry to be measured. The key is the text
    // alone, so all DCs passed in need the same font. The returned reference survives later
    // insertions, since an unordered_map doesn't move its elements, but not the clearing of the
    // cache.
    auto [it, inserted] = sharedComp_->textExtentCache.try_emplace(text);
    if (inserted)
    {
        it->second = dc.GetTextExtent(text);
        ++sharedComp_->textsMeasured;
    }
    return it->second;
}

size_t GridDataBase::getFittingPathPrefix(wxDC& dc, const std::wstring& path, int maxWidth)
{
    DcTextMeasurer measurer(*this, dc);
    return mrq::getFittingPathPrefix(measurer, path, maxWidth);
}
}
