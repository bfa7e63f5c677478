// The graph's sampling of a long curve into a plot's pixel columns against one plain pass over the
// same points, measured in the same run on one thread: sampling costs columns, not points.
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"

#include "wx+/graph_curves.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Both loops read the same points, and each total is divided by its own number of rounds, so the
// figures compare one pass with one sampling.
int runGraph(const std::vector<std::string>& args)
{
    const size_t count = args.empty() ? 10'000'000 : std::stoul(args[0]);
    const int columns = 800;
    // The heights form a sawtooth that rises 0.618 per point and drops about every 1,618 points.
    // With the default count a column covers 12,500 points, so it holds several teeth.
    std::vector<kiv::GraphPoint> points(count);
    for (size_t i = 0; i < count; ++i)
        points[i] = {static_cast<double>(i), std::fmod(i * 0.618, 1000.0)};
    const kiv::PointListCurveData curve(points, false);

    // Writing to a volatile keeps the compiler from dropping loops whose results nobody uses.
    volatile double sink = 0;
    const int sumRounds = 5;
    const double sum = mwbench::secondsOf([&] {
                           for (int r = 0; r < sumRounds; ++r)
                           {
                               // Summed in a local, so that the volatile is touched once per round
                               // and not once per point.
                               double total = 0;
                               for (const kiv::GraphPoint& p : points)
                                   total += p.y;
                               sink = sink + total;
                           }
                       }) /
                       sumRounds;

    const int sampleRounds = 200;
    std::vector<kiv::GraphPoint> sampled;
    const double sampling = mwbench::secondsOf([&] {
                                for (int r = 0; r < sampleRounds; ++r)
                                {
                                    // clear() keeps the capacity, so later rounds can reuse the
                                    // memory.
                                    sampled.clear();
                                    curve.samplePoints(0, static_cast<double>(count - 1), {columns, 300}, sampled);
                                    // back() needs at least one sampled point.
                                    sink = sink + sampled.back().y;
                                }
                            }) /
                            sampleRounds;

    std::printf("%zu points into %d columns, one thread\n", count, columns);
    std::printf("%-40s %12.3f ms\n", "plain sum over the points (peer)", sum * 1e3);
    // With a sum of 10 ms the limit allows 0.1 ms per sampling. It is printed but does not affect
    // the return value.
    std::printf("%-40s %12.3f ms  %8.5fx peer (limit 0.01x), %zu points drawn\n", "SparseCurveData::samplePoints", sampling * 1e3,
                sampling / sum, sampled.size());
    return 0;
}

const mwbench::BenchCommand graphCommand{"graph", "[POINTS]: sampling a curve into 800 columns against a plain sum over its points", runGraph};
}
