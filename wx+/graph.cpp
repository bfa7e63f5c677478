/*
 * Lays out and paints a plot panel. The mouse handlers only record a drag and ask for a repaint;
 * render measures text with the device context, has computeGraphScene turn attributes, curves and
 * drag into pixel rectangles, points and texts, and draws that scene. The scene also carries data
 * back: onLeftUp reports the drag's value coordinates as the last paint computed them, so a drag
 * needs a paint before it can select something.
 */
#include "wx+/graph.h"

#include "wx+/color_theme.h"
#include "wx+/drawing.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kiv
{
wxDEFINE_EVENT(EVENT_GRAPH_SELECTION, GraphSelectEvent);

namespace
{
const wxColour selectionFrameColour(51, 153, 255);
constexpr double infinity = std::numeric_limits<double>::infinity();

// Rejects the start values infinity and -infinity that remain when nothing was merged in, as max
// is then below min. NaN fails the comparison, and infinite limits fail the finite difference.
// Equal limits pass with an extent of 0.
bool hasFiniteExtent(double min, double max)
{
    return max >= min && std::isfinite(max - min);
}

// A NaN value makes the whole range unusable: it has no place on any axis.
void widenOverYValues(double& minY, double& maxY, bool fixedMin, bool fixedMax, const std::vector<GraphPoint>& points)
{
    for (const GraphPoint& p : points)
    {
        // Tested first, because both comparisons below are false for NaN and would pass over the
        // point.
        if (std::isnan(p.y))
        {
            minY = maxY = std::numeric_limits<double>::quiet_NaN();
            return;
        }
        // A fixed limit is left alone here: points beyond it are cut off later instead of
        // stretching the axis.
        if (!fixedMin && p.y < minY)
            minY = p.y;
        if (!fixedMax && p.y > maxY)
            maxY = p.y;
    }
}

// The device context's DrawText measures each text again for a bounding box the graph never asks
// for; the graphics context under it draws the same text without measuring.
void drawText(wxDC& dc, const std::wstring& text, wxPoint position)
{
    if (text.empty())
        return;
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->DrawText(text, position.x, position.y);
    else
        dc.DrawText(text, position);
}

// Converts the selection's values back to pixels at each paint, so it stays on the same data when
// the panel is resized. The two ends may come in either order. Both end pixels belong to the box,
// hence the + 1: positions 14 and 10 give a width of 5. A direction the mode does not select spans
// the whole plot.
wxRect selectionRect(const GraphSelection& selection, GraphSelectionMode mode, const wxRect& plot, const AxisMapping& xMap, const AxisMapping& yMap)
{
    const int x0 = xMap.screenPosition(selection.from.x), x1 = xMap.screenPosition(selection.to.x);
    const int y0 = yMap.screenPosition(selection.from.y), y1 = yMap.screenPosition(selection.to.y);
    switch (mode)
    {
        case GraphSelectionMode::rectangle:
            return wxRect(plot.x + std::min(x0, x1), plot.y + std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1);
        case GraphSelectionMode::xRange:
            return wxRect(plot.x + std::min(x0, x1), plot.y, std::abs(x1 - x0) + 1, plot.height);
        case GraphSelectionMode::yRange:
            return wxRect(plot.x, plot.y + std::min(y0, y1), plot.width, std::abs(y1 - y0) + 1);
        case GraphSelectionMode::none:
            break;
    }
    return wxRect();
}
}

wxColour getCurveFillColor(bool dark)
{
    return dark ? wxColour(34, 62, 104) : wxColour(205, 225, 250);
}

wxColour getCurveFillColor()
{
    return getCurveFillColor(isDarkAppearance());
}

wxColour getSelectionFillColor(bool dark)
{
    return dark ? wxColour(44, 78, 122) : wxColour(168, 202, 236);
}

wxColour getCurveColor(size_t index)
{
    static const wxColour colours[] = {{0, 69, 134},   {255, 66, 14}, {255, 211, 32}, {87, 157, 28}, {126, 0, 33},
                                       {131, 202, 255}, {49, 64, 4},   {174, 207, 0},  {75, 31, 111}, {255, 149, 14}};
    return colours[index % std::size(colours)];
}

// Derived straight from wxEvent and not from wxCommandEvent, the event does not propagate upwards
// by default.
GraphSelectEvent::GraphSelectEvent(const GraphSelection& selection) : wxEvent(0, EVENT_GRAPH_SELECTION), selection_(selection) {}

// Both formatters exist from the start, and the setters ignore a null one; computeGraphScene
// relies on this and dereferences them unchecked.
GraphMainAttributes::GraphMainAttributes() :
    xLabelFormatter(std::make_shared<DecimalNumberFormatter>()), yLabelFormatter(std::make_shared<DecimalNumberFormatter>())
{
    setBaseColors(getSysColor(wxSYS_COLOUR_WINDOWTEXT), getSysColor(wxSYS_COLOUR_WINDOW));
}

GraphMainAttributes& GraphMainAttributes::setXLabels(XLabelPosition position, int heightPx, std::shared_ptr<LabelFormatter> formatter)
{
    xLabelPosition = position;
    if (heightPx >= 0)
        xLabelHeight = heightPx;
    if (formatter)
        xLabelFormatter = std::move(formatter);
    return *this;
}

GraphMainAttributes& GraphMainAttributes::setYLabels(YLabelPosition position, int widthPx, std::shared_ptr<LabelFormatter> formatter)
{
    yLabelPosition = position;
    if (widthPx >= 0)
        yLabelWidth = widthPx;
    if (formatter)
        yLabelFormatter = std::move(formatter);
    return *this;
}

GraphMainAttributes& GraphMainAttributes::setCornerText(const std::wstring& text, GraphCorner corner)
{
    // One text per corner: a second call replaces the first. An empty text stays in the map, but
    // the layout skips it.
    cornerTexts[corner] = text;
    return *this;
}

GraphMainAttributes& GraphMainAttributes::setBaseColors(const wxColour& text, const wxColour& background)
{
    textColor = text;
    backgroundColor = background;
    frameColor = enhanceContrast(background, background, 4);
    return *this;
}

GraphMainAttributes& GraphMainAttributes::setSelectionMode(GraphSelectionMode mode)
{
    selectionMode = mode;
    return *this;
}

// The default width is scaled from DIPs to pixels, whereas setLineWidth takes pixels as they are.
GraphCurveAttributes::GraphCurveAttributes() : lineWidth(dipToPixels(2)) {}

GraphCurveAttributes& GraphCurveAttributes::setColor(const wxColour& color)
{
    // Without this, addCurve would overwrite the colour with one from the automatic table.
    autoColor = false;
    lineColor = color;
    return *this;
}

// Shares one mode and one colour with fillAsPolygon, so the later call wins. This mode closes the
// area along the bottom of the y range; the polygon mode joins the last point to the first.
GraphCurveAttributes& GraphCurveAttributes::fillUnderCurve(const wxColour& color)
{
    fillMode = CurveFillMode::curveArea;
    fillColor = color;
    return *this;
}

GraphCurveAttributes& GraphCurveAttributes::fillAsPolygon(const wxColour& color)
{
    fillMode = CurveFillMode::polygon;
    fillColor = color;
    return *this;
}

GraphCurveAttributes& GraphCurveAttributes::setLineWidth(int widthPx)
{
    lineWidth = widthPx;
    return *this;
}

// The stages depend on each other: the x range must be final before curves are sampled per pixel
// column, the samples supply the y range, and only then can points be cut vertically and turned
// into pixels. An early return leaves rangesUsable false, with the client and frame rectangles
// already valid for painting.
void computeGraphScene(GraphScene& scene, const GraphMainAttributes& attributes, const std::vector<GraphCurve>& curves, wxSize clientSize,
                       const GraphTextMetrics& metrics, const std::vector<GraphSelection>& appliedSelections,
                       const std::optional<GraphDrag>& drag)
{
    // Everything from the previous paint is emptied before the first early return, so no stale
    // shapes or drag selection survive. clear() keeps the vectors' capacity.
    scene.rangesUsable = false;
    scene.curves.resize(curves.size());
    for (GraphScene::CurveLayer& layer : scene.curves)
    {
        layer.points.clear();
        layer.markers.clear();
        layer.screen.clear();
    }
    scene.selections.clear();
    scene.dragSelection.reset();
    scene.gridLines.clear();
    scene.labels.clear();
    scene.cornerTexts.clear();

    scene.client = wxRect(wxPoint(0, 0), clientSize);
    const int xLabelHeight = attributes.xLabelHeight ? *attributes.xLabelHeight : metrics.charHeight + dipToPixels(2);
    static const std::wstring widestLabel = L"1.23456e+07";
    // Without a set width, the strip fits this sample text in the current font. A longer label is
    // still centred on the strip and then sticks out on both sides.
    const int yLabelWidth = attributes.yLabelWidth ? *attributes.yLabelWidth : metrics.textExtent(widestLabel).x;

    // The label strips are taken off the client area, then the frame. With a client of 400 x 300,
    // a bottom strip of 20, a left strip of 80 and a frame of 1 pixel, plotFrame is 320 x 280 at
    // (80, 0) and plot is 318 x 278 at (81, 1).
    wxRect plot = scene.client;
    int xStripY = 0, yStripX = 0;
    if (attributes.xLabelPosition == XLabelPosition::top)
    {
        plot.y += xLabelHeight;
        plot.height -= xLabelHeight;
        xStripY = scene.client.y;
    }
    else if (attributes.xLabelPosition == XLabelPosition::bottom)
    {
        plot.height -= xLabelHeight;
        xStripY = scene.client.y + scene.client.height - xLabelHeight;
    }
    if (attributes.yLabelPosition == YLabelPosition::left)
    {
        plot.x += yLabelWidth;
        plot.width -= yLabelWidth;
        yStripX = scene.client.x;
    }
    else if (attributes.yLabelPosition == YLabelPosition::right)
    {
        plot.width -= yLabelWidth;
        yStripX = scene.client.x + scene.client.width - yLabelWidth;
    }
    scene.plotFrame = plot;
    const int frameWidth = dipToPixels(1);
    // In a tiny window the strips can exceed the client area; the size then ends at 0 instead of
    // going negative.
    plot = wxRect(plot.x + frameWidth, plot.y + frameWidth, std::max(plot.width - 2 * frameWidth, 0), std::max(plot.height - 2 * frameWidth, 0));
    scene.plot = plot;
    const wxRect xStrip(plot.x, xStripY, plot.width, xLabelHeight);
    const wxRect yStrip(yStripX, plot.y, yLabelWidth, plot.height);

    // Opposite infinities let the first curve set both limits. With neither curves nor fixed
    // limits they stay reversed, and the check below ends the layout.
    double minX = attributes.minX ? *attributes.minX : infinity;
    double maxX = attributes.maxX ? *attributes.maxX : -infinity;
    for (const GraphCurve& curve : curves)
    {
        const auto [lo, hi] = curve.data->xRange();
        if (!attributes.minX)
            minX = std::min(minX, lo);
        if (!attributes.maxX)
            maxX = std::max(maxX, hi);
    }
    if (!hasFiniteExtent(minX, maxX))
        return;

    const wxSize w00 = metrics.textExtent(L"00");
    // Rounds minX and maxX outwards to whole blocks, fixed limits included, so it has to run
    // before sampling. The wished block width is seven times that of "00". Without labels the
    // range stays as it is, and 0 blocks mean no grid lines.
    const int xBlocks = attributes.xLabelPosition != XLabelPosition::none ? widenRange(minX, maxX, plot.width, 7 * w00.x, *attributes.xLabelFormatter) : 0;

    double minY = attributes.minY ? *attributes.minY : infinity;
    double maxY = attributes.maxY ? *attributes.maxY : -infinity;
    for (size_t i = 0; i < curves.size(); ++i)
    {
        GraphScene::CurveLayer& layer = scene.curves[i];
        curves[i].data->samplePoints(minX, maxX, plot.GetSize(), layer.points);
        // One marker per point, kept in step with the points through each cut. 0 connects the
        // point to the next one; 1 ends the stroked line there.
        layer.markers.assign(layer.points.size(), 0);
        if (!layer.points.empty())
        {
            // Only a polygon has an edge from its last point to its first at this stage. A curve
            // area gets its closing points further down, once minY is final.
            const bool closing = curves[i].attributes.fillMode == CurveFillMode::polygon;
            // Sampling can return a neighbour outside the range on either side. Cutting replaces
            // it with the point where the line meets the border, so the curve runs up to the
            // plot's edge, and the y range ignores what lies beyond.
            cutPointsOutside(layer.points, layer.markers, {CutBoundary::Axis::x, CutBoundary::Keep::atLeast, minX}, closing);
            cutPointsOutside(layer.points, layer.markers, {CutBoundary::Axis::x, CutBoundary::Keep::atMost, maxX}, closing);
        }
        if (!std::isnan(minY))
            widenOverYValues(minY, maxY, attributes.minY.has_value(), attributes.maxY.has_value(), layer.points);
    }
    // An infinite value gives no extent to divide into blocks, and no mapping to pixels.
    if (!hasFiniteExtent(minY, maxY))
        return;
    const int yBlocks = attributes.yLabelPosition != YLabelPosition::none ? widenRange(minY, maxY, plot.height, 3 * w00.y, *attributes.yLabelFormatter) : 0;

    // The mappings and the clamping of the drag below need at least one pixel each way, as their
    // last pixel is the size minus 1.
    if (plot.width <= 0 || plot.height <= 0)
        return;
    scene.rangesUsable = true;
    const AxisMapping xMap(minX, maxX, plot.width - 1);
    // The limits are swapped because pixel rows count downwards. For values 0 to 10 on 101 rows,
    // 10 lands on row 0, 5 on row 50 and 0 on row 100.
    const AxisMapping yMap(maxY, minY, plot.height - 1);

    for (size_t i = 0; i < curves.size(); ++i)
    {
        GraphScene::CurveLayer& layer = scene.curves[i];
        const CurveFillMode fill = curves[i].attributes.fillMode;
        // Appends the two lower corners, below the last point and then below the first, so that
        // the polygon runs back along the bottom. Three curve points end up with the markers 0, 0,
        // 1, 1, 1: the stroke stops at the third, while the fill uses all five. first and last are
        // copies, since push_back may move the vector's storage.
        if (fill == CurveFillMode::curveArea && !layer.points.empty())
        {
            // The base line is filled, never stroked.
            const GraphPoint first = layer.points.front(), last = layer.points.back();
            layer.markers.back() = 1;
            layer.points.push_back({last.x, minY});
            layer.points.push_back({first.x, minY});
            layer.markers.push_back(1);
            layer.markers.push_back(1);
        }
        if (!layer.points.empty())
        {
            // A curve area counts as closed from here on, because its corner points are now in the
            // list.
            const bool closing = fill != CurveFillMode::none;
            cutPointsOutside(layer.points, layer.markers, {CutBoundary::Axis::y, CutBoundary::Keep::atLeast, minY}, closing);
            cutPointsOutside(layer.points, layer.markers, {CutBoundary::Axis::y, CutBoundary::Keep::atMost, maxY}, closing);
        }
        // Runs after the last cut, so screen and markers have equal length; render indexes both
        // with the same position.
        for (const GraphPoint& p : layer.points)
            layer.screen.emplace_back(plot.x + xMap.screenPosition(p.x), plot.y + yMap.screenPosition(p.y));
    }

    if (drag)
    {
        // A drag that leaves the plot is held at its edge: with the plot at x = 81 and 318 wide, a
        // mouse at 500 gives column 317, which maps to maxX. The results are relative to the plot,
        // as the axis mappings expect.
        const auto clampToPlot = [&](wxPoint p) {
            return wxPoint(std::clamp(p.x - plot.x, 0, plot.width - 1), std::clamp(p.y - plot.y, 0, plot.height - 1));
        };
        const wxPoint start = clampToPlot(drag->start), current = clampToPlot(drag->current);
        scene.dragSelection = GraphSelection{{xMap.screenToValue(start.x), yMap.screenToValue(start.y)},
                                             {xMap.screenToValue(current.x), yMap.screenToValue(current.y)}};
    }
    // The mode governs the drawn boxes only; dragSelection is set in each mode and always holds
    // both axes.
    if (attributes.selectionMode != GraphSelectionMode::none)
    {
        for (const GraphSelection& selection : appliedSelections)
            scene.selections.push_back(selectionRect(selection, attributes.selectionMode, plot, xMap, yMap));
        if (scene.dragSelection)
            scene.selections.push_back(selectionRect(*scene.dragSelection, attributes.selectionMode, plot, xMap, yMap));
    }

    const int lineWidth = dipToPixels(1);
    // Starts at 1 and stops before xBlocks, as the outer borders already have the frame: 0 to 10
    // in 5 blocks gives lines at 2, 4, 6 and 8. Each value is computed from minX afresh, so
    // rounding errors do not add up.
    for (int i = 1; i < xBlocks; ++i)
    {
        const double v = minX + i * (maxX - minX) / xBlocks;
        const int sx = xMap.screenPosition(v);
        if (lineWidth > 0 && plot.height > 0)
            scene.gridLines.emplace_back(plot.x + sx - lineWidth / 2, plot.y, lineWidth, plot.height);
        std::wstring text = attributes.xLabelFormatter->formatLabel(v, (maxX - minX) / xBlocks);
        const wxSize extent = metrics.textExtent(text);
        // The colour stays unset because render draws labels in the window text colour. The extent
        // is taken beforehand, as the text is moved away here.
        scene.labels.push_back({std::move(text), {plot.x + sx - extent.x / 2, xStrip.y + (xStrip.height - extent.y) / 2}, wxColour()});
    }
    for (int i = 1; i < yBlocks; ++i)
    {
        const double v = minY + i * (maxY - minY) / yBlocks;
        const int sy = yMap.screenPosition(v);
        if (lineWidth > 0 && plot.width > 0)
            scene.gridLines.emplace_back(plot.x, plot.y + sy - lineWidth / 2, plot.width, lineWidth);
        std::wstring text = attributes.yLabelFormatter->formatLabel(v, (maxY - minY) / yBlocks);
        const wxSize extent = metrics.textExtent(text);
        scene.labels.push_back({std::move(text), {yStrip.x + (yStrip.width - extent.x) / 2, plot.y + sy - extent.y / 2}, wxColour()});
    }

    const int gapX = dipToPixels(5), gapY = dipToPixels(2);
    for (const auto& [corner, text] : attributes.cornerTexts)
    {
        if (text.empty())
            continue;
        const wxSize extent = metrics.textExtent(text);
        // The gaps are part of the box, so texts keep their distance from the frame in each
        // corner. In a plot of 318 x 278 at (81, 1), a text of 60 x 16 with gaps of 5 and 2 has
        // its bottom right box at (329, 259) and itself starts at (334, 261).
        const wxSize box(extent.x + 2 * gapX, extent.y + 2 * gapY);
        wxPoint pos = plot.GetTopLeft();
        if (corner == GraphCorner::topRight || corner == GraphCorner::bottomRight)
            pos.x += plot.width - box.x;
        if (corner == GraphCorner::bottomLeft || corner == GraphCorner::bottomRight)
            pos.y += plot.height - box.y;
        // The copy in the background colour, one pixel right and down, must come first so that the
        // text proper covers it. It keeps the text legible over curves.
        scene.cornerTexts.push_back({text, {pos.x + gapX + 1, pos.y + gapY + 1}, attributes.backgroundColor});
        scene.cornerTexts.push_back({text, {pos.x + gapX, pos.y + gapY}, attributes.textColor});
    }
}

Graph2D::Graph2D(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name) :
    wxPanel(parent, id, pos, size, style, name)
{
    // Stops the toolkit from erasing the background before a paint, which would flicker; render
    // therefore has to cover the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Through the colour theme: the toolkit's own default would stay light in the dark theme.
    SetOwnBackgroundColour(getSysColor(wxSYS_COLOUR_BTNFACE));
    // Owned, the attributes every paint's device context reads are plain values: inherited, each read
    // asks the toolkit's style machinery anew.
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    Bind(wxEVT_PAINT, &Graph2D::onPaint, this);
    // The layout depends on the full size, so the whole panel is repainted and not just a newly
    // exposed strip. Skip lets the panel's own size handling run as well.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &Graph2D::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &Graph2D::onLeftUp, this);
    Bind(wxEVT_MOTION, &Graph2D::onMotion, this);
    // wxWidgets requires a window that captures the mouse to handle the loss of the capture.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &Graph2D::onCaptureLost, this);
}

Graph2D::~Graph2D()
{
    // A window must not be destroyed while it still holds the mouse capture.
    dropDrag();
}

void Graph2D::setAttributes(const GraphMainAttributes& attributes)
{
    attributes_ = attributes;
    Refresh();
}

// The data must not be null: the layout dereferences it unchecked. The automatic colour follows
// from the number of curves already present, those with a colour of their own included, so a third
// curve gets the table's third entry even if the first two were coloured by hand.
void Graph2D::addCurve(const std::shared_ptr<CurveData>& data, GraphCurveAttributes attributes)
{
    if (attributes.autoColor)
    {
        attributes.lineColor = getCurveColor(curves_.size());
        attributes.autoColor = false;
    }
    curves_.push_back({data, attributes});
    Refresh();
}

void Graph2D::onPaint(wxPaintEvent&)
{
    PaintDcHolder holder;
    preparePaintDc(*this, buffer_, holder);
    render(holder.dc());
}

// Paints from back to front: fills, selections, grid lines, labels, curve lines, corner texts. All
// fills come before the first line, so one curve's area does not hide another's stroke.
void Graph2D::render(wxDC& dc)
{
    const wxFont font = GetFont();
    // Has to precede the measuring below, which asks this same device context and so depends on
    // the font selected into it.
    dc.SetFont(font);
    const wxColour labelColour = getSysColor(wxSYS_COLOUR_WINDOWTEXT);
    dc.SetTextForeground(labelColour);

    textExtents_.forFont(font);
    const auto measure = [&dc](const std::wstring& text) { return dc.GetTextExtent(text); };
    const auto textExtent = [&](const std::wstring& text) { return textExtents_.extent(text, measure); };
    const int charHeight = textExtents_.charHeight([&dc] { return dc.GetCharHeight(); });
    computeGraphScene(scene_, attributes_, curves_, GetClientSize(), GraphTextMetrics{textExtent, charHeight}, applied_, drag_);

    clearArea(dc, scene_.client, GetBackgroundColour());
    drawFilledRectangle(dc, scene_.plotFrame, attributes_.backgroundColor, attributes_.frameColor, dipToPixels(1));
    if (!scene_.rangesUsable)
        return;

    for (size_t i = 0; i < curves_.size(); ++i)
    {
        const GraphCurveAttributes& curve = curves_[i].attributes;
        const std::vector<wxPoint>& screen = scene_.curves[i].screen;
        // The polygon includes the base points and the cut edges, so it stays within the plot
        // without clipping. Fewer than three points enclose no area. By the odd-even rule, parts
        // that a self-crossing outline encloses twice stay empty.
        if (curve.fillMode != CurveFillMode::none && screen.size() >= 3)
        {
            dc.SetPen(wxPen(curve.fillColor, 1));
            dc.SetBrush(wxBrush(curve.fillColor));
            dc.DrawPolygon(static_cast<int>(screen.size()), screen.data(), 0, 0, wxODDEVEN_RULE);
        }
    }
    for (const wxRect& rect : scene_.selections)
        drawFilledRectangle(dc, rect, getSelectionFillColor(isDarkAppearance()), selectionFrameColour, dipToPixels(1));
    for (const wxRect& rect : scene_.gridLines)
        clearArea(dc, rect, attributes_.frameColor);
    for (const GraphScene::Text& label : scene_.labels)
        drawText(dc, label.text, label.position);

    {
        // The points lie within the plot, but a stroke of several pixels along its edge would
        // spill over the frame. The block ends the clipping before the corner texts.
        wxDCClipper clip(dc, scene_.plot);
        for (size_t i = 0; i < curves_.size(); ++i)
        {
            const std::vector<wxPoint>& screen = scene_.curves[i].screen;
            const std::vector<unsigned char>& markers = scene_.curves[i].markers;
            dc.SetPen(wxPen(curves_[i].attributes.lineColor, curves_[i].attributes.lineWidth));
            // Draws one connected run per turn, up to and including the next marked point. Markers
            // 0, 0, 1, 0, 1 give a line through points 0 to 2 and another through 3 and 4.
            for (size_t start = 0; start < screen.size();)
            {
                size_t end = start;
                while (end + 1 < screen.size() && !markers[end])
                    ++end;
                if (end > start)
                    dc.DrawLines(static_cast<int>(end - start + 1), &screen[start]);
                // Line drawing may leave out the final pixel on some platforms, and a run of a
                // single point has no line at all; the dot covers both cases.
                dc.DrawPoint(screen[end]);
                start = end + 1;
                while (start < screen.size() && markers[start])
                    ++start; // a marked point after a marked end draws nothing
            }
        }
    }

    for (const GraphScene::Text& text : scene_.cornerTexts)
    {
        dc.SetTextForeground(text.colour);
        drawText(dc, text.text, text.position);
    }
    dc.SetTextForeground(labelColour);
}

void Graph2D::onLeftDown(wxMouseEvent& event)
{
    // Ends a drag whose button release never arrived, so that the mouse is not captured twice.
    dropDrag();
    drag_ = GraphDrag{event.GetPosition(), event.GetPosition()};
    CaptureMouse();
    // Holding Ctrl adds to the selections already there. Otherwise the press alone removes them,
    // without an event to tell of it.
    if (!event.ControlDown())
        applied_.clear();
    Refresh();
}

void Graph2D::onMotion(wxMouseEvent& event)
{
    if (drag_)
    {
        // Only the position is noted; the next paint turns it into values.
        drag_->current = event.GetPosition();
        Refresh();
    }
}

void Graph2D::onLeftUp(wxMouseEvent&)
{
    // A click without movement selects nothing. dragSelection is also empty if no paint has run
    // since the press or the ranges were unusable. The position of the release itself is not read.
    if (drag_ && drag_->current != drag_->start && scene_.dragSelection)
    {
        GraphSelectEvent selectEvent(*scene_.dragSelection);
        // The handlers run to completion here, before the selection joins the applied ones;
        // appliedSelections() does not contain it yet while they run.
        GetEventHandler()->ProcessEvent(selectEvent);
        applied_.push_back(*scene_.dragSelection);
    }
    dropDrag();
    Refresh();
}

// The drag is abandoned without an event. The selections applied earlier stay.
void Graph2D::onCaptureLost(wxMouseCaptureLostEvent&)
{
    dropDrag();
    Refresh();
}

void Graph2D::dropDrag()
{
    // Releasing a capture the window no longer holds is an error in wxWidgets, as after a capture
    // loss. Without a drag this method does nothing, so callers need not check.
    if (drag_ && HasCapture())
        ReleaseMouse();
    drag_.reset();
}
}
