// The pixel-art scaler and the alpha-weighted resampler against wxWidgets' bilinear rescaling of the
// same images to the same sizes, measured in the same run on one thread.
#include "bench/bench_registry.h"

#include "Ruvex/ruvex.h"
#include "wx+/image_tools.h"

#include <wx/image.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Icon-like pictures: a few flat regions, a diagonal edge and a soft transparent border.
std::vector<wxImage> makeImages(int count, int size)
{
    // The number n shifts the diagonal by 0 to 6 pixels and changes the red and blue values, so
    // that neighbouring images differ.
    std::vector<wxImage> images;
    for (int n = 0; n < count; ++n)
    {
        wxImage img(size, size, false);
        // Creates the alpha channel. The per-pixel SetAlpha below needs it, and so does the
        // scaler, which is handed GetAlpha() directly.
        img.SetAlpha();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const bool above = x + (n % 7) > y;
                // Compares squared distances in whole numbers: for size 32 this is the inside of a
                // circle of radius 10 around (16, 16).
                const bool ring = (x - size / 2) * (x - size / 2) + (y - size / 2) * (y - size / 2) < (size / 3) * (size / 3);
                img.SetRGB(x, y, static_cast<unsigned char>(above ? 40 + n % 200 : 230),
                           static_cast<unsigned char>(ring ? 180 : 20), static_cast<unsigned char>((x * 8 + n) & 0xff));
                const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                img.SetAlpha(x, y, edge ? 0 : (ring ? 255 : 200));
            }
        images.push_back(img);
    }
    return images;
}

// Calls scale on each image in each round and gives the total seconds. Creating and freeing the
// result image inside scale is part of the time, for all three candidates alike.
template <class Function>
double secondsFor(const std::vector<wxImage>& images, int rounds, Function scale)
{
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const wxImage& img : images)
            scale(img);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int runRuvex(const std::vector<std::string>& args)
{
    const int count = args.empty() ? 1000 : std::stoi(args[0]);
    const int rounds = 5;
    const std::vector<wxImage> images = makeImages(count, 32);
    // Each result feeds one byte into this volatile, so the compiler cannot drop the scaling as
    // unused work.
    volatile size_t sink = 0;

    const double ruvex = secondsFor(images, rounds, [&](const wxImage& img) {
        // The colours and the alpha go in as two separate planes. Factor 2 turns 32x32 into 64x64,
        // the size the other two are asked for by name.
        const kiv::ImageHolder out = kiv::scaleImageByFactor(img.GetWidth(), img.GetHeight(), img.GetData(), img.GetAlpha(), 2);
        sink = sink + out.getRgb()[0];
    });
    const double bilinear = secondsFor(images, rounds, [&](const wxImage& img) {
        const wxImage out = img.Scale(64, 64, wxIMAGE_QUALITY_BILINEAR);
        sink = sink + out.GetData()[0];
    });
    const double resize = secondsFor(images, rounds, [&](const wxImage& img) {
        const wxImage out = kiv::resizeImage(img, 64, 64);
        sink = sink + out.GetData()[0];
    });

    // Microseconds per image for each second of total time: 1000 images in 5 rounds give 1e6 /
    // 5000 = 200, so a total of 0.5 s prints as 100 us/image.
    const double perImage = 1e6 / (static_cast<double>(count) * rounds);
    std::printf("%d images 32x32 -> 64x64, %d rounds, one thread\n", count, rounds);
    std::printf("%-40s %10.1f us/image\n", "wxImage::Scale bilinear (peer)", bilinear * perImage);
    std::printf("%-40s %10.1f us/image  %5.2fx peer (limit 5x)\n", "kiv::scaleImageByFactor factor 2", ruvex * perImage, ruvex / bilinear);
    std::printf("%-40s %10.1f us/image  %5.2fx peer (limit 1.5x)\n", "kiv::resizeImage", resize * perImage, resize / bilinear);
    return 0;
}

const mwbench::BenchCommand ruvexCommand{"ruvex", "[COUNT]: pixel-art scaler and resizeImage against wxImage bilinear rescaling", runRuvex};
}
