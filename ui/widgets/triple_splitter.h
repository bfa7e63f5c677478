// The three file grids side by side: the left grid, the narrow centre grid and the right grid, with a
// sash on each side of the centre. The centre keeps its width, the side panes share the rest; dragging
// either sash shifts the centre block (the offset from the centred position, each side pane keeping a
// minimum width), a double-click on a sash centres it again. The offset is the one setting its owner
// saves. The placement is a pure function of the widths. GUI thread only; nothing fails.
//
//   width 1000, centre 80, sash 10, minimum 50: offset 0 => left sash at 450; +500 => 850; -500 => 50
//   width 199 (below 80 + 2 x 60): 49 whatever the offset
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include <memory>
#include <optional>

namespace mrq
{
struct SplitterMetrics
{
    int width = 0;        // the splitter's client width
    int centerWidth = 0;  // the centre window's width
    int sashSize = 0;
    int minPaneWidth = 0;
    int sashTolerance = 0; // how far beside a sash a press still takes it
};

int getCenterWidth(const SplitterMetrics& m);       // the centre block with both sashes
int getCenterPosXOptimal(const SplitterMetrics& m);  // the left sash when centred
int getCenterPosX(const SplitterMetrics& m, int offset); // the left sash with the offset
bool isOnSash(const SplitterMetrics& m, int offset, int x);

class TripleSplitter : public wxWindow
{
public:
    TripleSplitter(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0);
    ~TripleSplitter() override;

    void setupWindows(wxWindow* left, wxWindow* center, wxWindow* right);
    int getSashOffset() const { return centerOffset_; }
    void setSashOffset(int offset);
    void updateWindowSizes();

private:
    class SashMove;

    SplitterMetrics metrics() const;
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeaveWindow(wxMouseEvent& event);
    void onLeftDouble(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void drawSash(wxDC& dc, const wxRect& rect);

    std::unique_ptr<SashMove> activeMove_;
    int centerOffset_ = 0;
    const int sashSize_;
    const int minPaneWidth_;
    wxWindow* windowL_ = nullptr;
    wxWindow* windowC_ = nullptr;
    wxWindow* windowR_ = nullptr;
    std::optional<wxBitmap> paintBuffer_;
};
}
