/*
 * Describes the elements of window and batch jobs as schemas and reads and writes job files
 * through them. The window schema embeds the main configuration's schema, and the batch schema
 * embeds the window one, so an element added to the main schema reaches both file types. guiFile
 * and batchFile join a schema with its type and format constants, and the file functions go
 * through them. Each read or write also carries a context that points to deviceParallelOps of the
 * very configuration being handled.
 */
#include "base/config/job_config.h"

#include "base/config/settings_elements.h"
#include "kiv/file_error.h"
#include "kiv/utf.h"
#include "kiv/xml_file.h"

#include <span>

namespace mrq
{
namespace
{
// "FolderPairs": the first item is the first pair, every later one an additional pair. A pair's own
// synchronisation of an older format is upgraded with the comparison that applies to it.
SettingField<MainConfiguration> folderPairs()
{
    return custom<MainConfiguration>(
        [](const kiv::XmlIn& in, MainConfiguration& mainCfg, const SettingsReadContext& ctx)
        {
            // The index of an item alone decides where its pair goes, so the order of items in the
            // file is the order of the pairs.
            readRecordItems(in, pairSchema(), UnreadableItem::keepAndReport, ctx, [] {},
                            [&](LocalPairConfig&& pair, size_t index, const kiv::XmlIn& pairIn)
                            {
                                // A pair with its own synchronisation but no own comparison is
                                // upgraded with the main one, so mainCfg.compareSettings must be
                                // filled before the pairs are read. A pair without own
                                // synchronisation needs nothing here; the main settings have their
                                // own upgrade step.
                                if (pair.localSyncSettings)
                                    upgradeOldSyncConfig(pairIn.child("Synchronize"),
                                                         (pair.localCompareSettings ? *pair.localCompareSettings : mainCfg.compareSettings).compareVariant,
                                                         *pair.localSyncSettings, ctx.formatVersion, true /*forFolderPair*/);
                                if (index > 0)
                                    mainCfg.additionalPairs.push_back(std::move(pair));
                                else
                                {
                                    // The first item replaces whatever pairs the configuration
                                    // held, and clearing here, before any later item is appended,
                                    // keeps old pairs from mixing with new ones. If no item
                                    // arrives, the existing pairs stay.
                                    mainCfg.firstPair = std::move(pair);
                                    mainCfg.additionalPairs.clear();
                                }
                            });
        },
        [](const kiv::XmlOut& out, const MainConfiguration& mainCfg, const SettingsWriteContext& ctx)
        {
            // The single first pair is wrapped as a range of one to use the same writer. It must
            // be written before the others, because reading takes item 0 as the first pair.
            writeRecordItems(out, "Pair", pairSchema(), std::span(&mainCfg.firstPair, 1), ctx);
            writeRecordItems(out, "Pair", pairSchema(), mainCfg.additionalPairs, ctx);
        });
}

const SettingsSchema<MainConfiguration>& mainConfigSchema()
{
    using Main = MainConfiguration;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; the language makes this initialisation happen once even with several threads. The
    // order of entries matters: the olderFormats step works on the values of "Compare" and
    // "Synchronize", and the folder pairs fall back on the comparison, so both have to stay behind
    // those entries.
    static const SettingsSchema<Main> schema{
        nested("Compare", &Main::compareSettings, compareSchema()),
        nested("Synchronize", &Main::syncSettings, syncSchema()),
        olderFormats<Main>(23, [](const kiv::XmlIn& in, Main& mainCfg, const SettingsReadContext& ctx)
                           { upgradeOldSyncConfig(in.child("Synchronize"), mainCfg.compareSettings.compareVariant, mainCfg.syncSettings,
                                                  ctx.formatVersion, false /*forFolderPair*/); }),
        nested("Filter", &Main::globalFilter, filterSchema()),
        child("FolderPairs", folderPairs()),
        child("Errors", attribute("Ignore", &Main::ignoreErrors), attribute("Retry", &Main::retryCount), attribute("Delay", &Main::retryDelay)),
        child("PostSyncCommand", value(&Main::postSyncCommand), attribute("Condition", &Main::postSyncCondition)),
        element("LogFolder", &Main::logFolderPhrase),
        child("EmailNotification", value(&Main::emailAddress), attribute("Condition", &Main::emailCondition)),
    };
    return schema;
}

// The folder phrases' "Threads" counts belong to the job's main configuration.
SettingsReadContext readContextOf(MainConfiguration& mainCfg, int formatVersion = 0)
{
    // The context only borrows the map inside mainCfg, so mainCfg must outlive it and must not be
    // moved meanwhile.
    return {.formatVersion = formatVersion, .parallelOps = &mainCfg.deviceParallelOps};
}

// Both constants hold the schema function, not its result, so no schema is built before a file is
// really read or written.
constexpr SettingsFile<MwrGuiConfig> guiFile{XML_TYPE_GUI, XML_FORMAT_GUI, guiConfigSchema};
constexpr SettingsFile<MwrBatchConfig> batchFile{XML_TYPE_BATCH, XML_FORMAT_BATCH, batchConfigSchema};
}

const SettingsSchema<MwrGuiConfig>& guiConfigSchema()
{
    // The notes are a field of MainConfiguration but are listed here, ahead of the embedded
    // schema, which puts them first. For GridViewType, since(19, …) also names the older place of
    // the value, inside a "Gui" element.
    static const SettingsSchema<MwrGuiConfig> schema{
        element("Notes", at(&MwrGuiConfig::mainCfg, &MainConfiguration::notes)).since(18),
        embed(&MwrGuiConfig::mainCfg, mainConfigSchema()),
        element("GridViewType", &MwrGuiConfig::gridViewType).since(19, child("Gui", element("GridViewType", &MwrGuiConfig::gridViewType))),
    };
    return schema;
}

const SettingsSchema<MwrBatchConfig>& batchConfigSchema()
{
    // Declared ahead of schema, whose initialiser uses it.
    static const SettingsSchema<BatchSettings> batch{
        child("ProgressDialog", attribute("Minimized", &BatchSettings::minimizeProgressDialog),
              attribute("AutoClose", &BatchSettings::autoCloseSummary)),
        element("ErrorDialog", &BatchSettings::errorHandling),
        element("PostSyncAction", &BatchSettings::postBatchAction),
    };
    // The reader given to since(19, …) applies the main schema directly to the same element,
    // bypassing guiConfigSchema. It therefore leaves the notes and the grid view type at the
    // values they already have.
    static const SettingsSchema<MwrBatchConfig> schema{
        embed(&MwrBatchConfig::guiCfg, guiConfigSchema())
            .since(19, [](const kiv::XmlIn& in, MwrBatchConfig& batchCfg, const SettingsReadContext& ctx)
                   { readSettings(mainConfigSchema(), in, batchCfg.guiCfg.mainCfg, ctx); }),
        nested("Batch", &MwrBatchConfig::batchCfg, batch),
    };
    return schema;
}

// Writes no format number. A caller that stores these elements has to keep one itself and hand it
// to readGuiConfigElements.
void writeGuiConfigElements(const MwrGuiConfig& guiCfg, const kiv::XmlOut& out)
{
    writeSettings(guiConfigSchema(), out, guiCfg, {.parallelOps = &guiCfg.mainCfg.deviceParallelOps});
}

void readGuiConfigElements(const kiv::XmlIn& in, MwrGuiConfig& guiCfg, int formatVersion)
{
    // The context points into guiCfg itself, so the thread counts read from the folder phrases
    // land in the same object as the other settings.
    readSettings(guiConfigSchema(), in, guiCfg, readContextOf(guiCfg.mainCfg, formatVersion));
}

void writeBatchConfigElements(const MwrBatchConfig& batchCfg, const kiv::XmlOut& out)
{
    // The batch job has no thread counts of its own; they lie in the main configuration inside
    // guiCfg.
    writeSettings(batchConfigSchema(), out, batchCfg, {.parallelOps = &batchCfg.guiCfg.mainCfg.deviceParallelOps});
}

void readBatchConfigElements(const kiv::XmlIn& in, MwrBatchConfig& batchCfg, int formatVersion)
{
    readSettings(batchConfigSchema(), in, batchCfg, readContextOf(batchCfg.guiCfg.mainCfg, formatVersion));
}

ConfigReadResult<MwrGuiConfig> readGuiConfigFile(const kiv::XmlDoc& doc, const PathString& filePath)
{
    // The context is made by a function because it must point into the configuration object that
    // read hands to it. The last argument writes a configuration back to the same path; it
    // captures filePath by reference and is good only during this call.
    return guiFile.read(doc, filePath, {}, [](MwrGuiConfig& guiCfg) { return readContextOf(guiCfg.mainCfg); },
                        [&](const MwrGuiConfig& guiCfg) { writeGuiConfigFile(guiCfg, filePath); });
}

ConfigReadResult<MwrBatchConfig> readBatchConfigFile(const PathString& filePath)
{
    // Unlike the window variant this loads the document itself, so a FileError of loading also
    // leaves from here.
    return batchFile.read(kiv::loadXml(filePath), filePath, {}, [](MwrBatchConfig& batchCfg) { return readContextOf(batchCfg.guiCfg.mainCfg); },
                          [&](const MwrBatchConfig& batchCfg) { writeBatchConfigFile(batchCfg, filePath); });
}

void writeGuiConfigFile(const MwrGuiConfig& guiCfg, const PathString& filePath, mode_t newFileMode)
{
    guiFile.write(guiCfg, {.parallelOps = &guiCfg.mainCfg.deviceParallelOps}, filePath, newFileMode);
}

void writeBatchConfigFile(const MwrBatchConfig& batchCfg, const PathString& filePath, mode_t newFileMode)
{
    batchFile.write(batchCfg, {.parallelOps = &batchCfg.guiCfg.mainCfg.deviceParallelOps}, filePath, newFileMode);
}

std::wstring getJobNameFromPath(const PathString& filePath)
{
    std::string_view name = filePath.view();
    // The folder part goes first, so that a dot in a folder name is not taken for an extension:
    // "/jobs.d/Backup" gives "Backup".
    if (const size_t pos = name.rfind(kiv::FILE_NAME_SEPARATOR); pos != name.npos)
        name.remove_prefix(pos + 1);
    // Only the last extension is cut. A name that is nothing but an extension, such as ".mwr_gui",
    // gives an empty job name.
    if (const size_t pos = name.rfind('.'); pos != name.npos)
        name = name.substr(0, pos);
    return kiv::utfConvert<std::wstring>(name);
}
}
