// Reading and writing a large job: a batch job of 10,000 folder pairs (some with settings and filters
// of their own, every phrase with a parallel-operation count) read into its records and written back,
// against parsing and serialising the same XML text alone, in the same run. The records may cost at
// most three times the bare XML work.
#include "bench/bench_registry.h"

#include "base/config/job_config.h"
#include "base/config/parallel_ops_phrases.h"
#include "kiv/xml.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace
{
using namespace mrq;

MwrBatchConfig makeJob(size_t pairCount)
{
    MwrBatchConfig job;
    MainConfiguration& mainCfg = job.guiCfg.mainCfg;
    mainCfg.notes = L"Nightly backup of every project folder";
    mainCfg.globalFilter.exclude = "*.tmp\n/cache/\n*/thumbs.db";
    setDeviceParallelOpsForPhrase(mainCfg.deviceParallelOps, "/srv", 4);
    for (size_t i = 0; i < pairCount; ++i)
    {
        LocalPairConfig pair;
        pair.folderPhraseLeft = PathString(("/home/user/Projects/project " + std::to_string(i) + "/src").c_str());
        pair.folderPhraseRight = PathString(("/srv/backup/projects/project " + std::to_string(i)).c_str());
        if (i % 10 == 0)
        {
            pair.localSyncSettings = SyncSettings{};
            pair.localSyncSettings->directions = getDefaultDirections(SyncVariant::mirror);
        }
        if (i % 7 == 0)
            pair.localFilter.exclude = "*.o\n*.obj";
        if (i == 0)
            mainCfg.firstPair = pair;
        else
            mainCfg.additionalPairs.push_back(pair);
    }
    return job;
}

template <class Function>
double timeSeconds(Function fun)
{
    const auto start = std::chrono::steady_clock::now();
    fun();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int runJobFile(const std::vector<std::string>& args)
{
    const size_t pairCount = args.empty() ? 10'000 : std::stoul(args[0]);
    const int rounds = 7;

    kiv::XmlDoc doc = makeConfigDoc(XML_TYPE_BATCH, XML_FORMAT_BATCH);
    const MwrBatchConfig sample = makeJob(pairCount);
    writeSettings(batchConfigSchema(), kiv::XmlOut(doc), sample, {.parallelOps = &sample.guiCfg.mainCfg.deviceParallelOps});
    const std::string text = kiv::serializeXml(doc, "\r\n", "    ");

    // Alternated, best of each: a machine busy for a moment slows both sides alike.
    size_t sink = 0;
    double records = 1e9;
    double bareXml = 1e9;
    for (int i = 0; i < rounds; ++i)
    {
        records = std::min(records, timeSeconds([&]
        {
            const kiv::XmlDoc parsed = kiv::parseXml(text);
            MwrBatchConfig job;
            readSettings(batchConfigSchema(), kiv::XmlIn(parsed), job, jobReadContext(job.guiCfg.mainCfg, XML_FORMAT_BATCH));
            kiv::XmlDoc out = makeConfigDoc(XML_TYPE_BATCH, XML_FORMAT_BATCH);
            writeSettings(batchConfigSchema(), kiv::XmlOut(out), job, {.parallelOps = &job.guiCfg.mainCfg.deviceParallelOps});
            sink += kiv::serializeXml(out, "\r\n", "    ").size();
        }));
        bareXml = std::min(bareXml, timeSeconds([&]
        {
            const kiv::XmlDoc parsed = kiv::parseXml(text);
            sink += kiv::serializeXml(parsed, "\r\n", "    ").size();
        }));
    }

    const double ratio = records / bareXml;
    std::printf("job of %zu pairs, %zu bytes\n", pairCount, text.size());
    std::printf("%-36s %10.1f ms\n", "read + write of the job", records * 1000);
    std::printf("%-36s %10.1f ms\n", "parseXml + serializeXml (peer)", bareXml * 1000);
    std::printf("%-36s %10.2f x  (limit 3x: %s)\n", "ratio", ratio, ratio <= 3 ? "ok" : "OVER");
    return sink == 0 ? 1 : 0;
}

const mwbench::BenchCommand jobFile{"jobfile", "[PAIRS]: read and write a job of 10,000 folder pairs against bare XML parse + serialise",
                                    runJobFile};
}
