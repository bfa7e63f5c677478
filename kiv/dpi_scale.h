// The display scale that pixel sizes are taken at: the screen's DPI divided by 96. Until the widget
// library measures the screen and sets it, the factor is 1.0. Any thread may read it; nothing fails.
//
//   factor 1.5:  dipToPixels(115) => 172 (172.4 rounded)      getDpiScalePercent() => 150
//   factor 1.25: dipToPixels(42)  => 52                         getDpiScalePercent() => 125
#pragma once

namespace kiv
{
double getDpiScaleFactor();
void setDpiScaleFactor(double factor);

// The size times the factor, minus 0.1, rounded to the nearest integer.
int dipToPixels(double dip);

int getDpiScalePercent();
}
