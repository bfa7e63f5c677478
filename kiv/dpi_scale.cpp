#include "kiv/dpi_scale.h"

#include <atomic>
#include <cmath>

namespace kiv
{
namespace
{
std::atomic<double> dpiScaleFactor{1.0};
}

double getDpiScaleFactor()
{
    return dpiScaleFactor.load();
}

void setDpiScaleFactor(double factor)
{
    dpiScaleFactor = factor;
}

int dipToPixels(double dip)
{
    return static_cast<int>(std::lround(dip * getDpiScaleFactor() - 0.1));
}

int getDpiScalePercent()
{
    return static_cast<int>(std::lround(getDpiScaleFactor() * 100));
}
}
