// The grid as a file list shows it: a million rows scrolled near the end, a few selected, the mouse
// over a row and a label, a column moved and one resized.
#include "wx+/shots/shot_registry.h"

#include "wx+/color_theme.h"
#include "wx+/grid.h"
#include "wx+/grid_render.h"

#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"

namespace kiv
{
namespace
{
enum class FileColumn : int32_t
{
    name,
    folder,
    size,
    date,
};

constexpr ColumnType asColumn(FileColumn c)
{
    return static_cast<ColumnType>(c);
}

class MillionFiles : public GridData
{
public:
    size_t getRowCount() const override { return 1'000'000; }

    std::wstring getValue(size_t row, ColumnType colType) const override
    {
        switch (static_cast<FileColumn>(colType))
        {
            case FileColumn::name:
                return L"holiday photo " + std::to_wstring(row) + L" with a name far too long for its column.jpg";
            case FileColumn::folder:
                return L"/home/user/Pictures/" + std::to_wstring(2000 + row % 25);
            case FileColumn::size:
                return formatNumber(static_cast<int64_t>(row * 7919 % 9'000'000)) + L" bytes";
            case FileColumn::date:
                return L"2026-12-" + std::to_wstring(10 + row % 18) + L" 12:" + std::to_wstring(10 + row % 50);
        }
        return {};
    }

    std::wstring getColumnLabel(ColumnType colType) const override
    {
        switch (static_cast<FileColumn>(colType))
        {
            case FileColumn::name:
                return L"Name";
            case FileColumn::folder:
                return L"Folder";
            case FileColumn::size:
                return L"Size";
            case FileColumn::date:
                return L"Date";
        }
        return {};
    }

    // The whole row under the mouse gets a frame, as the file grids mark the row they would act on.
    HoverArea getMouseHover(wxDC&, size_t, ColumnType, int, int) override { return static_cast<HoverArea>(0); }
    void renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool enabled, bool selected, HoverArea rowHover) override
    {
        GridData::renderRowBackground(dc, rect, row, enabled, selected, rowHover);
        if (rowHover != HoverArea::none)
            drawRectangleBorder(dc, rect, getSelectionColours().start, dipToPixels(1), wxLEFT | wxRIGHT | wxTOP | wxBOTTOM);
    }
};

void sendMotion(wxWindow& window, wxPoint pos)
{
    wxMouseEvent event(wxEVT_MOTION);
    event.SetPosition(pos);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

wxTopLevelWindow* makeGridShot()
{
    wxFrame* frame = makeShotFrame(L"Grid", wxSize(dipToPixels(900), dipToPixels(420)));
    auto* grid = new Grid(frame);
    grid->setDataSource(std::make_shared<MillionFiles>());
    // The size column moved in front of the folder, as a user drags its label there.
    grid->setColumnConfig({{asColumn(FileColumn::name), -dipToPixels(430), 1, true},
                           {asColumn(FileColumn::size), dipToPixels(120), 0, true},
                           {asColumn(FileColumn::folder), dipToPixels(150), 0, true},
                           {asColumn(FileColumn::date), dipToPixels(120), 0, true}});

    // Once shown: widen the date as its border would, select a few rows and leave the mouse over a
    // row and a label.
    grid->CallAfter([grid] {
        grid->scrollTo(999'980);
        grid->resizeColumn(dipToPixels(150), 3, false);
        grid->updateWindowSizes();
        grid->selectRange(999'984, 999'989, true, std::nullopt, SelectEventMode::silent);

        const int rowHeight = grid->getRowHeight();
        const int folderLeft = grid->computeColumnWidths(grid->getCellArea().GetClientSize().x)[0].width;
        sendMotion(grid->getCellArea(), {dipToPixels(40), 11 * rowHeight + rowHeight / 2});
        sendMotion(*grid->GetChildren()[2], {folderLeft + dipToPixels(20), 5});
        grid->Refresh();
    });
    return frame;
}

const ShotRegistration gridShot{"grid", makeGridShot};
}
}
