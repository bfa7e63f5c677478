// ctest-labels: gui
#include "wx+/grid.h"
#include "wx+/grid_render.h"

#include "wx+/color_theme.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>


using namespace kiv;

namespace
{
class GridRender : public testing::Test
{
protected:
    void SetUp() override
    {
        bitmap_ = wxBitmap(200, 100);
        memoryDc_.emplace(bitmap_);
    }

    std::optional<wxRect> clip()
    {
        wxRect box;
        if (!dc().GetClippingBox(box) || box == wxRect(0, 0, 200, 100))
            return std::nullopt;
        return box;
    }

    wxColour pixel(int x, int y)
    {
        wxColour c;
        dc().GetPixel(x, y, &c);
        return c;
    }

    wxMemoryDC& dc() { return *memoryDc_; }

    wxBitmap bitmap_;
    std::optional<wxMemoryDC> memoryDc_; // made once the display is up
};

TEST_F(GridRender, nestedClipsIntersectAndRestore)
{
    {
        DcClipRestorer outer(dc(), wxRect(10, 10, 100, 50));
        EXPECT_EQ(clip(), wxRect(10, 10, 100, 50));
        {
            DcClipRestorer inner(dc(), wxRect(50, 0, 100, 30));
            EXPECT_EQ(clip(), wxRect(50, 10, 60, 20));
            {
                DcClipRestorer wider(dc(), wxRect(0, 0, 200, 100)); // contains the clip: changes nothing
                EXPECT_EQ(clip(), wxRect(50, 10, 60, 20));
            }
            EXPECT_EQ(clip(), wxRect(50, 10, 60, 20));
        }
        EXPECT_EQ(clip(), wxRect(10, 10, 100, 50));
        EXPECT_EQ(getClipRegistrySize(), 1u);
    }
    EXPECT_EQ(clip(), std::nullopt);
    EXPECT_EQ(getClipRegistrySize(), 0u);
}

TEST_F(GridRender, bordersAndText)
{
    dc().SetBackground(*wxWHITE_BRUSH);
    dc().Clear();
    drawRectangleBorder(dc(), wxRect(10, 10, 5, 20), *wxRED, 3, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM);
    EXPECT_EQ(pixel(12, 20), *wxRED); // the borders meet: all of it filled

    dc().Clear();
    dc().SetFont(wxFont(wxFontInfo(10).FaceName("DejaVu Sans")));
    dc().SetTextForeground(*wxBLACK);
    const std::wstring text = L"Mirrorwright compares folders";
    const int full = dc().GetTextExtent(text).x;
    drawCellText(dc(), wxRect(0, 0, full - 1, 20), text); // one pixel short: cut
    int rightmostInk = -1;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 20; ++y)
            if (pixel(x, y).Red() < 128)
                rightmostInk = std::max(rightmostInk, x);
    EXPECT_LT(rightmostInk, full - 1);
    EXPECT_GT(rightmostInk, full / 2);
}

class Labels : public GridData
{
public:
    size_t getRowCount() const override { return 3; }
    std::wstring getValue(size_t, ColumnType) const override { return L"x"; }
    std::wstring getColumnLabel(ColumnType) const override { return L"label"; }
    void renderColumnLabel(wxDC& dc, const wxRect& rect, ColumnType colType, bool enabled, bool highlighted) override
    {
        labelsDrawn.push_back(colType);
        GridData::renderColumnLabel(dc, rect, colType, enabled, highlighted);
    }
    void renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool enabled, bool selected, HoverArea hover) override
    {
        rowsEnabled.push_back(enabled);
        GridData::renderRowBackground(dc, rect, row, enabled, selected, hover);
    }
    std::vector<ColumnType> labelsDrawn;
    std::vector<bool> rowsEnabled;
};

bool pumpUntil(const std::function<bool()>& done)
{
    return pumpEventsUntil(done);
}

TEST_F(GridRender, fillerLabelOnlyWhenTheColumnsLeaveRoom)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"grid", wxPoint(0, 0), wxSize(400, 300));
    auto* grid = new Grid(new wxPanel(frame));
    grid->SetSize(0, 0, 300, 200);
    auto data = std::make_shared<Labels>();
    grid->setDataSource(data);
    grid->setColumnConfig({{ColumnType{0}, 80, 0, true}});
    frame->Show();
    ASSERT_TRUE(pumpUntil([&] { return !data->labelsDrawn.empty(); }));
    ASSERT_TRUE(pumpUntil([&] { return data->labelsDrawn.back() == ColumnType::none; }));

    grid->setColumnConfig({{ColumnType{0}, 0, 1, true}}); // stretched over the whole width
    data->labelsDrawn.clear();
    grid->Refresh();
    ASSERT_TRUE(pumpUntil([&] { return !data->labelsDrawn.empty(); }));
    EXPECT_EQ(std::count(data->labelsDrawn.begin(), data->labelsDrawn.end(), ColumnType::none), 0);

    // A disabled parent (not the frame) makes the rows draw disabled.
    grid->GetParent()->Disable();
    data->rowsEnabled.clear();
    grid->Refresh();
    ASSERT_TRUE(pumpUntil([&] { return !data->rowsEnabled.empty(); }));
    EXPECT_FALSE(data->rowsEnabled.front());

    wxBitmap bmp(50, 20);
    wxMemoryDC dc(bmp);
    data->GridData::renderRowBackground(dc, wxRect(0, 0, 50, 20), 0, false, true, HoverArea::none);
    wxColour face;
    dc.GetPixel(25, 10, &face);
    EXPECT_EQ(face, getSysColor(wxSYS_COLOUR_BTNFACE));
    frame->Destroy();
    pumpEvents();
}
}
