#include "base/config/settings_elements.h"

#include "afs/device_factory.h"
#include "base/config/config_file.h"
#include "base/config/parallel_ops_phrases.h"
#include "base/config/time_shift_list.h"
#include "kiv/file_error.h"
#include "kiv/string_tools.h"
#include "kiv/xml.h"

#include <algorithm>

namespace mrq
{
namespace
{
// Filter phrases are stored with '/'; files written on Windows hold '\', which the filter reads as the
// same separator.
PathString toStoredSeparators(PathString phrase)
{
    if (phrase.find('\\') != PathString::npos)
        std::replace(phrase.begin(), phrase.end(), '\\', kiv::FILE_NAME_SEPARATOR);
    return phrase;
}

void writePhraseLines(const PathString& phrase, const kiv::XmlOut& out)
{
    const std::string_view trimmed = kiv::trimCopy(phrase.view());
    if (trimmed.empty())
        return;
    const PathString stored = toStoredSeparators(PathString(trimmed));
    kiv::split(stored, '\n', [&](std::string_view line) { out.addChild("Item").writeValue(std::string(line)); });
}

void readPhraseLines(const kiv::XmlIn& in, PathString& phrase)
{
    std::vector<std::string> lines;
    if (!in.readValue(lines))
        return;
    std::string joined;
    for (const std::string& line : lines)
        joined += line + '\n';
    phrase = toStoredSeparators(PathString(kiv::trimCopy(std::string_view(joined))));
}
}

void writeCompConfig(const CompareSettings& cmpCfg, const kiv::XmlOut& out)
{
    out.child("Variant").writeValue(cmpCfg.compareVariant);
    out.child("Symlinks").writeValue(cmpCfg.symlinkHandling);
    out.child("IgnoreTimeShift").writeValue(formatTimeShiftList(cmpCfg.ignoreTimeShiftMinutes));
}

void readCompConfig(const kiv::XmlIn& in, CompareSettings& cmpCfg)
{
    in.child("Variant").readValue(cmpCfg.compareVariant);
    in.child("Symlinks").readValue(cmpCfg.symlinkHandling);
    std::wstring timeShifts;
    if (in.child("IgnoreTimeShift").readValue(timeShifts))
        cmpCfg.ignoreTimeShiftMinutes = parseTimeShiftList(timeShifts);
}

DirectionByChange convertToChangeDetection(const DirectionByDiff& diff)
{
    DirectionByChange change;
    change.left.created = diff.leftOnly;
    change.left.updated = diff.leftNewer;
    change.left.deleted = diff.rightOnly;
    change.right.created = diff.rightOnly;
    change.right.updated = diff.rightNewer;
    change.right.deleted = diff.leftOnly;
    return change;
}

void writeSyncDirections(const SyncDirectionConfig& directions, const kiv::XmlOut& out)
{
    if (const auto* diff = std::get_if<DirectionByDiff>(&directions))
    {
        const kiv::XmlOut outDiff = out.child("Differences");
        outDiff.writeAttribute("LeftOnly", diff->leftOnly);
        outDiff.writeAttribute("LeftNewer", diff->leftNewer);
        outDiff.writeAttribute("RightNewer", diff->rightNewer);
        outDiff.writeAttribute("RightOnly", diff->rightOnly);
    }
    else
    {
        const auto& change = std::get<DirectionByChange>(directions);
        const kiv::XmlOut outChanges = out.child("Changes");
        const auto writeSide = [](const kiv::XmlOut& side, const DirectionByChange::Changes& changes)
        {
            side.writeAttribute("Create", changes.created);
            side.writeAttribute("Update", changes.updated);
            side.writeAttribute("Delete", changes.deleted);
        };
        writeSide(outChanges.child("Left"), change.left);
        writeSide(outChanges.child("Right"), change.right);
    }
}

void readSyncDirections(const kiv::XmlIn& in, SyncDirectionConfig& directions, int formatVersion)
{
    if (formatVersion <= 20)
    {
        std::string variant;
        in.child("Variant").readValue(variant);
        variant = std::string(kiv::trimCopy(std::string_view(variant)));
        if (variant == "TwoWay")
            directions = getDefaultDirections(SyncVariant::twoWay);
        else if (variant == "Mirror")
        {
            directions = getDefaultDirections(SyncVariant::mirror);
            bool detectMovedFiles = false;
            if (in.child("DetectMovedFiles").readValue(detectMovedFiles) && detectMovedFiles)
                directions = convertToChangeDetection(std::get<DirectionByDiff>(directions));
        }
        else if (variant == "Update")
            directions = DirectionByDiff{.leftOnly = SyncDirection::right, .rightOnly = SyncDirection::none,
                                         .leftNewer = SyncDirection::right, .rightNewer = SyncDirection::none};
        else
        {
            DirectionByDiff diff;
            const kiv::XmlIn custom = in.child("CustomDirections");
            custom.child("LeftOnly").readValue(diff.leftOnly);
            custom.child("RightOnly").readValue(diff.rightOnly);
            custom.child("LeftNewer").readValue(diff.leftNewer);
            custom.child("RightNewer").readValue(diff.rightNewer);
            directions = diff;
        }
        return;
    }

    if (const kiv::XmlIn inDiff = in.child("Differences"); inDiff.get())
    {
        DirectionByDiff diff;
        inDiff.readAttribute("LeftOnly", diff.leftOnly);
        inDiff.readAttribute("LeftNewer", diff.leftNewer);
        inDiff.readAttribute("RightNewer", diff.rightNewer);
        inDiff.readAttribute("RightOnly", diff.rightOnly);
        directions = diff;
    }
    else
    {
        DirectionByChange change;
        const kiv::XmlIn inChanges = in.child("Changes");
        const auto readSide = [](const kiv::XmlIn& side, DirectionByChange::Changes& changes)
        {
            side.readAttribute("Create", changes.created);
            side.readAttribute("Update", changes.updated);
            side.readAttribute("Delete", changes.deleted);
        };
        readSide(inChanges.child("Left"), change.left);
        readSide(inChanges.child("Right"), change.right);
        directions = change;
    }
}

size_t getParallelOpsForPhrase(const DeviceParallelOps& deviceParallelOps, const PathString& folderPhrase)
{
    try
    {
        return getDeviceParallelOpsForPhrase(deviceParallelOps, folderPhrase);
    }
    catch (const kiv::FileError&) // a back end missing from this build: the phrase has no count
    {
        return 1;
    }
}

void raiseParallelOpsForPhrase(DeviceParallelOps& deviceParallelOps, const PathString& folderPhrase, size_t parallelOps)
{
    if (parallelOps < 2) // the larger of it and the count held is the count held
        return;
    try
    {
        const AfsDevice device = createAbstractPath(folderPhrase).afsDevice;
        setDeviceParallelOps(deviceParallelOps, device, std::max(getDeviceParallelOps(deviceParallelOps, device), parallelOps));
    }
    catch (const kiv::FileError&) // the count of a device this build cannot make is dropped
    {
    }
}

void readThreadsAttribute(const kiv::XmlIn& in, const PathString& folderPhrase, DeviceParallelOps& deviceParallelOps)
{
    size_t parallelOps = 1;
    if (in.hasAttribute("Threads"))
        in.readAttribute("Threads", parallelOps);
    raiseParallelOpsForPhrase(deviceParallelOps, folderPhrase, parallelOps);
}

void writeThreadsAttribute(const kiv::XmlOut& out, const PathString& folderPhrase, const DeviceParallelOps& deviceParallelOps)
{
    if (const size_t parallelOps = getParallelOpsForPhrase(deviceParallelOps, folderPhrase); parallelOps > 1)
        out.writeAttribute("Threads", parallelOps);
}

void writeSyncConfig(const SyncSettings& syncCfg, const DeviceParallelOps& deviceParallelOps, const kiv::XmlOut& out)
{
    writeSyncDirections(syncCfg.directions, out);
    out.child("DeletionPolicy").writeValue(syncCfg.deletionPolicy);

    const kiv::XmlOut versioning = out.child("VersioningFolder");
    versioning.writeValue(syncCfg.versioningFolder);
    writeThreadsAttribute(versioning, syncCfg.versioningFolder, deviceParallelOps);
    versioning.writeAttribute("Style", syncCfg.versioningStyle);
    if (syncCfg.versioningStyle != VersioningStyle::replace)
    {
        if (syncCfg.maxAgeDays > 0)
            versioning.writeAttribute("MaxAge", syncCfg.maxAgeDays);
        if (syncCfg.minCount > 0)
            versioning.writeAttribute("MinCount", syncCfg.minCount);
        if (syncCfg.maxCount > 0)
            versioning.writeAttribute("MaxCount", syncCfg.maxCount);
    }
}

void readSyncConfig(const kiv::XmlIn& in, SyncSettings& syncCfg, DeviceParallelOps& deviceParallelOps, int formatVersion)
{
    readSyncDirections(in, syncCfg.directions, formatVersion);
    in.child("DeletionPolicy").readValue(syncCfg.deletionPolicy);

    const kiv::XmlIn versioning = in.child("VersioningFolder");
    versioning.readValue(syncCfg.versioningFolder);
    if (versioning.get())
        readThreadsAttribute(versioning, syncCfg.versioningFolder, deviceParallelOps);
    versioning.readAttribute("Style", syncCfg.versioningStyle);
    if (syncCfg.versioningStyle != VersioningStyle::replace)
        for (const auto& [name, field] : {std::pair{"MaxAge", &syncCfg.maxAgeDays}, std::pair{"MinCount", &syncCfg.minCount},
                                          std::pair{"MaxCount", &syncCfg.maxCount}})
            if (versioning.hasAttribute(name))
                versioning.readAttribute(name, *field);
}

void upgradeOldSyncConfig(const kiv::XmlIn& syncIn, CompareVariant compareVariant, SyncSettings& syncCfg, int formatVersion,
                          bool forFolderPair)
{
    if (formatVersion <= 19 && (compareVariant == CompareVariant::content || compareVariant == CompareVariant::size))
    {
        std::string variant;
        syncIn.child("Variant").readValue(variant);
        if (auto* diff = std::get_if<DirectionByDiff>(&syncCfg.directions))
        {
            if (variant == "Update")
                diff->rightNewer = SyncDirection::right;
            else if (variant == "Custom")
            {
                const kiv::XmlIn different = syncIn.child("CustomDirections").child("Different");
                if (!forFolderPair || different.get())
                {
                    SyncDirection direction = SyncDirection::none;
                    different.readValue(direction);
                    diff->leftNewer = diff->rightNewer = direction;
                }
            }
        }
    }
    if (formatVersion <= 22)
    {
        bool detectMovedFiles = false;
        if (syncIn.child("DetectMovedFiles").readValue(detectMovedFiles) && detectMovedFiles)
            if (const auto* diff = std::get_if<DirectionByDiff>(&syncCfg.directions);
                diff && getSyncVariant(syncCfg.directions) == SyncVariant::mirror)
                syncCfg.directions = convertToChangeDetection(*diff);
    }
}

void writeFilterConfig(const FilterConfig& filter, const kiv::XmlOut& out)
{
    writePhraseLines(filter.include, out.child("Include"));
    writePhraseLines(filter.exclude, out.child("Exclude"));

    const kiv::XmlOut sizeMin = out.child("SizeMin");
    sizeMin.writeValue(filter.sizeMin);
    sizeMin.writeAttribute("Unit", filter.sizeMinUnit);

    const kiv::XmlOut sizeMax = out.child("SizeMax");
    sizeMax.writeValue(filter.sizeMax);
    sizeMax.writeAttribute("Unit", filter.sizeMaxUnit);

    const kiv::XmlOut timeSpan = out.child("TimeSpan");
    timeSpan.writeValue(filter.timeSpan);
    timeSpan.writeAttribute("Type", filter.timeSpanUnit);
}

void readFilterConfig(const kiv::XmlIn& in, FilterConfig& filter)
{
    readPhraseLines(in.child("Include"), filter.include);
    readPhraseLines(in.child("Exclude"), filter.exclude);

    const kiv::XmlIn sizeMin = in.child("SizeMin");
    sizeMin.readValue(filter.sizeMin);
    sizeMin.readAttribute("Unit", filter.sizeMinUnit);

    const kiv::XmlIn sizeMax = in.child("SizeMax");
    sizeMax.readValue(filter.sizeMax);
    sizeMax.readAttribute("Unit", filter.sizeMaxUnit);

    const kiv::XmlIn timeSpan = in.child("TimeSpan");
    timeSpan.readValue(filter.timeSpan);
    timeSpan.readAttribute("Type", filter.timeSpanUnit);
}

std::string filterConfigToXmlText(const FilterConfig& filter)
{
    kiv::XmlDoc doc("Filter");
    doc.setEncoding("");
    writeFilterConfig(filter, kiv::XmlOut(doc));
    return kiv::serializeXml(doc, "\r\n", "    ");
}

std::optional<FilterConfig> filterConfigFromXmlText(const std::string& text)
{
    kiv::XmlDoc doc;
    try
    {
        doc = kiv::parseXml(text);
    }
    catch (const kiv::XmlParsingError&)
    {
        return std::nullopt;
    }
    FilterConfig filter;
    const kiv::XmlIn in(doc);
    readFilterConfig(in, filter);
    if (!in.failedElements().empty())
        return std::nullopt;
    return filter;
}
}
