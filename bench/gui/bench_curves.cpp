// Drawing the measured curve of a long run costs its pixel columns, not its samples: sampling a curve
// of 2,500,000 samples into 1,600 columns against the same curve with 2,500 samples, and against one
// plain pass over all the samples, measured in the same run on one thread.
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"

#include "ui/progress/progress_graphs.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Spacings above the curve's tenth of a second that add up exactly, so that every sample is stored.
constexpr double largeSpacing = 0.125;

void fill(mrq::CurveDataStatistics& curve, std::vector<kiv::GraphPoint>& points, size_t count, double spacing)
{
    for (size_t i = 0; i < count; ++i)
    {
        const double x = static_cast<double>(i) * spacing;
        const double y = x * 1000 + std::fmod(static_cast<double>(i) * 618.0, 5000.0); // steps of irregular height
        curve.appendSample(x, y);
        points.push_back({x, y});
    }
}

int runCurves(const std::vector<std::string>& args)
{
    const size_t largeCount = args.empty() ? mrq::CurveDataStatistics::maxStoredSamples : std::stoul(args[0]);
    const size_t smallCount = largeCount / 1024 + 1; // over the same time
    const int columns = 1'600;

    mrq::CurveDataStatistics large;
    mrq::CurveDataStatistics small;
    std::vector<kiv::GraphPoint> largePoints;
    std::vector<kiv::GraphPoint> smallPoints;
    fill(large, largePoints, largeCount, largeSpacing);
    fill(small, smallPoints, smallCount, largeSpacing * 1024);

    volatile double sink = 0;
    std::vector<kiv::GraphPoint> sampled;
    const auto sampling = [&](const mrq::CurveDataStatistics& curve, int rounds) {
        return mwbench::secondsOf([&] {
                   for (int r = 0; r < rounds; ++r)
                   {
                       sampled.clear();
                       const auto [minX, maxX] = curve.xRange();
                       curve.samplePoints(minX, maxX, {columns, 300}, sampled);
                       sink = sink + sampled.back().y;
                   }
               }) /
               rounds;
    };
    const int rounds = 200;
    const double smallTime = sampling(small, rounds);
    const double largeTime = sampling(large, rounds);
    const size_t largeDrawn = sampled.size();

    const int scanRounds = 5;
    const double scan = mwbench::secondsOf([&] {
                            for (int r = 0; r < scanRounds; ++r)
                            {
                                double total = 0;
                                for (const kiv::GraphPoint& p : largePoints)
                                    total += p.y;
                                sink = sink + total;
                            }
                        }) /
                        scanRounds;

    std::printf("measured curve into %d columns, one thread\n", columns);
    std::printf("%-44s %10.3f ms\n", "linear scan of all samples (peer)", scan * 1e3);
    std::printf("%-44s %10.3f ms  (peer)\n", ("samplePoints, " + std::to_string(smallCount) + " samples").c_str(), smallTime * 1e3);
    std::printf("%-44s %10.3f ms  %6.2fx the small curve (limit 2x), %7.4fx the scan (limit 0.05x), %zu points drawn\n",
                ("samplePoints, " + std::to_string(largeCount) + " samples").c_str(), largeTime * 1e3, largeTime / smallTime, largeTime / scan,
                largeDrawn);
    return 0;
}

const mwbench::BenchCommand curvesCommand{"curves", "[SAMPLES]: sampling the measured curve of a long run into 1,600 columns against a short one and a linear scan",
                                          runCurves};
}
