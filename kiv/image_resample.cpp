/*
 * Scales an RGB plane and its alpha plane together by mixing four source pixels into a target
 * pixel. Column and row coefficients are worked out once up front, since they depend on one axis
 * alone; the pixel loop then multiplies them into four weights. Colours are summed weighted by
 * opacity and divided by the summed alpha at the end, which undoes that weighting.
 */
#include "kiv/image_resample.h"

#include <algorithm>
#include <vector>

namespace kiv
{
void resampleBilinearAlpha(const unsigned char* srcRgb, const unsigned char* srcAlpha, int srcWidth, int srcHeight,
                           unsigned char* rgb, unsigned char* alpha, int width, int height)
{
    struct Coeff
    {
        int i1, i2;
        double f, g;
    };
    const auto coefficients = [](int target, int source) {
        std::vector<Coeff> out(static_cast<size_t>(target));
        const double ratio = static_cast<double>(target) / source;
        for (int t = 0; t < target; ++t)
        {
            // The product is taken in long long so that it cannot overflow int; as t < target, i1
            // stays at most source - 1.
            const int i1 = static_cast<int>(static_cast<long long>(source) * t / target);
            // At the last source pixel both indexes coincide, so nothing past the edge is read.
            // Scaling 2 to 4, t = 3 gives i1 = i2 = 1 and f = g = 0.5, which still add up to 1.
            const int i2 = i1 + 1 == source ? i1 : i1 + 1;
            const double f = t / ratio - i1;
            out[static_cast<size_t>(t)] = {i1, i2, f, 1 - f};
        }
        return out;
    };
    const std::vector<Coeff> cols = coefficients(width, srcWidth);
    const std::vector<Coeff> rows = coefficients(height, srcHeight);

    for (int y = 0; y < height; ++y)
    {
        const Coeff& cy = rows[static_cast<size_t>(y)];
        const size_t row1 = static_cast<size_t>(cy.i1) * srcWidth;
        const size_t row2 = static_cast<size_t>(cy.i2) * srcWidth;
        for (int x = 0; x < width; ++x, rgb += 3, ++alpha)
        {
            const Coeff& cx = cols[static_cast<size_t>(x)];
            const size_t p[4] = {row1 + cx.i1, row1 + cx.i2, row2 + cx.i1, row2 + cx.i2};
            const double w[4] = {cx.g * cy.g, cx.f * cy.g, cx.g * cy.f, cx.f * cy.f};
            double a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k)
            {
                const double wa = w[k] * srcAlpha[p[k]];
                const unsigned char* px = srcRgb + 3 * p[k];
                a += wa;
                r += wa * px[0];
                g += wa * px[1];
                b += wa * px[2];
            }
            // Without any opacity there is no colour to recover, and r / a would divide by zero.
            if (a <= 0)
            {
                *alpha = 0;
                rgb[0] = rgb[1] = rgb[2] = 0;
                continue;
            }
            *alpha = static_cast<unsigned char>(std::min(255.0, a + 0.5));
            rgb[0] = static_cast<unsigned char>(std::min(255.0, r / a + 0.5));
            rgb[1] = static_cast<unsigned char>(std::min(255.0, g / a + 0.5));
            rgb[2] = static_cast<unsigned char>(std::min(255.0, b / a + 0.5));
        }
    }
}
}
