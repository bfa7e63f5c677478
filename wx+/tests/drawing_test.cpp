// ctest-labels: gui
#include "wx+/drawing.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/image_testutil.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <gtk/gtk.h>

using namespace kiv;
using namespace kiv::test;

namespace
{
// Compares the three channels exactly, so a pixel that is blended even slightly counts for no
// colour, and a match adds 1 through the bool's conversion to int.
int countColour(const wxImage& img, const wxColour& colour)
{
    int count = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            count += img.GetRed(x, y) == colour.Red() && img.GetGreen(x, y) == colour.Green() && img.GetBlue(x, y) == colour.Blue();
    return count;
}

TEST(Drawing, rectanglesWithoutAreaDrawNothingAndBordersMayEatTheInside)
{
    const wxColour red(255, 0, 0), blue(0, 0, 255);
    const wxImage empty = drawOnWhite({10, 10}, [&](wxDC& dc) {
        clearArea(dc, {1, 1, 0, 5}, red);
        clearArea(dc, {1, 1, 5, 0}, red);
        drawFilledRectangle(dc, {1, 1, 0, 5}, red, blue, 1);
    });
    // All 100 pixels of the 10 by 10 canvas stay white: a zero width or height alone suppresses
    // the fill, and the border as well.
    EXPECT_EQ(countColour(empty, *wxWHITE), 100);

    // The border lies within the rectangle: 6 by 5 less one pixel on each side leaves 4 by 3 = 12
    // red, and the other 18 of the 30 are blue.
    const wxImage framed = drawOnWhite({10, 10}, [&](wxDC& dc) { drawFilledRectangle(dc, {0, 0, 6, 5}, red, blue, 1); });
    EXPECT_EQ(countColour(framed, red), 4 * 3);
    EXPECT_EQ(countColour(framed, blue), 30 - 12);

    // Two borders of 3 need 6 pixels where only 5 exist, so no inside is left and the border
    // colour takes all 25, without spilling over the rectangle's edge.
    const wxImage eaten = drawOnWhite({10, 10}, [&](wxDC& dc) { drawFilledRectangle(dc, {0, 0, 5, 5}, red, blue, 3); });
    EXPECT_EQ(countColour(eaten, red), 0);
    EXPECT_EQ(countColour(eaten, blue), 25);
}

// A window painting through preparePaintDc, recording what each paint saw.
class PaintProbe : public wxWindow
{
public:
    PaintProbe(wxWindow* parent, PaintBuffering buffering) : wxWindow(parent, wxID_ANY), buffering_(buffering)
    {
        // With this style wxWidgets does not erase the background before the paint event, so the
        // handler has to cover the whole client area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            PaintDcHolder holder;
            // The holder lasts for one paint, while the buffer belongs to the probe and outlives
            // it, which lets the next paint find it again.
            preparePaintDc(*this, buffer, holder, buffering_);
            wxDC& dc = holder.dc();
            clearArea(dc, GetClientRect(), *wxWHITE);
            clearArea(dc, {0, 0, 5, GetClientSize().y}, *wxRED); // at the start of the reading direction
            ++paints;
            wasBuffered = holder.isBuffered();
            rightToLeft = dc.GetLayoutDirection() == wxLayout_RightToLeft;
        });
    }

    std::optional<wxBitmap> buffer;
    int paints = 0;
    bool wasBuffered = false;
    bool rightToLeft = false;

private:
    const PaintBuffering buffering_;
};

// Each test gets a frame and panel of its own; probes are children of the panel and go with the
// frame, so no test deletes them.
class BufferedPaint : public testing::Test
{
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "paint");
        frame_->SetClientSize(200, 100);
        panel_ = new wxPanel(frame_); // the frame would stretch a sole child of its own over its client area
    }
    void TearDown() override
    {
        frame_->Destroy();
        // Destroy() on a frame only schedules the deletion; handling the pending events carries it
        // out before the next test starts.
        pumpEvents();
    }

    PaintProbe& showProbe(PaintBuffering buffering, wxSize size)
    {
        auto* probe = new PaintProbe(panel_, buffering);
        probe->SetSize(size);
        frame_->Show();
        EXPECT_TRUE(waitUntilShown(*probe));
        // One more paint after the window is up, so that the recorded values come from a paint of
        // the shown window.
        repaint(*probe);
        return *probe;
    }
    void repaint(PaintProbe& probe)
    {
        // Refresh() merely queues a paint. The count is taken before it, and any higher count ends
        // the wait, as more than one paint may arrive.
        const int before = probe.paints;
        probe.Refresh();
        EXPECT_TRUE(pumpEventsUntil([&] { return probe.paints > before; }));
    }
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

TEST_F(BufferedPaint, systemBufferedWindowsPaintDirectly)
{
    PaintProbe& probe = showProbe(PaintBuffering::unlessSystemBuffers, {40, 30});
    EXPECT_FALSE(probe.wasBuffered); // GTK 3 composes every window itself
    EXPECT_FALSE(probe.buffer.has_value());
}

TEST_F(BufferedPaint, bufferFollowsTheClientSize)
{
    PaintProbe& probe = showProbe(PaintBuffering::always, {40, 30});
    EXPECT_TRUE(probe.wasBuffered);
    ASSERT_TRUE(probe.buffer.has_value());
    EXPECT_EQ(probe.buffer->GetSize(), wxSize(40, 30));
    // wxBitmap shares its data by reference count, so an equal data pointer means the same bitmap,
    // not just one of equal size.
    const wxObjectRefData* first = probe.buffer->GetRefData();

    repaint(probe);
    EXPECT_EQ(probe.buffer->GetRefData(), first); // kept while the size stays

    // Wider but lower than before: a buffer that only ever grew would end up 60 by 30 and fail
    // here.
    probe.SetSize(60, 20);
    repaint(probe);
    EXPECT_EQ(probe.buffer->GetSize(), wxSize(60, 20));
}

TEST_F(BufferedPaint, emptyClientAreaDropsTheBuffer)
{
    std::optional<wxBitmap> buffer;
    EXPECT_TRUE(preparePaintBuffer(buffer, {40, 30}, 1.0));
    ASSERT_TRUE(buffer.has_value());
    EXPECT_EQ(buffer->GetSize(), wxSize(40, 30));
    // One empty dimension is enough to drop the buffer, and the result false says that there is
    // none to paint on.
    EXPECT_FALSE(preparePaintBuffer(buffer, {0, 30}, 1.0));
    EXPECT_FALSE(buffer.has_value());
    EXPECT_TRUE(preparePaintBuffer(buffer, {50, 20}, 2.0));
    // The scale is noted on the bitmap and does not multiply the size given: 50 by 20 at 2.0 still
    // reports 50 by 20.
    EXPECT_EQ(buffer->GetSize(), wxSize(50, 20));
    EXPECT_EQ(buffer->GetScaleFactor(), 2.0);
}

// What the window shows, read back from the display.
wxImage shownOnScreen(wxWindow& window)
{
    const wxSize size = window.GetClientSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window.GTKGetDrawingWindow(), 0, 0, size.x, size.y);
    // An invalid image stands for a failed read; the caller checks IsOk() before it looks at
    // pixels.
    if (!pixbuf)
        return wxImage();
    wxImage img(size.x, size.y);
    // Rows may be padded and pixels may carry a fourth channel, so both steps are asked for, not
    // derived from the width.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
        {
            const guchar* p = pixels + y * stride + x * channels;
            img.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return img;
}

TEST_F(BufferedPaint, rightToLeftShowsAsThePlainPaintDoes)
{
    panel_->SetLayoutDirection(wxLayout_RightToLeft);
    PaintProbe& plain = showProbe(PaintBuffering::unlessSystemBuffers, {40, 30});
    PaintProbe& buffered = showProbe(PaintBuffering::always, {40, 30});
    buffered.Move(60, 0);
    plain.SetLayoutDirection(wxLayout_RightToLeft);
    buffered.SetLayoutDirection(wxLayout_RightToLeft);
    repaint(plain);
    repaint(buffered);
    ASSERT_TRUE(buffered.rightToLeft && buffered.wasBuffered);
    // The paint counter rises inside the handler, before GTK has put the result on the display
    // that is read back next.
    pumpEventsFor(std::chrono::milliseconds(50));

    const wxImage expected = shownOnScreen(plain), shown = shownOnScreen(buffered);
    ASSERT_TRUE(expected.IsOk() && shown.IsOk());
    // Mirrored, the red bar of 5 covers columns 35 to 39 of 40. Two columns at either end tell a
    // mirrored picture from one left unmirrored, and green alone suffices: 0 in red, 255 in white.
    for (const int x : {0, 2, 37, 39})
        EXPECT_EQ(shown.GetGreen(x, 10), expected.GetGreen(x, 10)) << "column " << x;
}
}
