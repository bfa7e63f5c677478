// The curves of the progress graphs: a measured amount over elapsed time (kept as at
// most one sample per tenth of a second, 2,500,000 at most, looked up by binary search), the straight
// estimate towards the expected end, a vertical time marker, and the two bars of the comparison panel
// with the line between them; their axis labels are graph_labels.h's. Nothing here fails; the curves
// are fed and drawn on the GUI thread.
//
//   appendSample(1, 5); appendSample(1.05, 7)  => one sample stored, (1.05, 7) the last one
#pragma once

#include "kiv/ring_buffer.h"
#include "ui/widgets/graph_labels.h"
#include "wx+/graph_curves.h"

#include <wx/colour.h>

#include <cstddef>

namespace mrq
{
// The fills of the bytes and items curves (and their legends and bars) and of the estimate areas and
// the bars' remaining part, for the appearance the program shows when they are asked for, or for the
// one named. What remains recedes toward the window's colour: a pale grey above the curves in the
// light theme, a dark one below them in the dark theme (a light grey there outshone what was done).
wxColour curveColorBytes();
wxColour curveColorItems();
wxColour curveColorGrey();
wxColour curveColorBytes(bool dark);
wxColour curveColorItems(bool dark);
wxColour curveColorGrey(bool dark);
// The frame of the comparison panel's bars and the line between them: black, a light grey in the dark
// theme, where black vanished on the pane.
wxColour curveColorFrame();
wxColour curveColorFrame(bool dark);

// The processed amount over the seconds of a run, drawn as steps.
class CurveDataStatistics : public kiv::SparseCurveData
{
public:
    static constexpr size_t maxStoredSamples = 2'500'000;

    CurveDataStatistics() : kiv::SparseCurveData(true) {}

    // A sample older than the last one is ignored; the last one always follows the newest value.
    void appendSample(double x, double y);
    // Keeps the buffer's memory.
    void clear();

    std::pair<double, double> xRange() const override;
    std::optional<kiv::GraphPoint> pointAtOrBefore(double x) const override;
    std::optional<kiv::GraphPoint> pointAtOrAfter(double x) const override;

    size_t storedSampleCount() const { return samples_.size(); }

private:
    kiv::RingBuffer<kiv::GraphPoint> samples_; // oldest first, at least 0.1 s apart
    kiv::GraphPoint lastSample_;
    kiv::LookupHint hint_;
};

// The line from the present amount to the expected total at the expected end; written by its user.
class CurveDataEstimate : public kiv::CurveData
{
public:
    std::pair<double, double> xRange() const override { return {startX, endX}; }
    void samplePoints(double minX, double maxX, wxSize areaSize, std::vector<kiv::GraphPoint>& points) const override;

    double startX = 0;
    double endX = 0;
    double startY = 0;
    double endY = 0;
};

// A vertical line from the value down to zero.
class CurveDataTimeMarker : public kiv::CurveData
{
public:
    std::pair<double, double> xRange() const override { return {x, x}; }
    void samplePoints(double minX, double maxX, wxSize areaSize, std::vector<kiv::GraphPoint>& points) const override;

    double x = 0;
    double y = 0;
};

// A rectangle of the fraction's width, y 1 .. 3 for the upper bar and -1 .. 1 for the lower one: in a
// plot of y 0 .. 2 each fills its half and its outer edge lies beyond the plot.
class CurveDataProgressBar : public kiv::CurveData
{
public:
    explicit CurveDataProgressBar(bool upperHalf) : upperHalf_(upperHalf) {}
    std::pair<double, double> xRange() const override { return {0, 1}; }
    void samplePoints(double minX, double maxX, wxSize areaSize, std::vector<kiv::GraphPoint>& points) const override;

    double fraction = 0;

private:
    const bool upperHalf_;
};

// The line at y = 1 between the two bars.
class CurveDataProgressSeparatorLine : public kiv::CurveData
{
public:
    std::pair<double, double> xRange() const override { return {0, 1}; }
    void samplePoints(double minX, double maxX, wxSize areaSize, std::vector<kiv::GraphPoint>& points) const override;
};
}
