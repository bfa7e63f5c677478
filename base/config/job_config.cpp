#include "base/config/job_config.h"

#include "base/config/settings_elements.h"
#include "kiv/file_error.h"
#include "kiv/utf.h"
#include "kiv/xml_file.h"

namespace mrq
{
void writeLocalPairConfig(const LocalPairConfig& pair, const DeviceParallelOps& deviceParallelOps, const kiv::XmlOut& folderPairsOut)
{
    const kiv::XmlOut out = folderPairsOut.addChild("Pair");

    const kiv::XmlOut left = out.child("Left");
    left.writeValue(pair.folderPhraseLeft);
    writeThreadsAttribute(left, pair.folderPhraseLeft, deviceParallelOps);

    const kiv::XmlOut right = out.child("Right");
    right.writeValue(pair.folderPhraseRight);
    writeThreadsAttribute(right, pair.folderPhraseRight, deviceParallelOps);

    if (pair.localCompareSettings)
        writeCompConfig(*pair.localCompareSettings, out.child("Compare"));
    if (pair.localSyncSettings)
        writeSyncConfig(*pair.localSyncSettings, deviceParallelOps, out.child("Synchronize"));
    if (pair.localFilter != FilterConfig())
        writeFilterConfig(pair.localFilter, out.child("Filter"));
}

void readLocalPairConfig(const kiv::XmlIn& pairIn, size_t itemIndex, MainConfiguration& mainCfg, int formatVersion)
{
    LocalPairConfig pair;
    const kiv::XmlIn left = pairIn.child("Left");
    const kiv::XmlIn right = pairIn.child("Right");
    left.readValue(pair.folderPhraseLeft);
    right.readValue(pair.folderPhraseRight);
    if (left.get())
        readThreadsAttribute(left, pair.folderPhraseLeft, mainCfg.deviceParallelOps);
    if (right.get())
        readThreadsAttribute(right, pair.folderPhraseRight, mainCfg.deviceParallelOps);

    if (const kiv::XmlIn cmpIn = pairIn.child("Compare"); cmpIn.get())
    {
        CompareSettings cmpCfg;
        readCompConfig(cmpIn, cmpCfg);
        pair.localCompareSettings = cmpCfg;
    }
    const kiv::XmlIn syncIn = pairIn.child("Synchronize");
    if (syncIn.get())
    {
        SyncSettings syncCfg;
        readSyncConfig(syncIn, syncCfg, mainCfg.deviceParallelOps, formatVersion);
        pair.localSyncSettings = syncCfg;
    }
    if (const kiv::XmlIn filterIn = pairIn.child("Filter"); filterIn.get())
        readFilterConfig(filterIn, pair.localFilter);

    if (pair.localSyncSettings)
    {
        const CompareVariant compareVariant =
            pair.localCompareSettings ? pair.localCompareSettings->compareVariant : mainCfg.compareSettings.compareVariant;
        upgradeOldSyncConfig(syncIn, compareVariant, *pair.localSyncSettings, formatVersion, true /*forFolderPair*/);
    }

    if (itemIndex == 0)
    {
        mainCfg.firstPair = std::move(pair);
        mainCfg.additionalPairs.clear();
    }
    else
        mainCfg.additionalPairs.push_back(std::move(pair));
}

void writeMainConfiguration(const MainConfiguration& mainCfg, const kiv::XmlOut& out)
{
    writeCompConfig(mainCfg.compareSettings, out.child("Compare"));
    writeSyncConfig(mainCfg.syncSettings, mainCfg.deviceParallelOps, out.child("Synchronize"));
    writeFilterConfig(mainCfg.globalFilter, out.child("Filter"));

    const kiv::XmlOut folderPairs = out.child("FolderPairs");
    writeLocalPairConfig(mainCfg.firstPair, mainCfg.deviceParallelOps, folderPairs);
    for (const LocalPairConfig& pair : mainCfg.additionalPairs)
        writeLocalPairConfig(pair, mainCfg.deviceParallelOps, folderPairs);

    const kiv::XmlOut errors = out.child("Errors");
    errors.writeAttribute("Ignore", mainCfg.ignoreErrors);
    errors.writeAttribute("Retry", mainCfg.retryCount);
    errors.writeAttribute("Delay", mainCfg.retryDelay);

    const kiv::XmlOut command = out.child("PostSyncCommand");
    command.writeValue(mainCfg.postSyncCommand);
    command.writeAttribute("Condition", mainCfg.postSyncCondition);

    out.child("LogFolder").writeValue(mainCfg.logFolderPhrase);

    const kiv::XmlOut email = out.child("EmailNotification");
    email.writeValue(mainCfg.emailAddress);
    email.writeAttribute("Condition", mainCfg.emailCondition);
}

void readMainConfiguration(const kiv::XmlIn& in, MainConfiguration& mainCfg, int formatVersion)
{
    readCompConfig(in.child("Compare"), mainCfg.compareSettings);
    const kiv::XmlIn syncIn = in.child("Synchronize");
    readSyncConfig(syncIn, mainCfg.syncSettings, mainCfg.deviceParallelOps, formatVersion);
    upgradeOldSyncConfig(syncIn, mainCfg.compareSettings.compareVariant, mainCfg.syncSettings, formatVersion, false /*forFolderPair*/);
    readFilterConfig(in.child("Filter"), mainCfg.globalFilter);

    size_t itemIndex = 0;
    in.child("FolderPairs").readList([&](const kiv::XmlIn& pairIn) { readLocalPairConfig(pairIn, itemIndex++, mainCfg, formatVersion); });

    const kiv::XmlIn errors = in.child("Errors");
    errors.readAttribute("Ignore", mainCfg.ignoreErrors);
    errors.readAttribute("Retry", mainCfg.retryCount);
    errors.readAttribute("Delay", mainCfg.retryDelay);

    const kiv::XmlIn command = in.child("PostSyncCommand");
    command.readValue(mainCfg.postSyncCommand);
    command.readAttribute("Condition", mainCfg.postSyncCondition);

    in.child("LogFolder").readValue(mainCfg.logFolderPhrase);

    const kiv::XmlIn email = in.child("EmailNotification");
    email.readValue(mainCfg.emailAddress);
    email.readAttribute("Condition", mainCfg.emailCondition);
}

void writeGuiConfigElements(const MwrGuiConfig& guiCfg, const kiv::XmlOut& out)
{
    out.child("Notes").writeValue(guiCfg.mainCfg.notes);
    writeMainConfiguration(guiCfg.mainCfg, out);
    out.child("GridViewType").writeValue(guiCfg.gridViewType);
}

void readGuiConfigElements(const kiv::XmlIn& in, MwrGuiConfig& guiCfg, int formatVersion)
{
    if (formatVersion >= 18)
        in.child("Notes").readValue(guiCfg.mainCfg.notes);
    readMainConfiguration(in, guiCfg.mainCfg, formatVersion);
    if (formatVersion >= 19)
        in.child("GridViewType").readValue(guiCfg.gridViewType);
    else
        in.child("Gui").child("GridViewType").readValue(guiCfg.gridViewType);
}

void writeBatchConfigElements(const MwrBatchConfig& batchCfg, const kiv::XmlOut& out)
{
    writeGuiConfigElements(batchCfg.guiCfg, out);

    const kiv::XmlOut batch = out.child("Batch");
    const kiv::XmlOut progress = batch.child("ProgressDialog");
    progress.writeAttribute("Minimized", batchCfg.batchCfg.minimizeProgressDialog);
    progress.writeAttribute("AutoClose", batchCfg.batchCfg.autoCloseSummary);
    batch.child("ErrorDialog").writeValue(batchCfg.batchCfg.errorHandling);
    batch.child("PostSyncAction").writeValue(batchCfg.batchCfg.postBatchAction);
}

void readBatchConfigElements(const kiv::XmlIn& in, MwrBatchConfig& batchCfg, int formatVersion)
{
    if (formatVersion >= 19)
        readGuiConfigElements(in, batchCfg.guiCfg, formatVersion);
    else
        readMainConfiguration(in, batchCfg.guiCfg.mainCfg, formatVersion);

    const kiv::XmlIn batch = in.child("Batch");
    const kiv::XmlIn progress = batch.child("ProgressDialog");
    progress.readAttribute("Minimized", batchCfg.batchCfg.minimizeProgressDialog);
    progress.readAttribute("AutoClose", batchCfg.batchCfg.autoCloseSummary);
    batch.child("ErrorDialog").readValue(batchCfg.batchCfg.errorHandling);
    batch.child("PostSyncAction").readValue(batchCfg.batchCfg.postBatchAction);
}

ConfigReadResult<MwrGuiConfig> readGuiConfigFile(const kiv::XmlDoc& doc, const PathString& filePath)
{
    ConfigReadResult<MwrGuiConfig> result;
    const ConfigReadWarning warning = readConfigContent(
        doc, filePath, XML_FORMAT_GUI, [&](const kiv::XmlIn& in, int formatVersion) { readGuiConfigElements(in, result.config, formatVersion); },
        [&] { writeGuiConfigFile(result.config, filePath); });
    result.warning = warning.text;
    result.incomplete = warning.incomplete;
    return result;
}

ConfigReadResult<MwrBatchConfig> readBatchConfigByFormat(const kiv::XmlDoc& doc, const PathString& filePath)
{
    ConfigReadResult<MwrBatchConfig> result;
    const ConfigReadWarning warning = readConfigContent(
        doc, filePath, XML_FORMAT_BATCH,
        [&](const kiv::XmlIn& in, int formatVersion) { readBatchConfigElements(in, result.config, formatVersion); },
        [&] { writeBatchConfigFile(result.config, filePath); });
    result.warning = warning.text;
    result.incomplete = warning.incomplete;
    return result;
}

ConfigReadResult<MwrBatchConfig> readBatchConfigFile(const PathString& filePath)
{
    const kiv::XmlDoc doc = kiv::loadXml(filePath);
    checkXmlType(doc, XML_TYPE_BATCH, filePath);
    return readBatchConfigByFormat(doc, filePath);
}

void writeGuiConfigFile(const MwrGuiConfig& guiCfg, const PathString& filePath, mode_t newFileMode)
{
    kiv::XmlDoc doc = makeConfigDoc(XML_TYPE_GUI, XML_FORMAT_GUI);
    writeGuiConfigElements(guiCfg, kiv::XmlOut(doc));
    kiv::saveXml(doc, filePath, newFileMode);
}

void writeBatchConfigFile(const MwrBatchConfig& batchCfg, const PathString& filePath, mode_t newFileMode)
{
    kiv::XmlDoc doc = makeConfigDoc(XML_TYPE_BATCH, XML_FORMAT_BATCH);
    writeBatchConfigElements(batchCfg, kiv::XmlOut(doc));
    kiv::saveXml(doc, filePath, newFileMode);
}

std::wstring getJobNameFromPath(const PathString& filePath)
{
    std::string_view name = filePath.view();
    if (const size_t pos = name.rfind(kiv::FILE_NAME_SEPARATOR); pos != name.npos)
        name.remove_prefix(pos + 1);
    if (const size_t pos = name.rfind('.'); pos != name.npos)
        name = name.substr(0, pos);
    return kiv::utfConvert<std::wstring>(name);
}
}
