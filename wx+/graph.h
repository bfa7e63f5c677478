// Graph2D: a panel plotting curves over one x range: a framed plot area, labels with grid lines on a
// chosen side of each axis, texts in the corners, fills under curves, and a rubber-band selection with
// the left mouse button, reported by a GraphSelectEvent to the graph's own handlers (it does not reach
// the parent). What a paint draws is decided by computeGraphScene, a plain function over the
// attributes, the curves and a text measurer, so that it can be checked without a display; its work
// lists are reused, so a paint allocates nothing per point once they have grown. Nothing throws beyond
// the curve layer's contract checks. GUI thread only.
//
//   no curves and no fixed x range      => background and the framed, empty plot area only
//   a y value of infinity or NaN         => the same: the y range has no finite extent
//   11th curve with automatic colour     => the colour of the first
#pragma once

#include "kiv/function_ref.h"
#include "wx+/graph_curves.h"
#include "wx+/graph_text_extents.h"

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/panel.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiv
{
enum class XLabelPosition
{
    none = 0,
    top = 1,
    bottom = 2,
};

enum class YLabelPosition
{
    none = 0,
    left = 1,
    right = 2,
};

enum class GraphCorner
{
    topLeft = 0,
    topRight = 1,
    bottomLeft = 2,
    bottomRight = 3,
};

enum class GraphSelectionMode
{
    none = 0,
    rectangle = 1,
    xRange = 2,
    yRange = 3,
};

enum class CurveFillMode
{
    none = 0,
    curveArea = 1,
    polygon = 2,
};

struct GraphSelection
{
    GraphPoint from;
    GraphPoint to;
};

// Index modulo 10 into the table of automatic curve colours.
wxColour getCurveColor(size_t index);
// A fill under a curve that the graph's texts keep reading on (4.5:1): a pale blue in the light theme,
// a deep one in the dark theme. The selection drawn with the mouse fills its box alike.
wxColour getCurveFillColor(bool dark);
wxColour getCurveFillColor(); // for the theme shown
wxColour getSelectionFillColor(bool dark);

class GraphSelectEvent : public wxEvent
{
public:
    explicit GraphSelectEvent(const GraphSelection& selection);
    wxEvent* Clone() const override { return new GraphSelectEvent(*this); }
    const GraphSelection& getSelection() const { return selection_; }

private:
    GraphSelection selection_;
};

wxDECLARE_EVENT(EVENT_GRAPH_SELECTION, GraphSelectEvent);

struct GraphMainAttributes
{
    GraphMainAttributes();

    // A negative size keeps the current one, a null formatter the current formatter.
    GraphMainAttributes& setXLabels(XLabelPosition position, int heightPx = -1, std::shared_ptr<LabelFormatter> formatter = nullptr);
    GraphMainAttributes& setYLabels(YLabelPosition position, int widthPx = -1, std::shared_ptr<LabelFormatter> formatter = nullptr);
    GraphMainAttributes& setCornerText(const std::wstring& text, GraphCorner corner);
    // The frame colour follows: the background moved to a contrast of 4.
    GraphMainAttributes& setBaseColors(const wxColour& text, const wxColour& background);
    GraphMainAttributes& setSelectionMode(GraphSelectionMode mode);

    std::optional<double> minX, maxX, minY, maxY;
    XLabelPosition xLabelPosition = XLabelPosition::bottom;
    std::optional<int> xLabelHeight;
    std::shared_ptr<LabelFormatter> xLabelFormatter;
    YLabelPosition yLabelPosition = YLabelPosition::left;
    std::optional<int> yLabelWidth;
    std::shared_ptr<LabelFormatter> yLabelFormatter;
    std::map<GraphCorner, std::wstring> cornerTexts;
    wxColour textColor, backgroundColor, frameColor;
    GraphSelectionMode selectionMode = GraphSelectionMode::rectangle;
};

struct GraphCurveAttributes
{
    GraphCurveAttributes();

    GraphCurveAttributes& setColor(const wxColour& color);
    GraphCurveAttributes& fillUnderCurve(const wxColour& color);
    GraphCurveAttributes& fillAsPolygon(const wxColour& color);
    GraphCurveAttributes& setLineWidth(int widthPx);

    bool autoColor = true;
    wxColour lineColor;
    CurveFillMode fillMode = CurveFillMode::none;
    wxColour fillColor;
    int lineWidth;
};

struct GraphCurve
{
    std::shared_ptr<CurveData> data;
    GraphCurveAttributes attributes;
};

// What the scene needs to know of the DC's font.
struct GraphTextMetrics
{
    FunctionRef<wxSize(const std::wstring&)> textExtent;
    int charHeight;
};

// A drag in window pixels.
struct GraphDrag
{
    wxPoint start;
    wxPoint current;
};

// One paint, in window pixels: drawn in member order. Stages that a range without extent leaves out
// are empty; the work lists keep their capacity from one computation to the next.
struct GraphScene
{
    struct CurveLayer
    {
        std::vector<GraphPoint> points; // sampled and cut, value coordinates
        std::vector<unsigned char> markers;
        std::vector<wxPoint> screen;
    };
    struct Text
    {
        std::wstring text;
        wxPoint position; // top left
        wxColour colour;
    };

    wxRect client;
    wxRect plotFrame; // framed area, the plot inside its 1 DIP frame
    wxRect plot;
    bool rangesUsable = false; // false: nothing but background and frame
    std::vector<CurveLayer> curves;
    std::vector<wxRect> selections; // the applied ones, then the active drag's
    std::optional<GraphSelection> dragSelection;
    std::vector<wxRect> gridLines;
    std::vector<Text> labels;
    std::vector<Text> cornerTexts; // each text twice: the background-coloured shadow first
};

void computeGraphScene(GraphScene& scene, const GraphMainAttributes& attributes, const std::vector<GraphCurve>& curves, wxSize clientSize,
                       const GraphTextMetrics& metrics, const std::vector<GraphSelection>& appliedSelections,
                       const std::optional<GraphDrag>& drag);

class Graph2D : public wxPanel
{
public:
    using MainAttributes = GraphMainAttributes;
    using CurveAttributes = GraphCurveAttributes;
    using ActiveDrag = GraphDrag;

    Graph2D(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            long style = wxTAB_TRAVERSAL | wxNO_BORDER, const wxString& name = "panel");
    ~Graph2D() override;

    void setAttributes(const GraphMainAttributes& attributes);
    GraphMainAttributes getAttributes() const { return attributes_; }
    void addCurve(const std::shared_ptr<CurveData>& data, GraphCurveAttributes attributes = GraphCurveAttributes());

    const std::vector<GraphCurve>& curves() const { return curves_; }
    const std::vector<GraphSelection>& appliedSelections() const { return applied_; }
    // The last paint's scene.
    const GraphScene& lastScene() const { return scene_; }

private:
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void dropDrag();
    void render(wxDC& dc);

    std::vector<GraphSelection> applied_;
    std::optional<GraphDrag> drag_;
    GraphMainAttributes attributes_;
    std::vector<GraphCurve> curves_;
    std::optional<wxBitmap> buffer_;
    GraphScene scene_;
    GraphTextExtents textExtents_;
};
}
