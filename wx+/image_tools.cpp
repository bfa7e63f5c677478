/*
 * Builds, combines and recolours wxImage pictures by working directly on their RGB and alpha
 * bytes. Joining, overlaying and changing the canvas start from a fully transparent canvas and
 * place their sources through one clipped block copy, so parts that fall outside are cut off
 * rather than written. Resizing goes through a bilinear resampler that takes alpha into account,
 * and text is drawn into a bitmap whose brightness is turned into alpha. Most functions return a
 * new image or the unchanged input; those that take a non-const image write into it. Impossible
 * sizes give an empty image instead of an error.
 */
#include "wx+/image_tools.h"

#include "kiv/dpi_scale.h"
#include "kiv/image_resample.h"
#include "wx+/color_tools.h"

#include <wx/app.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace kiv
{
namespace
{
// Transparent black: every RGB and alpha byte 0.
wxImage makeCanvas(int width, int height)
{
    if (width <= 0 || height <= 0)
        return wxImage();
    wxImage img(width, height, true /*clear*/);
    // SetAlpha() without data only allocates the alpha plane and leaves its bytes undefined, so it
    // is cleared separately.
    img.SetAlpha();
    std::memset(img.GetAlpha(), 0, static_cast<size_t>(width) * height);
    return img;
}

// The free space is negative when the image is larger than its canvas, and the offset then cuts
// from the front. Centred, -5 gives -3: three pixels are lost in front and two behind. With
// neither flag set the image stays at 0.
int alignedOffset(int freeSpace, int alignment, int endFlag, int centreFlag)
{
    if (alignment & endFlag)
        return freeSpace;
    if (alignment & centreFlag)
        return freeSpace >= 0 ? freeSpace / 2 : -((-freeSpace + 1) / 2); // towards minus infinity
    return 0;
}

// The callers take the larger of the two extents as the canvas, so the free space is never
// negative here.
int joinOffset(int freeSpace, ImageJoinAlignment align)
{
    switch (align)
    {
        case ImageJoinAlignment::centre: return freeSpace / 2;
        case ImageJoinAlignment::end: return freeSpace;
        default: return 0;
    }
}

bool hasEmptySide(const wxImage& img)
{
    return !img.IsOk() || img.GetWidth() <= 0 || img.GetHeight() <= 0;
}
}

// The block is clipped twice, first to the target and then to the source, and each cut moves the
// start on the other side by the same amount. The caller need not check any bounds. The target's
// pixel data is written in place, so it must not be shared with another wxImage.
void copyImageBlock(const wxImage& src, wxPoint srcPos, wxImage& trg, wxPoint trgPos, wxSize blockSize)
{
    if (hasEmptySide(src) || hasEmptySide(trg))
        return;
    const int tw = trg.GetWidth(), th = trg.GetHeight();
    int x0 = std::clamp(trgPos.x, 0, tw), y0 = std::clamp(trgPos.y, 0, th);
    const int x1 = std::clamp(trgPos.x + blockSize.x, 0, tw), y1 = std::clamp(trgPos.y + blockSize.y, 0, th);
    if (x1 - x0 <= 0 || y1 - y0 <= 0)
        return;

    // A block of 16 columns placed at x = -4 on a target 16 wide keeps target columns 0 to 11, so
    // reading starts at source column 4.
    const int srcX = srcPos.x + (x0 - trgPos.x), srcY = srcPos.y + (y0 - trgPos.y);
    const int sw = src.GetWidth(), sh = src.GetHeight();
    const int sx0 = std::clamp(srcX, 0, sw), sy0 = std::clamp(srcY, 0, sh);
    const int sx1 = std::clamp(srcX + (x1 - x0), 0, sw), sy1 = std::clamp(srcY + (y1 - y0), 0, sh);
    if (sx1 - sx0 <= 0 || sy1 - sy0 <= 0)
        return;
    // When the source position is negative, the columns missing there are skipped in the target
    // too: a start of -2 with 10 columns copies 8 of them, beginning 2 further right.
    x0 += sx0 - srcX;
    y0 += sy0 - srcY;

    const int rows = sy1 - sy0, cols = sx1 - sx0;
    const unsigned char* srcRgb = src.GetData();
    unsigned char* trgRgb = trg.GetData();
    for (int r = 0; r < rows; ++r)
        std::memcpy(trgRgb + 3 * ((static_cast<size_t>(y0) + r) * tw + x0), srcRgb + 3 * ((static_cast<size_t>(sy0) + r) * sw + sx0), 3 * static_cast<size_t>(cols));
    const unsigned char* srcAlpha = src.GetAlpha();
    unsigned char* trgAlpha = trg.GetAlpha();
    // The alpha plane is copied only when both images have one; otherwise the target keeps the
    // alpha it had.
    if (srcAlpha && trgAlpha)
        for (int r = 0; r < rows; ++r)
            std::memcpy(trgAlpha + (static_cast<size_t>(y0) + r) * tw + x0, srcAlpha + (static_cast<size_t>(sy0) + r) * sw + sx0, static_cast<size_t>(cols));
}

wxImage joinImages(const wxImage& first, const wxImage& second, ImageJoinDirection dir, ImageJoinAlignment align, int gap)
{
    // A negative gap counts as 0. An empty image takes up no room itself, but the gap beside it
    // stays. A 16x16 picture joined to a 40x13 label with gap 5, centred, gives 61x16 with the
    // label at x = 21, y = 1.
    gap = std::max(gap, 0);
    const int w1 = first.IsOk() ? first.GetWidth() : 0, h1 = first.IsOk() ? first.GetHeight() : 0;
    const int w2 = second.IsOk() ? second.GetWidth() : 0, h2 = second.IsOk() ? second.GetHeight() : 0;
    if (dir == ImageJoinDirection::horizontal)
    {
        const int height = std::max(h1, h2);
        wxImage out = makeCanvas(w1 + gap + w2, height);
        copyImageBlock(first, {0, 0}, out, {0, joinOffset(height - h1, align)}, {w1, h1});
        copyImageBlock(second, {0, 0}, out, {w1 + gap, joinOffset(height - h2, align)}, {w2, h2});
        return out;
    }
    const int width = std::max(w1, w2);
    wxImage out = makeCanvas(width, h1 + gap + h2);
    copyImageBlock(first, {0, 0}, out, {joinOffset(width - w1, align), 0}, {w1, h1});
    copyImageBlock(second, {0, 0}, out, {joinOffset(width - w2, align), h1 + gap}, {w2, h2});
    return out;
}

wxImage overlayImage(const wxImage& back, const wxImage& front, int alignment)
{
    if (!front.IsOk())
        return back;
    // The canvas covers the larger extent of both images in each direction, so neither is cut and
    // both offsets are at least 0. The blending loop relies on this, as it writes without
    // clipping.
    const int width = std::max(back.GetWidth(), front.GetWidth());
    const int height = std::max(back.GetHeight(), front.GetHeight());
    wxImage out = makeCanvas(width, height);
    if (!out.IsOk())
        return out;
    const auto position = [&](const wxImage& img) {
        return wxPoint(alignedOffset(width - img.GetWidth(), alignment, wxALIGN_RIGHT, wxALIGN_CENTER_HORIZONTAL),
                       alignedOffset(height - img.GetHeight(), alignment, wxALIGN_BOTTOM, wxALIGN_CENTER_VERTICAL));
    };
    if (back.IsOk())
        copyImageBlock(back, {0, 0}, out, position(back), back.GetSize());

    const wxPoint pos = position(front);
    const int fw = front.GetWidth();
    const unsigned char* frontRgb = front.GetData();
    const unsigned char* frontAlpha = front.GetAlpha();
    unsigned char* rgb = out.GetData();
    unsigned char* alpha = out.GetAlpha();
    for (int y = 0; y < front.GetHeight(); ++y)
        for (int x = 0; x < fw; ++x)
        {
            const size_t fi = static_cast<size_t>(y) * fw + x;
            const size_t ci = static_cast<size_t>(pos.y + y) * width + pos.x + x;
            const int a = frontAlpha ? frontAlpha[fi] : 255;
            if (a == 0)
                continue;
            const int b = alpha[ci];
            // d is the part of the back that still shows through the front. Front alpha 128 over
            // an opaque back gives d = 127; a front value of 200 over 100 then becomes (200 * 128
            // + 100 * 127) / 255, which is 150. Over a transparent pixel d is 0 and the front
            // colour is taken as it is.
            const int d = ((255 - a) * b + 127) / 255; // a remainder of 128 or more rounds up
            for (int c = 0; c < 3; ++c)
            {
                const int cf = frontRgb[3 * fi + c];
                const int cb = rgb[3 * ci + c];
                rgb[3 * ci + c] = static_cast<unsigned char>(d == 0 ? cf : intDivRound(cf * a + cb * d, a + d));
            }
            // d is at most 255 - a, so the sum stays within a byte.
            alpha[ci] = static_cast<unsigned char>(std::min(a + d, 255));
        }
    return out;
}

// Pixels are moved, never scaled: a larger canvas adds transparent space and a smaller one crops
// according to the alignment.
wxImage resizeCanvas(const wxImage& img, wxSize newSize, int alignment)
{
    if (img.GetSize() == newSize)
        return img;
    wxImage out = makeCanvas(newSize.x, newSize.y);
    const wxPoint pos(alignedOffset(newSize.x - img.GetWidth(), alignment, wxALIGN_RIGHT, wxALIGN_CENTER_HORIZONTAL),
                      alignedOffset(newSize.y - img.GetHeight(), alignment, wxALIGN_BOTTOM, wxALIGN_CENTER_VERTICAL));
    copyImageBlock(img, {0, 0}, out, pos, img.GetSize());
    return out;
}

// The proportions are not kept; the caller works out a matching width and height, as fitImage
// does.
wxImage resizeImage(const wxImage& img, int width, int height)
{
    if (width <= 0 || height <= 0 || hasEmptySide(img))
        return wxImage();
    const int sw = img.GetWidth(), sh = img.GetHeight();

    wxImage out(width, height, false);
    out.SetAlpha();
    if (img.HasAlpha())
        resampleBilinearAlpha(img.GetData(), img.GetAlpha(), sw, sh, out.GetData(), out.GetAlpha(), width, height);
    else // callers pass images with alpha; without, every pixel counts as opaque
    {
        const std::vector<unsigned char> opaque(static_cast<size_t>(sw) * sh, 255);
        resampleBilinearAlpha(img.GetData(), opaque.data(), sw, sh, out.GetData(), out.GetAlpha(), width, height);
    }
    return out;
}

wxImage fitImage(const wxImage& img, int maxWidth, int maxHeight)
{
    if (hasEmptySide(img))
        return img;
    const int iw = img.GetWidth(), ih = img.GetHeight();
    // The limits only shrink and a negative one is ignored. Both steps compute from the original
    // sides, so the rounding of the first does not carry over into the second: 32x16 within 20x8
    // becomes 20x10, then 16x8.
    int w = iw, h = ih;
    if (maxWidth >= 0 && maxWidth < w)
    {
        h = intDivRound(maxWidth * ih, iw);
        w = maxWidth;
    }
    if (maxHeight >= 0 && maxHeight < h)
    {
        w = intDivRound(maxHeight * iw, ih);
        h = maxHeight;
    }
    if (w == iw && h == ih)
        return img;
    return resizeImage(img, w, h);
}

wxImage createRectangleImage(wxSize size, const wxColour& inner, const wxColour& border, int borderWidth)
{
    if (size.x <= 0 || size.y <= 0)
        return wxImage();
    wxImage img(size.x, size.y, false);
    img.SetRGB(wxRect(size), border.Red(), border.Green(), border.Blue());
    ensureAlphaChannel(img);
    // The whole area already has the border colour, so a border that leaves no inner area gives a
    // plain rectangle in that colour. A 10x8 size with border 1 gets an inner area of 8x6.
    if (size.x - 2 * borderWidth > 0 && size.y - 2 * borderWidth > 0 && inner != border)
        img.SetRGB(wxRect(borderWidth, borderWidth, size.x - 2 * borderWidth, size.y - 2 * borderWidth),
                   inner.Red(), inner.Green(), inner.Blue());
    return img;
}

void ensureAlphaChannel(wxImage& img)
{
    if (hasEmptySide(img) || img.HasAlpha())
        return;
    const bool masked = img.HasMask();
    const unsigned char mr = img.GetMaskRed(), mg = img.GetMaskGreen(), mb = img.GetMaskBlue();

    const size_t pixels = static_cast<size_t>(img.GetWidth()) * img.GetHeight();
    img.SetAlpha();
    unsigned char* alpha = img.GetAlpha();
    std::memset(alpha, 255, pixels);
    // One pixel short of opaque: the image never counts as fully opaque to code that would drop the
    // alpha plane of such an image.
    alpha[pixels - 1] = 254;
    if (masked)
    {
        // Transparency is moved from the mask colour into the alpha plane and the mask is switched
        // off, so that it is held in one place only. This runs after the last pixel was set to
        // 254, so a masked last pixel still ends at 0.
        img.SetMask(false);
        const unsigned char* rgb = img.GetData();
        for (size_t i = 0; i < pixels; ++i)
            if (rgb[3 * i] == mr && rgb[3 * i + 1] == mg && rgb[3 * i + 2] == mb)
                alpha[i] = 0;
    }
}

wxImage renderTextToImage(const wxString& text, const wxFont& font, const wxColour& colour)
{
    const double scale = getDpiScaleFactor();
    wxMemoryDC dc;
    dc.SetFont(font);
    if (wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft)
        dc.SetLayoutDirection(wxLayout_RightToLeft);

    const wxSize extent = dc.GetMultiLineTextExtent(text);
    if (extent.x < 1 || extent.y < 1)
        return wxImage();

    // The text is drawn in pure black and white, with the background that contrasts more with the
    // wanted colour: light text as white on black, dark text as black on white. The colour itself
    // is filled in at the end.
    const bool onBlack = getContrastRatio(colour, *wxBLACK) > getContrastRatio(colour, *wxWHITE);
    // A quarter of the width, at least 10 pixels, is added for glyphs that reach beyond the
    // measured extent: 100 becomes 125 and 20 becomes 30. The unused columns are trimmed further
    // down.
    const int bmpWidth = static_cast<int>(std::round(scale * ((extent.x + std::max(extent.x / 4, 10)) / scale)));
    const int bmpHeight = static_cast<int>(std::round(scale * (extent.y / scale)));
    wxBitmap bmp(bmpWidth, bmpHeight);
    bmp.SetScaleFactor(scale);
    {
        dc.SelectObject(bmp);
        // The bitmap must be out of the device context before it is converted, and the destructor
        // sees to that at the end of the block, also when drawing throws.
        struct Deselect
        {
            wxMemoryDC& dc;
            ~Deselect() { dc.SelectObject(wxNullBitmap); }
        } deselect{dc};
        const wxColour& back = onBlack ? *wxBLACK : *wxWHITE;
        dc.SetBackground(wxBrush(back));
        dc.Clear();
        dc.SetTextBackground(back);
        dc.SetTextForeground(onBlack ? *wxWHITE : *wxBLACK);
        dc.DrawText(text, 0, 0);
    }

    const wxImage drawn = bmp.ConvertToImage();
    const int w = drawn.GetWidth(), h = drawn.GetHeight();
    const unsigned char* rgb = drawn.GetData();
    std::vector<unsigned char> glyphs(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        // The mean of the three channels, rounded to nearest, becomes the glyph's coverage, which
        // also evens out the colour fringes of subpixel rendering. Black on white is inverted
        // first: a grey of 200 gives (765 - 600 + 1) / 3 = 55.
        const int sum = rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2];
        glyphs[i] = static_cast<unsigned char>(((onBlack ? sum : 765 - sum) + 1) / 3);
    }

    // Only empty columns at the sides are cut, never rows, so the height still follows from the
    // font and the number of lines, whichever letters occur. Text without any visible pixel, such
    // as blanks, gives an empty image.
    int left = w, right = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (glyphs[static_cast<size_t>(y) * w + x] > 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    if (right < 0)
        return wxImage();

    const int outWidth = right - left + 1;
    wxImage out(outWidth, h, false);
    out.SetRGB(wxRect(0, 0, outWidth, h), colour.Red(), colour.Green(), colour.Blue());
    out.SetAlpha();
    unsigned char* alpha = out.GetAlpha();
    for (int y = 0; y < h; ++y)
        std::memcpy(alpha + static_cast<size_t>(y) * outWidth, glyphs.data() + static_cast<size_t>(y) * w + left, static_cast<size_t>(outWidth));
    return out;
}

wxImage toGreyScale(const wxImage& img)
{
    if (!img.IsOk())
        return img;
    wxImage grey = img.ConvertToGreyscale(1.0 / 3, 1.0 / 3, 1.0 / 3);

    // The grey picture is shifted towards a mean brightness of 160, so dark and light pictures end
    // up similar: a mean of 100 adds 60, a mean of 220 takes 60 away. Pixels count by their alpha,
    // so the hidden colour of transparent ones has no influence. A fully transparent picture would
    // divide by zero and gets the mean 0 instead.
    double mean = 0;
    const size_t pixels = static_cast<size_t>(grey.GetWidth()) * grey.GetHeight();
    const unsigned char* rgb = grey.GetData();
    if (pixels > 0)
    {
        if (const unsigned char* alpha = grey.GetAlpha())
        {
            double alphaSum = 0, weighted = 0;
            for (size_t i = 0; i < pixels; ++i)
            {
                alphaSum += alpha[i];
                weighted += static_cast<double>(rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2]) * alpha[i];
            }
            mean = std::abs(3 * alphaSum) < DBL_EPSILON ? 0 : weighted / (3 * alphaSum);
        }
        else
        {
            double sum = 0;
            for (size_t i = 0; i < 3 * pixels; ++i)
                sum += rgb[i];
            mean = sum / (3.0 * pixels);
        }
    }
    adjustBrightness(grey, static_cast<int>(160 - mean));
    return grey;
}

// Values are clamped at 0 and 255, so a large shift flattens the extremes. The bytes are changed
// in place, and copies of a wxImage share them: pass an image with data of its own, as toGreyScale
// does.
void adjustBrightness(wxImage& img, int amount)
{
    if (hasEmptySide(img))
        return;
    unsigned char* rgb = img.GetData();
    const size_t bytes = 3 * static_cast<size_t>(img.GetWidth()) * img.GetHeight();
    for (size_t i = 0; i < bytes; ++i)
        rgb[i] = static_cast<unsigned char>(std::clamp(rgb[i] + amount, 0, 255));
}

wxImage liftForDarkBackground(const wxImage& img, const wxColour& background, double minRatio)
{
    if (hasEmptySide(img))
        return img;
    // Copy() duplicates the pixels. A plain assignment would share them, and the writes below
    // would then change the caller's picture too. Alpha is left as it is.
    wxImage result = img.Copy();
    unsigned char* rgb = result.GetData();
    const size_t pixels = static_cast<size_t>(result.GetWidth()) * result.GetHeight();
    for (size_t i = 0; i < pixels; ++i)
    {
        const wxColour lifted = enhanceContrast(wxColour(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]), background, minRatio);
        rgb[3 * i] = lifted.Red();
        rgb[3 * i + 1] = lifted.Green();
        rgb[3 * i + 2] = lifted.Blue();
    }
    return result;
}

int windowUnitsToPixels(int length)
{
    const double scale = getDpiScaleFactor();
    return static_cast<int>(std::round(getDpiScaleFactor() * (length / scale)));
}

// The bytes are laid out row by row without padding, four to a pixel with alpha first: an opaque
// pixel of 10, 20, 30 becomes 255, 10, 20, 30. An image without an alpha plane counts as opaque,
// and an empty one gives the pixmap as default-constructed.
IconPixmap toIconPixmap(const wxImage& image)
{
    IconPixmap icon;
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return icon;
    icon.width = image.GetWidth();
    icon.height = image.GetHeight();
    const size_t pixels = static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    icon.argb.resize(4 * pixels);
    for (size_t i = 0; i < pixels; ++i)
    {
        icon.argb[4 * i] = alpha ? alpha[i] : 255;
        icon.argb[4 * i + 1] = rgb[3 * i];
        icon.argb[4 * i + 2] = rgb[3 * i + 1];
        icon.argb[4 * i + 3] = rgb[3 * i + 2];
    }
    return icon;
}
}
