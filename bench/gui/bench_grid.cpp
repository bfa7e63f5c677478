// A full paint of the grid over 1,000,000 rows against the same grid over 1,000 rows, measured in the
// same run: the paint costs the rows in view, not the rows in the data source. Both grids ask the data
// source for the same number of cells.
#include "bench/bench_registry.h"

#include "kiv/headless_session.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "wx+/event_pump.h"
#include "wx+/grid.h"
#include "wx+/private_display.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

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

struct PaintResult
{
    double seconds = 0;
    size_t valueCalls = 0;
};

PaintResult measurePaints(size_t rows, int paints)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"grid", wxPoint(0, 0), wxSize(1000, 800));
    auto* grid = new kiv::Grid(frame);
    auto data = std::make_shared<BenchData>(rows);
    grid->setDataSource(data);
    grid->setColumnConfig({{kiv::ColumnType{0}, -300, 1, true}, {kiv::ColumnType{1}, 150, 0, true}, {kiv::ColumnType{2}, 150, 0, true}});
    frame->Show();
    kiv::pumpEventsUntil([&] { return grid->IsShownOnScreen(); });
    grid->Refresh();
    grid->scrollTo(rows / 2);
    kiv::pumpEventsFor(std::chrono::milliseconds(100));

    data->valueCalls_ = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < paints; ++i)
    {
        grid->Refresh();
        grid->Update();
    }
    PaintResult result{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), data->valueCalls_};
    frame->Destroy();
    kiv::pumpEvents();
    return result;
}

int runGrid(const std::vector<std::string>& args)
{
    const int paints = args.empty() ? 200 : std::stoi(args[0]);
    // Without a desktop the benchmark brings its own display.
    std::unique_ptr<kiv::PrivateDisplay> display;
    if (kiv::isHeadlessSession())
        try
        {
            display = std::make_unique<kiv::PrivateDisplay>("Adwaita");
        }
        catch (const kiv::SysError& e)
        {
            std::fprintf(stderr, "mwbench-gui grid: no display: %s\n", kiv::utfConvert<std::string>(e.toString()).c_str());
            return 1;
        }
    static int argc = 1;
    static char name[] = "mwbench-gui";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;

    measurePaints(1'000, 10); // warm-up: fonts, caches
    const PaintResult small = measurePaints(1'000, paints);
    const PaintResult large = measurePaints(1'000'000, paints);
    std::printf("%d full paints of a 1000x800 grid, scrolled to the middle\n", paints);
    std::printf("%-36s %10.1f us/paint  %8zu getValue\n", "1,000 rows (peer)", small.seconds * 1e6 / paints, small.valueCalls);
    std::printf("%-36s %10.1f us/paint  %8zu getValue  %5.2fx peer (limit 1.2x)\n", "1,000,000 rows", large.seconds * 1e6 / paints,
                large.valueCalls, large.seconds / small.seconds);
    wxEntryCleanup();
    return large.valueCalls == small.valueCalls ? 0 : 1;
}

const mwbench::BenchCommand gridCommand{"grid", "[PAINTS]: full grid paint over 1,000,000 rows against 1,000 rows", runGrid};
}
