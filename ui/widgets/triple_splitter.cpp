/*
 * Lays out three child windows around two draggable sashes and paints those sashes. The free
 * functions turn a SplitterMetrics and an offset into positions, and layout, painting and
 * hit-testing all go through getCenterPosX, so they agree on where the sashes are. Mouse events
 * change only centerOffset_ and then call updateWindowSizes, which clamps and moves the children.
 * A SashMove held in activeMove_ marks a running drag; dropping it ends the drag.
 */
#include "ui/widgets/triple_splitter.h"

#include "kiv/dpi_scale.h"
#include "wx+/color_theme.h"
#include "wx+/drawing.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace mrq
{
int getCenterWidth(const SplitterMetrics& m)
{
    return m.centerWidth + 2 * m.sashSize;
}

int getCenterPosXOptimal(const SplitterMetrics& m)
{
    return static_cast<int>((m.width - 2 * m.sashSize - m.centerWidth) * 0.5);
}

int getCenterPosX(const SplitterMetrics& m, int offset)
{
    // At this threshold both limits below meet: with centre 80, sash 10 and minimum 50, width 200
    // allows only 50. Any narrower and they would cross, so the offset is ignored.
    if (m.width < m.centerWidth + 2 * (m.minPaneWidth + m.sashSize))
        return getCenterPosXOptimal(m);
    return std::max(m.minPaneWidth, std::min(m.width - m.minPaneWidth - m.centerWidth - 2 * m.sashSize, getCenterPosXOptimal(m) + offset));
}

bool isOnSash(const SplitterMetrics& m, int offset, int x)
{
    const int leftSash = getCenterPosX(m, offset);
    const int rightSash = leftSash + m.sashSize + m.centerWidth;
    // Half-open range: a sash at 450, size 10, tolerance 5, takes x from 445 to 464.
    const auto near = [&](int sash) { return sash - m.sashTolerance <= x && x < sash + m.sashSize + m.sashTolerance; };
    return near(leftSash) || near(rightSash);
}

// A drag in progress: the resize cursor and the mouse captured for as long as it lives.
class TripleSplitter::SashMove
{
public:
    SashMove(TripleSplitter& splitter, int mousePosX, int centerOffset) :
        splitter_(splitter), mousePosX_(mousePosX), centerOffset_(centerOffset)
    {
        splitter_.SetCursor(wxCURSOR_SIZEWE);
        splitter_.CaptureMouse();
    }
    ~SashMove()
    {
        splitter_.SetCursor(*wxSTANDARD_CURSOR);
        // After a lost capture the window no longer holds the mouse, and releasing it then would
        // trip a wxWidgets assertion.
        if (splitter_.HasCapture())
            splitter_.ReleaseMouse();
    }
    int getMousePosXStart() const { return mousePosX_; }
    int getCenterOffsetStart() const { return centerOffset_; }

private:
    TripleSplitter& splitter_;
    const int mousePosX_;
    const int centerOffset_;
};

TripleSplitter::TripleSplitter(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) :
    wxWindow(parent, id, pos, size, style, "panel"), sashSize_(kiv::dipToPixels(10)), minPaneWidth_(kiv::dipToPixels(50))
{
    // Leaves all drawing to onPaint, with no separate background erase that could flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TripleSplitter::onPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        updateWindowSizes();
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &TripleSplitter::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TripleSplitter::onLeftUp, this);
    Bind(wxEVT_MOTION, &TripleSplitter::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &TripleSplitter::onLeaveWindow, this);
    Bind(wxEVT_LEFT_DCLICK, &TripleSplitter::onLeftDouble, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TripleSplitter::onCaptureLost, this);
}

TripleSplitter::~TripleSplitter()
{
    // SashMove's destructor calls into this window, so a drag must end while the window still
    // exists.
    activeMove_.reset();
}

SplitterMetrics TripleSplitter::metrics() const
{
    // The centre width is read from the window itself, so the centre window needs its width before
    // setupWindows lays it out.
    return {GetClientSize().x, windowC_ ? windowC_->GetSize().x : 0, sashSize_, minPaneWidth_, kiv::dipToPixels(5)};
}

void TripleSplitter::setupWindows(wxWindow* left, wxWindow* center, wxWindow* right)
{
    windowL_ = left;
    windowC_ = center;
    windowR_ = right;
    updateWindowSizes();
}

void TripleSplitter::setSashOffset(int offset)
{
    // Stored unclamped; only the placement is limited. With centre 80, sash 10 and minimum 50,
    // offset 500 shows as 400 at width 1000 and in full at width 1200.
    centerOffset_ = offset;
    updateWindowSizes();
}

void TripleSplitter::updateWindowSizes()
{
    if (!windowL_ || !windowC_ || !windowR_)
        return;
    const SplitterMetrics m = metrics();
    const int leftSash = getCenterPosX(m, centerOffset_);
    // At width 1000, centre 80, sash 10 and offset 0, the left pane gets 0 to 450, the centre
    // starts at 460 and the right pane at 550, 450 wide.
    const int blockWidth = getCenterWidth(m);
    const int height = GetClientSize().y;
    // Narrower than the centre block, the side panes shrink to nothing rather than to a negative width.
    windowL_->SetSize(0, 0, std::max(0, leftSash), height);
    windowC_->SetSize(leftSash + sashSize_, 0, m.centerWidth, height);
    windowR_->SetSize(leftSash + blockWidth, 0, std::max(0, m.width - leftSash - blockWidth), height);
    Refresh();
}

void TripleSplitter::drawSash(wxDC& dc, const wxRect& rect)
{
    kiv::clearArea(dc, rect, kiv::getSysColor(wxSYS_COLOUR_BTNSHADOW));
    const int line = kiv::dipToPixels(1);
    kiv::clearArea(dc, wxRect(rect.x + line, rect.y, rect.width - 2 * line, rect.height), kiv::getSysColor(wxSYS_COLOUR_BTNFACE));
}

void TripleSplitter::onPaint(wxPaintEvent&)
{
    kiv::PaintDcHolder holder;
    kiv::preparePaintDc(*this, paintBuffer_, holder);
    const SplitterMetrics m = metrics();
    const int leftSash = getCenterPosX(m, centerOffset_);
    const int height = GetClientSize().y;
    drawSash(holder.dc(), wxRect(leftSash, 0, sashSize_, height));
    drawSash(holder.dc(), wxRect(leftSash + getCenterWidth(m) - sashSize_, 0, sashSize_, height));
}

void TripleSplitter::onLeftDown(wxMouseEvent& event)
{
    // Dropped before a new one is made: plain assignment would build the new move first, and the
    // old one's destructor would then release the new capture.
    activeMove_.reset();
    const int x = event.GetPosition().x;
    if (isOnSash(metrics(), centerOffset_, x))
        activeMove_ = std::make_unique<SashMove>(*this, x, centerOffset_);
    event.Skip();
}

void TripleSplitter::onLeftUp(wxMouseEvent& event)
{
    activeMove_.reset();
    event.Skip();
}

void TripleSplitter::onMotion(wxMouseEvent& event)
{
    const int x = event.GetPosition().x;
    if (activeMove_)
    {
        const SplitterMetrics m = metrics();
        // Measured from the start of the drag, not from the last event, so clamped steps don't add
        // up to a drift between mouse and sash.
        const int wanted = activeMove_->getCenterOffsetStart() + (x - activeMove_->getMousePosXStart());
        // Kept to what can be shown, so that dragging beyond a limit and back responds at once.
        centerOffset_ = getCenterPosX(m, wanted) - getCenterPosXOptimal(m);
        updateWindowSizes();
        // Paints at once, so the sashes keep up with the mouse.
        Update();
    }
    else
        SetCursor(isOnSash(metrics(), centerOffset_, x) ? wxCursor(wxCURSOR_SIZEWE) : *wxSTANDARD_CURSOR);
    event.Skip();
}

void TripleSplitter::onLeaveWindow(wxMouseEvent& event)
{
    // During a drag the captured mouse may leave the window, and the resize cursor has to stay.
    if (!activeMove_)
        SetCursor(*wxSTANDARD_CURSOR);
    event.Skip();
}

void TripleSplitter::onLeftDouble(wxMouseEvent& event)
{
    if (isOnSash(metrics(), centerOffset_, event.GetPosition().x))
    {
        centerOffset_ = 0;
        updateWindowSizes();
    }
    event.Skip();
}

void TripleSplitter::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // wxWidgets requires a window that captures the mouse to handle this event. The drag ends at
    // the offset reached so far.
    activeMove_.reset();
    updateWindowSizes();
}
}
