// The display scale that pixel sizes are taken at: the screen's DPI divided by 96. Until the widget
// library measures the screen and sets it, the factor is 1.0. Any thread may read it; nothing fails.
//
//   factor 1.5:  dipToPixels(115) => 172 (172.4 rounded)      getDpiScalePercent() => 150
//   factor 1.25: dipToPixels(42)  => 52                         getDpiScalePercent() => 125
//   intDivRound(5, 2) => 3      intDivRound(-5, 2) => -3      intDivRound(5, -2) => -3
#pragma once

namespace kiv
{
// Rounded to the nearest integer, halves away from zero, for every combination of signs (b != 0).
constexpr int intDivRound(int a, int b)
{
    const int q = a / b;
    const int r = a % b;
    // |2r| >= |b| means the remainder reaches half the divisor: step away from zero.
    const long long twiceR = 2LL * (r < 0 ? -r : r);
    const long long absB = b < 0 ? -static_cast<long long>(b) : b;
    if (twiceR >= absB)
        return (a < 0) == (b < 0) ? q + 1 : q - 1;
    return q;
}

double getDpiScaleFactor();
void setDpiScaleFactor(double factor);

// The size times the factor, minus 0.1, rounded to the nearest integer.
int dipToPixels(double dip);

int getDpiScalePercent();
}
