// A full paint of the grid over 1,000,000 rows against the same grid over 1,000 rows, measured in the
// same run: the paint costs the rows in view, not the rows in the data source. Both grids ask the data
// source for the same number of cells.
#include "bench/bench_registry.h"
#include "bench/gui/bench_gui_start.h"

#include "wx+/event_pump.h"
#include "wx+/grid.h"

#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
class BenchData : public kiv::GridData
{
public:
    explicit BenchData(size_t rows) : rows_(rows) {}
    size_t getRowCount() const override { return rows_; }
    std::wstring getValue(size_t row, kiv::ColumnType colType) const override
    {
        ++valueCalls_;
        return L"/home/user/folder " + std::to_wstring(static_cast<int>(colType)) + L"/file " + std::to_wstring(row) + L".txt";
    }
    std::wstring getColumnLabel(kiv::ColumnType colType) const override { return L"Column " + std::to_wstring(static_cast<int>(colType)); }

    size_t rows_;
    mutable size_t valueCalls_ = 0;
};

// One grid in a frame of its own, scrolled to its middle row.
class BenchGrid
{
public:
    explicit BenchGrid(size_t rows) :
        frame_(new wxFrame(nullptr, wxID_ANY, L"grid", wxPoint(0, 0), wxSize(1000, 800))),
        grid_(new kiv::Grid(frame_)),
        data_(std::make_shared<BenchData>(rows))
    {
        grid_->setDataSource(data_);
        grid_->setColumnConfig({{kiv::ColumnType{0}, -300, 1, true}, {kiv::ColumnType{1}, 150, 0, true}, {kiv::ColumnType{2}, 150, 0, true}});
        frame_->Show();
        kiv::pumpEventsUntil([&] { return grid_->IsShownOnScreen(); });
        grid_->Refresh();
        grid_->scrollTo(rows / 2);
        kiv::pumpEventsFor(std::chrono::milliseconds(100));
        data_->valueCalls_ = 0;
    }
    ~BenchGrid()
    {
        frame_->Destroy();
        kiv::pumpEvents();
    }

    void paint()
    {
        const auto start = std::chrono::steady_clock::now();
        grid_->Refresh();
        grid_->Update();
        seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double seconds() const { return seconds_; }
    size_t valueCalls() const { return data_->valueCalls_; }

private:
    wxFrame* frame_;
    kiv::Grid* grid_;
    std::shared_ptr<BenchData> data_;
    double seconds_ = 0;
};

int runGrid(const std::vector<std::string>& args)
{
    const int paints = args.empty() ? 200 : std::stoi(args[0]);
    const mwbench::BenchGui gui("grid");
    if (!gui.started())
        return 1;

    double smallSeconds = 0, largeSeconds = 0;
    size_t smallCalls = 0, largeCalls = 0;
    {
        BenchGrid warmUp(1'000); // fonts, caches
        for (int i = 0; i < 10; ++i)
            warmUp.paint();
    }
    {
        // Painted in turns, so that a change of the machine's load falls on both alike.
        BenchGrid small(1'000), large(1'000'000);
        for (int i = 0; i < paints; ++i)
        {
            small.paint();
            large.paint();
        }
        smallSeconds = small.seconds(), largeSeconds = large.seconds();
        smallCalls = small.valueCalls(), largeCalls = large.valueCalls();
    }
    std::printf("%d full paints of a 1000x800 grid each, scrolled to the middle, in turns\n", paints);
    std::printf("%-36s %10.1f us/paint  %8zu getValue\n", "1,000 rows (peer)", smallSeconds * 1e6 / paints, smallCalls);
    std::printf("%-36s %10.1f us/paint  %8zu getValue  %5.2fx peer (limit 1.2x)\n", "1,000,000 rows", largeSeconds * 1e6 / paints,
                largeCalls, largeSeconds / smallSeconds);
    return largeCalls == smallCalls ? 0 : 1;
}

const mwbench::BenchCommand gridCommand{"grid", "[PAINTS]: full grid paint over 1,000,000 rows against 1,000 rows", runGrid};
}
