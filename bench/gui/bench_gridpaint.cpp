// A repaint of the three file grids (relative paths, folder groups, 50 rows in view) over a view of
// 100,000 rows against drawing the same cell texts with wxDC::DrawText into a memory DC of the grids'
// size, measured in the same run; then the same repaint over 1,000,000 rows against the 100,000. After
// the first paint nothing may be measured again: every text width comes from the extent cache.
#include "bench/bench_registry.h"
#include "bench/gui/bench_gui_start.h"

#include "afs/native/native.h"
#include "base/path_filter.h"
#include "ui/grids/file_grid.h"
#include "wx+/event_pump.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace
{
using namespace mrq;

// Folders of 20 files each, half of them only on the left.
std::shared_ptr<BaseFolderPair> makeComparison(size_t rows)
{
    auto base = std::make_shared<BaseFolderPair>(createNativeItemPath("/home/user/Pictures"), FolderAvailability::available,
                                                 createNativeItemPath("/media/backup/Pictures"), FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
    // A folder is begun while its own row lies below rows, and then gets all its 20 files: 100,000
    // gives 4,762 folders and 100,002 rows.
    for (size_t folderNo = 0; folderNo * 21 < rows; ++folderNo)
    {
        const PathString folderName(("album " + std::to_string(folderNo)).c_str());
        FolderPair& folder = base->addFolder(folderName, {}, folderName, {});
        for (int i = 0; i < 20; ++i)
        {
            const PathString name(("photo " + std::to_string(folderNo * 20 + i) + ".jpg").c_str());
            const FileAttributes attr{1'700'000'000 + i, 1'000'000u + static_cast<uint64_t>(i), 0, false};
            // Even numbers exist on both sides and are equal, odd ones are to be copied to the
            // right.
            if (i % 2 == 0)
                folder.addFile(name, attr, name, attr).setContentResult(ContentResult::equal);
            else
                folder.addFileLeftOnly(name, attr).setSyncDir(SyncDirection::right);
        }
    }
    return base;
}

// The three file grids in a frame of their own, over a generated comparison. The constructor
// leaves them shown, scrolled to the middle and painted once; after that paint() adds to a running
// time, which callers clear with resetTime() before a measurement.
class BenchFileGrids
{
public:
    explicit BenchFileGrids(size_t rows) :
        comparison_(makeComparison(rows)), frame_(new wxFrame(nullptr, wxID_ANY, L"file grids", wxPoint(0, 0), wxSize(1200, 1000)))
    {
        // A frame stretches its single child over its client area; the panel takes that role, so
        // the grids on it keep the sizes set below.
        auto* panel = new wxPanel(frame_);
        left_ = new kiv::Grid(panel);
        middle_ = new kiv::Grid(panel);
        right_ = new kiv::Grid(panel);
        filegrid::init(*left_, *middle_, *right_);
        filegrid::setupIcons(*left_, *middle_, *right_, false, IconSize::small);
        for (kiv::Grid* grid : {left_, right_})
        {
            grid->setColumnConfig({{static_cast<kiv::ColumnType>(ColumnTypeRim::path), -150, 1, true},
                                   {static_cast<kiv::ColumnType>(ColumnTypeRim::size), 80, 0, true},
                                   {static_cast<kiv::ColumnType>(ColumnTypeRim::extension), 70, 0, true}});
            filegrid::setItemPathForm(*grid, ItemPathFormat::relativePath);
        }
        middle_->setColumnConfig({{static_cast<kiv::ColumnType>(ColumnTypeCenter::checkbox), 20, 0, true},
                                  {static_cast<kiv::ColumnType>(ColumnTypeCenter::category), 40, 0, true},
                                  {static_cast<kiv::ColumnType>(ColumnTypeCenter::action), 50, 0, true}});
        // 50 rows in view: the grids placed by hand, so that no window manager changes the count
        const int height = 25 + 50 * left_->getRowHeight();
        // The widths add up to 1110, and the height is the 25 of the column label plus 50 rows.
        // paintedSize() repeats these numbers and must change with them.
        int x = 0;
        for (auto [grid, width] : {std::pair(left_, 500), std::pair(middle_, 110), std::pair(right_, 500)})
        {
            grid->setColumnLabelHeight(25);
            grid->SetSize(x, 0, width, height);
            x += width;
        }
        // Data and view are set through the middle grid alone.
        filegrid::setData(*middle_, FolderComparison{comparison_});
        // The predicate accepts everything, so no row is filtered out of the view.
        filegrid::getDataView(*middle_).updateView([](const FileSystemObject&) { return true; });
        frame_->Show();
        // A window not yet on screen would paint nothing, and the first paint would then measure
        // no texts.
        kiv::pumpEventsUntil([&] { return right_->IsShownOnScreen(); });
        for (kiv::Grid* grid : {left_, middle_, right_})
            grid->scrollTo(rows / 2);
        // Lets paints left over from showing and scrolling happen now, outside any measurement.
        kiv::pumpEventsFor(std::chrono::milliseconds(100));
        paint(); // the first paint measures the texts
    }
    ~BenchFileGrids()
    {
        // Runs before the members are released, so the grids are deleted by the event loop while
        // comparison_ still holds the tree.
        frame_->Destroy();
        kiv::pumpEvents();
    }

    // Refresh() merely marks a window as needing a paint; Update() carries it out at once, inside
    // the timed span. Without it the work would wait for the event loop and go unmeasured.
    void paint()
    {
        const auto start = std::chrono::steady_clock::now();
        for (kiv::Grid* grid : {left_, middle_, right_})
        {
            grid->Refresh();
            grid->Update();
        }
        seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void resetTime() { seconds_ = 0; }
    double seconds() const { return seconds_; }
    // A running count, so callers compare two readings. The cast is unchecked and needs the left
    // grid's data source to be a GridDataBase.
    size_t textsMeasured() { return static_cast<GridDataBase&>(*left_->getDataSource()).getShared().textsMeasured; }

    // The texts the repaint shows: every visible cell of the three grids.
    std::vector<std::wstring> visibleTexts()
    {
        // Collected grid by grid, then row by row. Empty cell texts are kept, so the peer makes
        // one DrawText call for each visible cell.
        std::vector<std::wstring> texts;
        for (kiv::Grid* grid : {left_, middle_, right_})
        {
            const kiv::RowRange rows = grid->getVisibleRows(wxRect(grid->getCellArea().GetClientSize()));
            for (size_t row = rows.first; row < rows.end; ++row)
                for (const kiv::ColumnAttribute& c : grid->getColumnConfig())
                    if (c.visible)
                        texts.push_back(grid->getDataSource()->getValue(row, c.type));
        }
        return texts;
    }
    wxSize paintedSize() const { return {1110, 25 + 50 * left_->getRowHeight()}; }
    // The end of the visible range less the row at the top edge: 50,050 - 50,000 gives 50.
    size_t rowsInView() { return left_->getVisibleRows(wxRect(left_->getCellArea().GetClientSize())).end - left_->getRowAtWinPos(0); }

private:
    std::shared_ptr<BaseFolderPair> comparison_;
    wxFrame* frame_;
    kiv::Grid* left_ = nullptr;
    kiv::Grid* middle_ = nullptr;
    kiv::Grid* right_ = nullptr;
    double seconds_ = 0;
};

// Returns the total seconds for all paints, not the average. The texts run down the bitmap and
// continue 100 pixels further right when the height is used up: at height 875 and row height 17,
// text 51 lands at (0, 867) and text 52, with y = 884, at (100, 9).
double drawTexts(const std::vector<std::wstring>& texts, wxSize size, int rowHeight, int paints)
{
    wxBitmap bitmap(size);
    // Declared after the bitmap, so it is destroyed first and lets go of it.
    wxMemoryDC dc(bitmap);
    dc.SetFont(*wxNORMAL_FONT);
    // Starts once bitmap and font are ready, so that clearing and drawing alone are timed.
    const auto start = std::chrono::steady_clock::now();
    for (int p = 0; p < paints; ++p)
    {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        int y = 0;
        for (const std::wstring& text : texts)
        {
            dc.DrawText(text, (y / size.y) * 100, y % size.y);
            y += rowHeight;
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int runGridPaint(const std::vector<std::string>& args)
{
    const int paints = args.empty() ? 100 : std::stoi(args[0]);
    const mwbench::BenchGui gui("gridpaint");
    if (!gui.started())
        return 1;

    BenchFileGrids hundredThousand(100'000);
    // The grid has been painted once by now, so the widths of these texts should already be
    // cached; the count read next is the baseline for the loop.
    const std::vector<std::wstring> texts = hundredThousand.visibleTexts();
    const size_t measuredBefore = hundredThousand.textsMeasured();
    // Drops the time of the constructor's paint, which included measuring.
    hundredThousand.resetTime();
    double peerSeconds = 0;
    // Grid and peer take turns, so a change in the machine's load falls on both.
    for (int i = 0; i < paints; ++i)
    {
        hundredThousand.paint();
        // The fixed step of 17 affects where the texts land, not how many are drawn.
        peerSeconds += drawTexts(texts, hundredThousand.paintedSize(), 17, 1);
    }
    // Covers the first loop; the second one is compared by time alone.
    const size_t remeasured = hundredThousand.textsMeasured() - measuredBefore;
    // Read here because the time is reset before the second loop.
    const double hundredSeconds = hundredThousand.seconds();

    // Created after the first measurement, so that its window and its million rows do not weigh on
    // it.
    BenchFileGrids million(1'000'000);
    hundredThousand.resetTime();
    million.resetTime();
    for (int i = 0; i < paints; ++i)
    {
        hundredThousand.paint();
        million.paint();
    }
    // Both grids were painted equally often, so the ratio of the totals is the ratio per paint.
    const double ratioMillion = million.seconds() / hundredThousand.seconds();

    std::printf("%d repaints of the three file grids, %zu rows in view, relative paths with folder groups\n", paints,
                hundredThousand.rowsInView());
    // A total of 0.5 s over 100 paints prints as 5,000 us.
    std::printf("%-40s %10.1f us/paint  (%zu texts)\n", "DrawText of the same texts (peer)", peerSeconds * 1e6 / paints, texts.size());
    std::printf("%-40s %10.1f us/paint  %5.2fx peer (limit 3x)  %zu texts measured again\n", "100,000 rows", hundredSeconds * 1e6 / paints,
                hundredSeconds / peerSeconds, remeasured);
    std::printf("%-40s %10.1f us/paint  %5.2fx the 100,000 (limit 1.2x)\n", "1,000,000 rows", million.seconds() * 1e6 / paints, ratioMillion);
    // Texts measured again fail the run; the two time limits are printed for the reader and leave
    // the result as it is.
    return remeasured == 0 ? 0 : 1;
}

const mwbench::BenchCommand gridPaintCommand{"gridpaint", "[PAINTS]: repaint of the file grids over 100,000 and 1,000,000 rows against DrawText",
                                             runGridPaint};
}
