/*
 * Scales ARGB pixels by 2 to 6 in two stages: analyseCorner decides, for a point where four source
 * pixels meet, which of their corners to blend, and Kernel paints a pixel's Factor x Factor block
 * from those decisions. scaleRows joins the two by sliding a 4x4 window along a row and gathering
 * a pixel's four decisions in one blend byte. Because a corner point touches two rows, the
 * decisions for the row below wait in a byte array at the end of the output. scaleArgb clips the
 * row range and picks the template instance; scaleImageByFactor converts between byte planes and
 * packed pixels.
 */
#include "Ruvex/ruvex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace kiv
{
namespace
{
constexpr uint32_t alphaOf(uint32_t p) { return p >> 24; }
constexpr uint32_t redOf(uint32_t p) { return (p >> 16) & 0xff; }
constexpr uint32_t greenOf(uint32_t p) { return (p >> 8) & 0xff; }
constexpr uint32_t blueOf(uint32_t p) { return p & 0xff; }

enum CornerBlend : uint8_t
{
    blendOff = 0,
    blendSoft = 1,
    blendStrong = 2,
};

// Corner k of a blend byte sits at bits 2k: top-left 0, top-right 1, bottom-right 2, bottom-left 3.
enum Corner
{
    topLeft = 0,
    topRight = 1,
    bottomRight = 2,
    bottomLeft = 3,
};

// The blend has to fit two bits, or it would spill into the next corner: strong at bottom-right is
// 2 << 4 = 0x20.
constexpr uint8_t withCorner(Corner corner, uint8_t blend) { return static_cast<uint8_t>(blend << (2 * corner)); }
constexpr uint8_t cornerOf(uint8_t blendByte, Corner corner) { return (blendByte >> (2 * corner)) & 0x3; }
// The blends as seen from a view turned by `turns` quarter turns (pixel corner j becomes view corner j + turns).
constexpr uint8_t rotateBlend(uint8_t b, int turns)
{
    // Rotates the byte left by two bits per turn. Soft at top-left (0x01) becomes 0x04 after one
    // turn, the view's top-right; strong at bottom-left (0x80) wraps round to 0x02, the view's
    // top-left.
    const int shift = 2 * turns;
    return shift == 0 ? b : static_cast<uint8_t>((b << shift) | (b >> (8 - shift)));
}

// Holds at most one diagonal pair, f with k or j with g, because analyseCorner fills the pair
// across the smoother diagonal and leaves the other off.
struct CornerResult
{
    uint8_t f = blendOff; // bottom-right corner of F
    uint8_t g = blendOff; // bottom-left corner of G
    uint8_t j = blendOff; // top-right corner of J
    uint8_t k = blendOff; // top-left corner of K
};

// The 4x4 grid around the corner between F, G, J and K (A, D, M and P unused).
struct Window
{
    // The letters run row by row through A to P. scaleRows fills this struct by position, so the
    // member order must match its initialisers.
    uint32_t b, c, e, f, g, h, i, j, k, l, n, o;
};

// Sums the colour changes along both diagonal directions; the direction that changes less is taken
// as the run of the edge, and the two pixels on either side of it are candidates for a blended
// corner. Equal sums give no direction and no blend.
CornerResult analyseCorner(const Window& w, const PixelScalerSettings& cfg)
{
    CornerResult r;
    // Two equal rows or two equal columns form a straight edge or a plain area, which must stay
    // hard. The test uses exact equality, not the tolerance.
    if ((w.f == w.g && w.j == w.k) || (w.f == w.j && w.g == w.k))
        return r;
    // Example: an opaque 3x2 picture of one colour, with K its top-left pixel and F, G, J outside
    // it (transparent). jg = 255 + 255 = 510 and fk = 255 + 255 + 4 * 255 = 1530, so K's corner
    // may be blended, softly since 1530 is below 3.6 * 510 = 1836.
    const double jg = pixelDistance(w.i, w.f) + pixelDistance(w.f, w.c) + pixelDistance(w.n, w.k) +
                      pixelDistance(w.k, w.h) + cfg.centreWeight * pixelDistance(w.j, w.g);
    const double fk = pixelDistance(w.e, w.j) + pixelDistance(w.j, w.o) + pixelDistance(w.b, w.g) +
                      pixelDistance(w.g, w.l) + cfg.centreWeight * pixelDistance(w.f, w.k);
    if (jg < fk)
    {
        const uint8_t blend = fk > cfg.strongRatio * jg ? blendStrong : blendSoft;
        // A pixel that equals one of its two side neighbours continues into it, and cutting its
        // corner would notch that shared shape.
        if (w.f != w.g && w.f != w.j)
            r.f = blend;
        if (w.k != w.j && w.k != w.g)
            r.k = blend;
    }
    else if (jg > fk)
    {
        const uint8_t blend = jg > cfg.strongRatio * fk ? blendStrong : blendSoft;
        if (w.j != w.f && w.j != w.k)
            r.j = blend;
        if (w.g != w.f && w.g != w.k)
            r.g = blend;
    }
    return r;
}

// One cell of a blend pattern, in view coordinates for the bottom-right corner; n == 0 sets it whole.
struct Cell
{
    int8_t row, col;
    // The new colour's share is m/n. m must not exceed a non-zero n, because blendFraction
    // subtracts them as unsigned numbers; with n == 0, m is not read.
    uint8_t m, n;
};
struct Pattern
{
    const Cell* cells;
    int count;
};
// The count comes from the array type, so a table can gain or lose cells without a second number
// to keep in step.
template <size_t N>
constexpr Pattern pattern(const Cell (&cells)[N]) { return {cells, static_cast<int>(N)}; }

constexpr uint8_t W = 0; // whole

// clang-format off
constexpr Cell f2Corner[] = {{1,1,21,100}};
constexpr Cell f2Diagonal[] = {{1,1,1,2}};
constexpr Cell f2Flat[] = {{1,0,1,4},{1,1,3,4}};
constexpr Cell f2Steep[] = {{0,1,1,4},{1,1,3,4}};
constexpr Cell f2FlatSteep[] = {{0,1,1,4},{1,0,1,4},{1,1,5,6}};

// Over a transparent neighbour an opaque pixel keeps 55 of 100 parts here: 255 * 55 / 100 rounds
// to alpha 140.
constexpr Cell f3Corner[] = {{2,2,45,100}};
constexpr Cell f3Diagonal[] = {{1,2,1,8},{2,1,1,8},{2,2,7,8}};
constexpr Cell f3Flat[] = {{1,2,1,4},{2,0,1,4},{2,1,3,4},{2,2,1,W}};
constexpr Cell f3Steep[] = {{0,2,1,4},{2,1,1,4},{1,2,3,4},{2,2,1,W}};
constexpr Cell f3FlatSteep[] = {{0,2,1,4},{2,0,1,4},{1,2,3,4},{2,1,3,4},{2,2,1,W}};

constexpr Cell f4Corner[] = {{2,3,9,100},{3,2,9,100},{3,3,68,100}};
constexpr Cell f4Diagonal[] = {{2,3,1,2},{3,2,1,2},{3,3,1,W}};
// The flat tables follow an edge that climbs one row in two columns: the bottom row gets 1/4, 3/4,
// whole, whole, and the row above starts two columns later with 1/4, 3/4.
constexpr Cell f4Flat[] = {{2,2,1,4},{3,0,1,4},{2,3,3,4},{3,1,3,4},{3,2,1,W},{3,3,1,W}};
// The steep tables are the flat ones with row and column exchanged; a change to one needs the same
// change in the other.
constexpr Cell f4Steep[] = {{0,3,1,4},{2,2,1,4},{1,3,3,4},{3,2,3,4},{2,3,1,W},{3,3,1,W}};
// Joins flat and steep. A cell that both touch is listed once with a share of its own, such as 1/3
// at (2,2), because blending it twice would give a different mix.
constexpr Cell f4FlatSteep[] = {{0,3,1,4},{3,0,1,4},{2,2,1,3},{1,3,3,4},{3,1,3,4},{2,3,1,W},{3,2,1,W},{3,3,1,W}};

constexpr Cell f5Corner[] = {{3,4,23,100},{4,3,23,100},{4,4,86,100}};
constexpr Cell f5Diagonal[] = {{2,4,1,8},{3,3,1,8},{4,2,1,8},{3,4,7,8},{4,3,7,8},{4,4,1,W}};
constexpr Cell f5Flat[] = {{2,4,1,4},{3,2,1,4},{4,0,1,4},{3,3,3,4},{4,1,3,4},{3,4,1,W},{4,2,1,W},{4,3,1,W},{4,4,1,W}};
constexpr Cell f5Steep[] = {{0,4,1,4},{2,3,1,4},{4,2,1,4},{1,4,3,4},{3,3,3,4},{2,4,1,W},{3,4,1,W},{4,3,1,W},{4,4,1,W}};
constexpr Cell f5FlatSteep[] = {{0,4,1,4},{2,3,1,4},{3,2,1,4},{4,0,1,4},{3,3,2,3},{1,4,3,4},{4,1,3,4},
                                {2,4,1,W},{3,4,1,W},{4,2,1,W},{4,3,1,W},{4,4,1,W}};

constexpr Cell f6Corner[] = {{3,5,6,100},{5,3,6,100},{4,5,42,100},{5,4,42,100},{5,5,97,100}};
constexpr Cell f6Diagonal[] = {{3,5,1,2},{4,4,1,2},{5,3,1,2},{4,5,1,W},{5,4,1,W},{5,5,1,W}};
constexpr Cell f6Flat[] = {{3,4,1,4},{4,2,1,4},{5,0,1,4},{3,5,3,4},{4,3,3,4},{5,1,3,4},
                           {4,4,1,W},{4,5,1,W},{5,2,1,W},{5,3,1,W},{5,4,1,W},{5,5,1,W}};
constexpr Cell f6Steep[] = {{0,5,1,4},{2,4,1,4},{4,3,1,4},{1,5,3,4},{3,4,3,4},{5,3,3,4},
                            {2,5,1,W},{3,5,1,W},{4,4,1,W},{4,5,1,W},{5,4,1,W},{5,5,1,W}};
constexpr Cell f6FlatSteep[] = {{0,5,1,4},{2,4,1,4},{4,2,1,4},{5,0,1,4},{1,5,3,4},{3,4,3,4},{4,3,3,4},{5,1,3,4},
                                {2,5,1,W},{3,5,1,W},{4,4,1,W},{4,5,1,W},{5,2,1,W},{5,3,1,W},{5,4,1,W},{5,5,1,W}};
// clang-format on

struct FactorPatterns
{
    Pattern corner, diagonal, flat, steep, flatSteep;
};

// The last branch takes whatever is not 2 to 5, so a further factor needs its own branch as well
// as a case in scaleArgb.
template <int Factor>
constexpr FactorPatterns patternsOf()
{
    if constexpr (Factor == 2)
        return {pattern(f2Corner), pattern(f2Diagonal), pattern(f2Flat), pattern(f2Steep), pattern(f2FlatSteep)};
    else if constexpr (Factor == 3)
        return {pattern(f3Corner), pattern(f3Diagonal), pattern(f3Flat), pattern(f3Steep), pattern(f3FlatSteep)};
    else if constexpr (Factor == 4)
        return {pattern(f4Corner), pattern(f4Diagonal), pattern(f4Flat), pattern(f4Steep), pattern(f4FlatSteep)};
    else if constexpr (Factor == 5)
        return {pattern(f5Corner), pattern(f5Diagonal), pattern(f5Flat), pattern(f5Steep), pattern(f5FlatSteep)};
    else
        return {pattern(f6Corner), pattern(f6Diagonal), pattern(f6Flat), pattern(f6Steep), pattern(f6FlatSteep)};
}

// The 3x3 neighbourhood of a pixel: n[0..2] row above, n[3..5] its row (n[4] the pixel), n[6..8] below.
using Neighbourhood = uint32_t[9];

// Paints one block at a time. It keeps a reference to the settings, which must outlive it, and
// block_ is valid during drawPixel alone, which sets it before the helpers use it.
template <int Factor>
class Kernel
{
public:
    Kernel(const PixelScalerSettings& cfg, int stride) : cfg_(cfg), stride_(stride) {}

    // block: the top-left output pixel of the source pixel's block.
    void drawPixel(uint32_t* block, const Neighbourhood& n, uint8_t blendByte)
    {
        block_ = block;
        // The whole block gets the pixel's own colour first, since the blends below read the
        // target cells and mix into them.
        for (int r = 0; r < Factor; ++r)
            std::fill(block_ + r * stride_, block_ + r * stride_ + Factor, n[4]);
        if (blendByte == 0)
            return;

        // Bottom-right, top-right, top-left, bottom-left: each handled in a view turned so that it is
        // the view's bottom-right corner.
        Neighbourhood view;
        std::copy(std::begin(n), std::end(n), view);
        for (int turns = 0; turns < 4; ++turns)
        {
            // The view is turned one step per pass and so accumulates, whereas rotateBlend starts
            // from the unturned byte with the full number of turns. Skipping turnView for a corner
            // without a blend would leave the two out of step.
            if (turns > 0)
                turnView(view);
            const uint8_t viewBlend = rotateBlend(blendByte, turns);
            if (cornerOf(viewBlend, bottomRight) != blendOff)
                blendCorner(view, viewBlend, turns);
        }
    }

private:
    // view(r, c) = previous(2 - c, r)
    static void turnView(Neighbourhood& v)
    {
        // The copy is needed because the assignments overwrite cells that later ones still read.
        const Neighbourhood old = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                v[r * 3 + c] = old[(2 - c) * 3 + r];
    }

    bool sameColour(uint32_t p, uint32_t q) const { return pixelDistance(p, q) < cfg_.sameColourTolerance; }

    // Paints the view's bottom-right corner in three steps: line or mere rounding, which
    // neighbour's colour, which slope. The colours come from the source view, but the targets may
    // already carry the blend of an earlier turn, as wide patterns of two corners can share cells.
    void blendCorner(const Neighbourhood& v, uint8_t viewBlend, int turns)
    {
        const uint32_t b = v[1], c = v[2], d = v[3], e = v[4], f = v[5], g = v[6], h = v[7], i = v[8];

        // Decides whether the edge runs on as a line through this corner; if not, the small corner
        // pattern just rounds it. A strong blend settles it at once. Otherwise a blend at an
        // adjacent corner speaks against a line, unless the pixel's colour continues diagonally
        // there.
        const bool drawsAsLine = [&] {
            if (cornerOf(viewBlend, bottomRight) == blendStrong)
                return true;
            if (cornerOf(viewBlend, topRight) != blendOff && !sameColour(e, g))
                return false;
            if (cornerOf(viewBlend, bottomLeft) != blendOff && !sameColour(e, c))
                return false;
            // The five pixels round the corner look alike and differ from e, so e is the tip of a
            // right angle. The outer corners of a plain picture end here and get the corner
            // pattern.
            if (!sameColour(e, i) && sameColour(g, h) && sameColour(h, i) && sameColour(i, f) && sameColour(f, c))
                return false;
            return true;
        }();

        // Takes the side neighbour closer in colour to the pixel, which keeps the transition mild;
        // on a tie the right one wins.
        const uint32_t colour = pixelDistance(e, f) <= pixelDistance(e, h) ? f : h;
        constexpr FactorPatterns patterns = patternsOf<Factor>();
        Pattern chosen = patterns.corner;
        if (drawsAsLine)
        {
            const double fg = pixelDistance(f, g);
            const double hc = pixelDistance(h, c);
            // A small f-g distance beside a large h-c distance means that the edge leaves through
            // the bottom-left, hence flat; steep mirrors this. With the default ratio 2.4, fg = 10
            // and hc = 20 give neither (24 > 20), so diagonal; both hold together only when both
            // distances are 0.
            const bool flat = cfg_.slopeRatio * fg <= hc && e != g && d != g;
            const bool steep = cfg_.slopeRatio * hc <= fg && e != c && b != c;
            chosen = flat && steep ? patterns.flatSteep : flat ? patterns.flat : steep ? patterns.steep : patterns.diagonal;
        }
        for (int idx = 0; idx < chosen.count; ++idx)
        {
            const Cell& cell = chosen.cells[idx];
            uint32_t& target = cellAt(cell.row, cell.col, turns);
            if (cell.n == W)
                target = colour;
            else
                blendFraction(target, colour, cell.m, cell.n);
        }
    }

    // Maps a view cell back to the unturned block. View cell (last, last) lands on the
    // bottom-right, top-right, top-left and bottom-left of the block for turns 0 to 3, the same
    // order in which turnView brings the corners round.
    uint32_t& cellAt(int r, int c, int turns) const
    {
        constexpr int last = Factor - 1;
        switch (turns)
        {
            case 0: return block_[r * stride_ + c];
            case 1: return block_[(last - c) * stride_ + r];
            case 2: return block_[(last - r) * stride_ + (last - c)];
            default: return block_[c * stride_ + (last - r)];
        }
    }

    const PixelScalerSettings& cfg_;
    const int stride_;
    uint32_t* block_ = nullptr;
};

// Rows are scaled from the source alone, and both the blocks and the scratch bytes lie within the
// output of [yFirst, yLast). Calls for disjoint row ranges therefore write disjoint parts of trg.
template <int Factor>
void scaleRows(const uint32_t* src, uint32_t* trg, int width, int height, const PixelScalerSettings& cfg, int yFirst, int yLast)
{
    const int trgWidth = width * Factor;
    const auto pix = [&](int x, int y) -> uint32_t {
        // Beyond the border pixels count as transparent black, which is what softens the picture's
        // outer corners. The cast comes before the multiplication so that the index is computed in
        // size_t.
        return 0 <= x && x < width && 0 <= y && y < height ? src[static_cast<size_t>(y) * width + x] : 0;
    };
    // The window whose top-left inner pixel F is (x, y).
    const auto windowAt = [&](int x, int y) {
        return Window{pix(x, y - 1), pix(x + 1, y - 1), pix(x - 1, y), pix(x, y), pix(x + 1, y), pix(x + 2, y),
                      pix(x - 1, y + 1), pix(x, y + 1), pix(x + 1, y + 1), pix(x + 2, y + 1), pix(x, y + 2), pix(x + 1, y + 2)};
    };
    // Slides one column to the right, reading the new column alone.
    const auto slide = [&](Window& w, int x, int y) {
        // Needs w to stand at x - 1 in the same row. The new window is built completely from the
        // old one before it is assigned, with four source reads instead of twelve.
        w = Window{w.c, pix(x + 1, y - 1), w.f, w.g, w.h, pix(x + 2, y), w.j, w.k, w.l, pix(x + 2, y + 1), w.o, pix(x + 1, y + 2)};
    };

    // One blend byte per source column, kept at the end of the output that this call writes: the
    // output of the last row never reaches the bytes still to be read.
    uint8_t* const rowBlend = reinterpret_cast<uint8_t*>(trg + static_cast<size_t>(yLast) * Factor * trgWidth) - width;

    {
        // Primes the bytes with the top corners of row yFirst by analysing the corner points above
        // it. This makes a band that starts mid-picture come out as it would in one run over all
        // rows.
        Window w = windowAt(-1, yFirst - 1);
        for (int x = -1; x < width; ++x)
        {
            if (x > -1)
                slide(w, x, yFirst - 1);
            const CornerResult r = analyseCorner(w, cfg);
            if (x >= 0)
                rowBlend[x] |= withCorner(topRight, r.j);
            // A plain assignment, because the scratch byte may hold anything until now; the next
            // step of the loop then adds the top-right corner with |=.
            if (x + 1 < width)
                rowBlend[x + 1] = withCorner(topLeft, r.k);
        }
    }

    for (int y = yFirst; y < yLast; ++y)
    {
        Window w = windowAt(-1, y);
        CornerResult r = analyseCorner(w, cfg);
        rowBlend[0] |= withCorner(bottomLeft, r.g);
        // This corner belongs to pixel (0, y + 1), but rowBlend[0] still holds the byte of row y.
        // It waits here until that byte has been read.
        uint8_t pending = withCorner(topLeft, r.k);

        uint32_t* const outRow = trg + static_cast<size_t>(y) * Factor * trgWidth;
        Kernel<Factor> kernel(cfg, trgWidth);
        for (int x = 0; x < width; ++x)
        {
            slide(w, x, y);
            r = analyseCorner(w, cfg);
            // Completes the byte: the top corners came from the row above, the bottom-left from
            // the previous step, the bottom-right from this one. The local copy matters in the
            // last row, where drawPixel may overwrite the scratch bytes up to this column.
            const uint8_t blendByte = rowBlend[x] | withCorner(bottomRight, r.f);
            // From here on the byte belongs to pixel (x, y + 1).
            rowBlend[x] = pending | withCorner(topRight, r.j);
            if (x + 1 < width)
            {
                rowBlend[x + 1] |= withCorner(bottomLeft, r.g);
                pending = withCorner(topLeft, r.k);
            }
            // The slid window holds the pixel's 3x3 neighbourhood in its first three columns.
            const Neighbourhood n = {pix(x - 1, y - 1), w.b, w.c, w.e, w.f, w.g, w.i, w.j, w.k};
            kernel.drawPixel(outRow + static_cast<size_t>(x) * Factor, n, blendByte);
        }
    }
}
}

// Distance from 0 to about 255: brightness and two chroma differences as a vector length, scaled
// by the lower alpha, plus the alpha difference. The colour of a fully transparent pixel thus has
// no effect. Opaque against half-transparent (0x80) black gives 255 - 128 = 127.
double pixelDistance(uint32_t p, uint32_t q)
{
    const double dR = static_cast<double>(redOf(p)) - redOf(q);
    const double dG = static_cast<double>(greenOf(p)) - greenOf(q);
    const double dB = static_cast<double>(blueOf(p)) - blueOf(q);
    // The weights add up to 1, so between two greys y equals the grey step and both chroma terms
    // vanish.
    const double y = 0.2126 * dR + 0.7152 * dG + 0.0722 * dB;
    const double cb = (dB - y) * 0.5389092476826902;
    const double cr = (dR - y) * 0.63500127000254;
    const double d = std::sqrt(y * y + cb * cb + cr * cr);
    const double ap = alphaOf(p) / 255.0;
    const double aq = alphaOf(q) / 255.0;
    return d * std::min(ap, aq) + 255 * std::abs(ap - aq);
}

// Needs 0 < n and m <= n. Each side weighs by alpha times share, so a transparent side adds no
// colour and merely lowers the alpha.
void blendFraction(uint32_t& target, uint32_t colour, unsigned m, unsigned n)
{
    const unsigned wP = alphaOf(colour) * m;
    const unsigned wT = alphaOf(target) * (n - m);
    const unsigned w = wP + wT;
    // Neither side contributes anything visible; without this exit mix would divide by zero.
    if (w == 0)
    {
        target = 0;
        return;
    }
    const auto mix = [&](uint32_t cP, uint32_t cT) { return (cP * wP + cT * wT + w / 2) / w; };
    // Adding half the divisor rounds to nearest. Opaque blue mixed 1/2 into opaque red: w = 510,
    // red = (255 * 255 + 255) / 510 = 128, alpha = (510 + 1) / 2 = 255.
    target = ((w + n / 2) / n) << 24 | mix(redOf(colour), redOf(target)) << 16 |
             mix(greenOf(colour), greenOf(target)) << 8 | mix(blueOf(colour), blueOf(target));
}

void scaleArgb(int factor, const uint32_t* src, uint32_t* trg, int srcWidth, int srcHeight,
               const PixelScalerSettings& settings, int yFirst, int yLast)
{
    // Clipping lets a caller pass INT_MAX for all remaining rows; an empty range ends before any
    // pointer is used.
    yFirst = std::max(yFirst, 0);
    yLast = std::min(yLast, srcHeight);
    if (yFirst >= yLast || srcWidth < 1)
        return;
    switch (factor)
    {
        case 1:
            // src and trg must not overlap, here as in scaleRows, which still reads source rows
            // after writing output.
            std::memcpy(trg + static_cast<size_t>(yFirst) * srcWidth, src + static_cast<size_t>(yFirst) * srcWidth,
                        static_cast<size_t>(yLast - yFirst) * srcWidth * sizeof(uint32_t));
            return;
        case 2: return scaleRows<2>(src, trg, srcWidth, srcHeight, settings, yFirst, yLast);
        case 3: return scaleRows<3>(src, trg, srcWidth, srcHeight, settings, yFirst, yLast);
        case 4: return scaleRows<4>(src, trg, srcWidth, srcHeight, settings, yFirst, yLast);
        case 5: return scaleRows<5>(src, trg, srcWidth, srcHeight, settings, yFirst, yLast);
        case 6: return scaleRows<6>(src, trg, srcWidth, srcHeight, settings, yFirst, yLast);
        default: return;
    }
}

ImageHolder scaleImageByFactor(int width, int height, const unsigned char* rgb, const unsigned char* alpha, int factor)
{
    if (width <= 0 || height <= 0)
        return ImageHolder();
    const size_t pixels = static_cast<size_t>(width) * height;
    const size_t trgPixels = pixels * factor * factor;

    std::vector<uint32_t> buffer(trgPixels + pixels); // output first, the packed source behind it
    uint32_t* const src = buffer.data() + trgPixels;
    // Each byte is widened before its shift: as a promoted int, an alpha of 128 or more would be
    // shifted into the sign bit.
    for (size_t i = 0; i < pixels; ++i)
        src[i] = uint32_t{alpha[i]} << 24 | uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];

    scaleArgb(factor, src, buffer.data(), width, height, PixelScalerSettings(), 0, INT_MAX);

    ImageHolder out(width * factor, height * factor, true);
    unsigned char* outRgb = out.getRgb();
    unsigned char* outAlpha = out.getAlpha();
    for (size_t i = 0; i < trgPixels; ++i)
    {
        const uint32_t p = buffer[i];
        outRgb[3 * i] = static_cast<unsigned char>(redOf(p));
        outRgb[3 * i + 1] = static_cast<unsigned char>(greenOf(p));
        outRgb[3 * i + 2] = static_cast<unsigned char>(blueOf(p));
        outAlpha[i] = static_cast<unsigned char>(alphaOf(p));
    }
    return out;
}
}
