// The pixel-art scaler: enlarges a small picture by a whole factor (2 to 6) so that hard edges stay
// hard while diagonals and one-pixel lines are smoothed. Every source pixel becomes a block of its
// colour whose corners may be blended with a neighbour's colour, chosen from the colours around the
// corner. Pure computation: nothing is shared, the kernels allocate nothing, any number of threads may
// scale different pictures at once. Nothing fails but the allocation (BadAllocWithSize).
//
//   2x2 opaque, factor 2      => 4x4, the four outermost corner pixels at alpha 201
//   1 pixel, factor 3         => 3x3, its corners at alpha 140, the rest opaque
//   width or height <= 0      => empty holder
#pragma once

#include "kiv/image_holder.h"

#include <cstdint>

namespace kiv
{
struct PixelScalerSettings
{
    double sameColourTolerance = 30;
    double centreWeight = 4;
    double strongRatio = 3.6;
    double slopeRatio = 2.4;
};

// rgb: 3 bytes per pixel, alpha: 1 byte per pixel (required), rows top to bottom.
ImageHolder scaleImageByFactor(int width, int height, const unsigned char* rgb, const unsigned char* alpha, int factor);

// Pixels are ARGB (alpha in the top byte). trg holds (srcWidth * factor) x (srcHeight * factor) pixels;
// its end serves as scratch memory during the call. Rows [yFirst, yLast) of the source are scaled;
// yLast is limited to srcHeight. Factor 1 copies; factors outside 1 to 6 do nothing.
void scaleArgb(int factor, const uint32_t* src, uint32_t* trg, int srcWidth, int srcHeight,
               const PixelScalerSettings& settings, int yFirst, int yLast);

double pixelDistance(uint32_t p, uint32_t q);

// Mixes m/n of colour into target, weighted by both alphas.
void blendFraction(uint32_t& target, uint32_t colour, unsigned m, unsigned n);
}
