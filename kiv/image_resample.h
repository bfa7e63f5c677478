// Alpha-weighted bilinear resampling of an RGB plane with its separate alpha plane: colours are
// averaged by their opacity, so fully transparent pixels lend no colour. The source coordinate of a
// target column is x * srcWidth / width (no half-pixel offset). Pure computation; nothing fails.
//
//   opaque red | transparent green, 2x1 -> 4x1  => never a greenish pixel
//   same size                                   => every visible pixel kept, transparent ones black
#pragma once

namespace kiv
{
// Sizes at least 1; the target planes hold width x height pixels and are fully written.
void resampleBilinearAlpha(const unsigned char* srcRgb, const unsigned char* srcAlpha, int srcWidth, int srcHeight,
                           unsigned char* rgb, unsigned char* alpha, int width, int height);
}
