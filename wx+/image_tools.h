// Composition of pictures in memory: copying blocks, joining, overlaying, canvases, alpha-weighted
// resampling, fitting into a box, rectangles, alpha channels, text drawn into an image, grey and
// brightness changes. Images passed to the composing functions carry an alpha plane (the image buffer
// gives every image one); results always have one. Nothing throws: degenerate input gives the empty
// or the unchanged image. Only renderTextToImage needs the GUI thread and a display.
//
//   fitImage(300x200, 100, 100)         => 100x67          fitImage(img, -1, -1) => img itself
//   resizeCanvas(5 wide, 2 wide, centre) => source columns 2 and 3
//   resizeImage(img, 0, 5)              => empty image
#pragma once

#include "kiv/status_notifier_item.h"
#include "wx+/color_tools.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

namespace kiv
{
enum class ImageJoinDirection
{
    horizontal = 0,
    vertical = 1,
};

enum class ImageJoinAlignment
{
    centre = 0,
    start = 1,
    end = 2,
};

// Replaces the pixels (RGB and alpha) of the block; both rectangles are clipped to their image.
void copyImageBlock(const wxImage& src, wxPoint srcPos, wxImage& trg, wxPoint trgPos, wxSize blockSize);

wxImage joinImages(const wxImage& first, const wxImage& second, ImageJoinDirection dir, ImageJoinAlignment align, int gap);

// alignment: wxALIGN_* flags, applied to both images on a canvas as large as both.
wxImage overlayImage(const wxImage& back, const wxImage& front, int alignment);

wxImage resizeCanvas(const wxImage& img, wxSize newSize, int alignment);

// Alpha-weighted bilinear: fully transparent pixels lend no colour.
wxImage resizeImage(const wxImage& img, int width, int height);

// Never enlarges; a negative maximum is no limit.
wxImage fitImage(const wxImage& img, int maxWidth, int maxHeight);

wxImage createRectangleImage(wxSize size, const wxColour& inner, const wxColour& border, int borderWidth);

// Opaque alpha (the bottom-right pixel 254), mask colour transparent.
void ensureAlphaChannel(wxImage& img);

// All pixels in the text colour, the glyphs in the alpha plane; empty when nothing is drawn.
wxImage renderTextToImage(const wxString& text, const wxFont& font, const wxColour& colour);

// Grey, with the mean brightness of the visible pixels moved to about 160.
wxImage toGreyScale(const wxImage& img);
void adjustBrightness(wxImage& img, int amount);
// A picture drawn for light backgrounds made to read on a dark one: every pixel with less than minRatio
// of contrast to the background is lightened just enough (kiv::enhanceContrast), its hue and
// transparency kept; pixels that already stand out stay as they are.
wxImage liftForDarkBackground(const wxImage& img, const wxColour& background, double minRatio);

int windowUnitsToPixels(int length);

// The picture as a notification area's session bus carries it: ARGB32 in network byte order, opaque
// without alpha; empty for an empty image.
IconPixmap toIconPixmap(const wxImage& image);
}
