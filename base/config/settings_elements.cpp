/*
 * Describes how the settings records map to XML elements and attributes, with one table per record
 * that readSettings and writeSettings both follow, so reading and writing stay in step. The pair
 * table nests those for comparison, synchronization and filter. Custom fields cover what has no
 * one-to-one form: directions, phrase lists, time shifts and parallel-operation counts, the last
 * of which are kept by device in the context and not in the record. Older formats are handled by a
 * separate reader for directions and by upgradeOldSyncConfig, which corrects directions already
 * read. The two functions at the end use the filter table alone to turn a filter into text and
 * back.
 */
#include "base/config/settings_elements.h"

#include "afs/device_factory.h"
#include "base/config/config_file.h"
#include "base/config/parallel_ops_phrases.h"
#include "base/config/time_shift_list.h"
#include "kiv/file_error.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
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
    // A phrase of nothing but white space writes no Item. "*.txt\n*.doc" gives two.
    const std::string_view trimmed = kiv::trimCopy(phrase.view());
    if (trimmed.empty())
        return;
    const PathString stored = toStoredSeparators(PathString(trimmed));
    kiv::split(stored, '\n', [&](std::string_view line) { out.addChild("Item").writeValue(std::string(line)); });
}

void readPhraseLines(const kiv::XmlIn& in, PathString& phrase)
{
    std::vector<std::string> lines;
    // Without readable items the phrase keeps the value it had.
    if (!in.readValue(lines))
        return;
    std::string joined;
    for (const std::string& line : lines)
        joined += line + '\n';
    // Each line was given a '\n', the last one too, so trimming removes the surplus: items "a" and
    // "b" become "a\nb\n" and then "a\nb".
    phrase = toStoredSeparators(PathString(kiv::trimCopy(std::string_view(joined))));
}

// left create <- left only, left update <- left newer, left delete <- right only, and mirrored.
DirectionByChange convertToChangeDetection(const DirectionByDiff& diff)
{
    // Four directions fill six fields. An item found on the right alone may be new there or
    // deleted on the left, so rightOnly supplies both right.created and left.deleted; leftOnly
    // does the same for the opposite case.
    DirectionByChange change;
    change.left.created = diff.leftOnly;
    change.left.updated = diff.leftNewer;
    change.left.deleted = diff.rightOnly;
    change.right.created = diff.rightOnly;
    change.right.updated = diff.rightNewer;
    change.right.deleted = diff.leftOnly;
    return change;
}

// Format 20 and older: a variant word, with the directions of "Custom" as child elements.
void readDirectionsOfFormat20(const kiv::XmlIn& in, SyncDirectionConfig& directions, const SettingsReadContext&)
{
    std::string variant;
    in.child("Variant").readValue(variant);
    // The word is compared exactly below, so surrounding white space has to go first.
    variant = std::string(kiv::trimCopy(std::string_view(variant)));
    if (variant == "TwoWay")
        directions = getDefaultDirections(SyncVariant::twoWay);
    else if (variant == "Mirror")
    {
        // The std::get below relies on the mirror defaults being held as DirectionByDiff; with
        // another kind it would throw std::bad_variant_access.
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
        // Every other word ends up here, an empty one included, not just "Custom".
        DirectionByDiff diff;
        const kiv::XmlIn customDirections = in.child("CustomDirections");
        customDirections.child("LeftOnly").readValue(diff.leftOnly);
        customDirections.child("RightOnly").readValue(diff.rightOnly);
        customDirections.child("LeftNewer").readValue(diff.leftNewer);
        customDirections.child("RightNewer").readValue(diff.rightNewer);
        directions = diff;
    }
}

const SettingsSchema<DirectionByDiff>& byDifferenceSchema()
{
    // A static inside the function is built at the first call. Tables that nest others can
    // therefore call their functions without depending on the order in which source files are
    // initialised.
    static const SettingsSchema<DirectionByDiff> schema{
        attribute("LeftOnly", &DirectionByDiff::leftOnly),
        attribute("LeftNewer", &DirectionByDiff::leftNewer),
        attribute("RightNewer", &DirectionByDiff::rightNewer),
        attribute("RightOnly", &DirectionByDiff::rightOnly),
    };
    return schema;
}

const SettingsSchema<DirectionByChange>& byChangeSchema()
{
    using Changes = DirectionByChange::Changes;
    // Left and right have the same fields, so one table serves both. It is static like the table
    // that nests it and lives as long.
    static const SettingsSchema<Changes> side{
        attribute("Create", &Changes::created),
        attribute("Update", &Changes::updated),
        attribute("Delete", &Changes::deleted),
    };
    static const SettingsSchema<DirectionByChange> schema{
        nested("Left", &DirectionByChange::left, side),
        nested("Right", &DirectionByChange::right, side),
    };
    return schema;
}

// The list of filter phrases, one "Item" per line.
SettingField<FilterConfig> phraseLines(std::string name, PathString FilterConfig::* phrase)
{
    // Both lambdas capture the member pointer by copy, because the field they belong to outlives
    // this call.
    return child(std::move(name), custom<FilterConfig>([=](const kiv::XmlIn& in, FilterConfig& filter, const SettingsReadContext&)
                                                       { readPhraseLines(in, filter.*phrase); },
                                                       [=](const kiv::XmlOut& out, const FilterConfig& filter, const SettingsWriteContext&)
                                                       { writePhraseLines(filter.*phrase, out); }));
}

// The optional "Threads" attribute of an element holding a folder phrase: the parallel-operation
// count of the phrase's device, written when above 1, read into the larger of it and the count held.
template <class Record>
SettingField<Record> threadsAttribute(PathString Record::* phrase)
{
    // The device comes from the phrase already in the record, so users of this field list the
    // phrase's value before it. The count goes into the shared list of the context; without such a
    // list nothing is stored or written.
    return custom<Record>(
               [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
               {
                   size_t parallelOps = 1;
                   // A missing attribute is normal and stands for 1, so reading is not attempted.
                   if (in.hasAttribute("Threads"))
                       in.readAttribute("Threads", parallelOps);
                   if (ctx.parallelOps && parallelOps > 1) // below 2 the larger of it and the count held is the count held
                       try
                       {
                           // Several phrases may name one device, and the largest count wins
                           // whatever their order: with 4 held, a "Threads" of 2 leaves 4 and one
                           // of 6 makes it 6.
                           const AfsDevice device = createAbstractPath(record.*phrase).afsDevice;
                           setDeviceParallelOps(*ctx.parallelOps, device, std::max(getDeviceParallelOps(*ctx.parallelOps, device), parallelOps));
                       }
                       catch (const kiv::FileError&) // the count of a device this build cannot make is dropped
                       {
                       }
               },
               [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
               {
                   try
                   {
                       // Without a list of counts the value is taken as 1, which writes no
                       // attribute.
                       if (const size_t parallelOps = ctx.parallelOps ? getDeviceParallelOpsForPhrase(*ctx.parallelOps, record.*phrase) : 1; parallelOps > 1)
                           out.writeAttribute("Threads", parallelOps);
                   }
                   catch (const kiv::FileError&) // a back end missing from this build: the phrase has no count
                   {
                   }
               })
        .optional();
}

// Converts between the list of minutes and the text of one element, going through wide strings
// because the list functions work on those. Reading reports success whatever the text is.
struct TimeShiftText
{
    bool read(const std::string& text, std::vector<unsigned int>& minutes, const SettingsReadContext&) const
    {
        minutes = parseTimeShiftList(kiv::utfConvert<std::wstring>(text));
        return true;
    }
    void write(const std::vector<unsigned int>& minutes, std::string& text, const SettingsWriteContext&) const
    {
        text = kiv::utfConvert<std::string>(formatTimeShiftList(minutes));
    }
};
}

// "Differences" when present, otherwise "Changes"; written as the directions' kind.
const SettingsSchema<SyncDirectionConfig>& directionsSchema()
{
    // The directions are a variant, so one custom field picks the element by kind. Formats before
    // 21 go to readDirectionsOfFormat20 instead.
    static const SettingsSchema<SyncDirectionConfig> schema{
        custom<SyncDirectionConfig>(
            [](const kiv::XmlIn& in, SyncDirectionConfig& directions, const SettingsReadContext& ctx)
            {
                // The test is for the element being there, not for its content. emplace starts
                // from a fresh record of the chosen kind, so nothing of the directions held before
                // remains. If neither element exists, the result is of the "Changes" kind.
                if (const kiv::XmlIn byDifference = in.child("Differences"); byDifference.get())
                    readSettings(byDifferenceSchema(), byDifference, directions.emplace<DirectionByDiff>(), ctx);
                else
                    readSettings(byChangeSchema(), in.child("Changes"), directions.emplace<DirectionByChange>(), ctx);
            },
            [](const kiv::XmlOut& out, const SyncDirectionConfig& directions, const SettingsWriteContext& ctx)
            {
                if (const auto* diff = std::get_if<DirectionByDiff>(&directions))
                    writeSettings(byDifferenceSchema(), out.child("Differences"), *diff, ctx);
                else
                    writeSettings(byChangeSchema(), out.child("Changes"), std::get<DirectionByChange>(directions), ctx);
            })
            .since(21, readDirectionsOfFormat20),
    };
    return schema;
}

const SettingsSchema<CompareSettings>& compareSchema()
{
    // The ignored time shifts are a list in the record but a single text in the file, hence the
    // converter on the last field.
    static const SettingsSchema<CompareSettings> schema{
        element("Variant", &CompareSettings::compareVariant),
        element("Symlinks", &CompareSettings::symlinkHandling),
        element("IgnoreTimeShift", &CompareSettings::ignoreTimeShiftMinutes, TimeShiftText{}),
    };
    return schema;
}

const SettingsSchema<SyncSettings>& syncSchema()
{
    // The limits of versions kept count only for a style that keeps several.
    const auto versionLimit = [](const char* name, int SyncSettings::* limit)
    {
        // Two conditions work together. A limit of 0 may be left out, and with the style "replace"
        // the attribute does not apply at all: maxAgeDays 30 is left out under that style, while
        // under another style 30 is written and 0 is not. The second condition looks at
        // versioningStyle, so "Style" has to come before the limits in the list below.
        return attribute(name, limit)
            .optional([=](const SyncSettings& syncCfg) { return syncCfg.*limit > 0; })
            .when([](const SyncSettings& syncCfg) { return syncCfg.versioningStyle != VersioningStyle::replace; });
    };
    // The directions are embedded, so their elements stand directly beside "DeletionPolicy" and
    // not in an element of their own.
    static const SettingsSchema<SyncSettings> schema{
        embed(&SyncSettings::directions, directionsSchema()),
        element("DeletionPolicy", &SyncSettings::deletionPolicy),
        child("VersioningFolder", value(&SyncSettings::versioningFolder), threadsAttribute(&SyncSettings::versioningFolder),
              attribute("Style", &SyncSettings::versioningStyle), versionLimit("MaxAge", &SyncSettings::maxAgeDays),
              versionLimit("MinCount", &SyncSettings::minCount), versionLimit("MaxCount", &SyncSettings::maxCount)),
    };
    return schema;
}

const SettingsSchema<LocalPairConfig>& pairSchema()
{
    // In "Left" and "Right" the phrase comes before its count, which threadsAttribute depends on.
    // A filter equal to a default FilterConfig is left out, so its absence when reading is no
    // failure.
    static const SettingsSchema<LocalPairConfig> schema{
        child("Left", value(&LocalPairConfig::folderPhraseLeft), threadsAttribute(&LocalPairConfig::folderPhraseLeft)),
        child("Right", value(&LocalPairConfig::folderPhraseRight), threadsAttribute(&LocalPairConfig::folderPhraseRight)),
        nested("Compare", &LocalPairConfig::localCompareSettings, compareSchema()),
        nested("Synchronize", &LocalPairConfig::localSyncSettings, syncSchema()),
        nested("Filter", &LocalPairConfig::localFilter, filterSchema())
            .optional([](const LocalPairConfig& pair) { return pair.localFilter != FilterConfig(); }),
    };
    return schema;
}

const SettingsSchema<FilterConfig>& filterSchema()
{
    // Limits hold the number as the element's value and its unit as an attribute, so 10 with a
    // unit of KB is kept as entered and not turned into bytes. The same table serves folder pairs
    // and the text form below.
    static const SettingsSchema<FilterConfig> schema{
        phraseLines("Include", &FilterConfig::include),
        phraseLines("Exclude", &FilterConfig::exclude),
        child("SizeMin", value(&FilterConfig::sizeMin), attribute("Unit", &FilterConfig::sizeMinUnit)),
        child("SizeMax", value(&FilterConfig::sizeMax), attribute("Unit", &FilterConfig::sizeMaxUnit)),
        child("TimeSpan", value(&FilterConfig::timeSpan), attribute("Type", &FilterConfig::timeSpanUnit)),
    };
    return schema;
}

// Works on syncCfg after its directions have been read, and goes back to syncIn for old elements
// the tables do not cover. The two steps run in this order, because the second judges the
// directions the first may have changed.
void upgradeOldSyncConfig(const kiv::XmlIn& syncIn, CompareVariant compareVariant, SyncSettings& syncCfg, int formatVersion,
                          bool forFolderPair)
{
    // Comparing by content or size finds files different without one being newer, so both "newer"
    // directions have to be the same.
    if (formatVersion <= 19 && (compareVariant == CompareVariant::content || compareVariant == CompareVariant::size))
    {
        std::string variant;
        syncIn.child("Variant").readValue(variant);
        if (auto* diff = std::get_if<DirectionByDiff>(&syncCfg.directions))
        {
            // readDirectionsOfFormat20 gave "Update" leftNewer right and rightNewer none. With
            // this line both point right, and a differing file is copied whichever side has the
            // later time.
            if (variant == "Update")
                diff->rightNewer = SyncDirection::right;
            else if (variant == "Custom")
            {
                const kiv::XmlIn different = syncIn.child("CustomDirections").child("Different");
                // A job-wide part without "Different" gets no direction for differing files. A
                // folder pair without it keeps the two directions as they were read.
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
        // Applies to directions that amount to a mirror and are still held by difference. A
        // "Mirror" that readDirectionsOfFormat20 has already converted is held by change, so
        // get_if gives null and it is not converted twice.
        bool detectMovedFiles = false;
        if (syncIn.child("DetectMovedFiles").readValue(detectMovedFiles) && detectMovedFiles)
            if (const auto* diff = std::get_if<DirectionByDiff>(&syncCfg.directions);
                diff && getSyncVariant(syncCfg.directions) == SyncVariant::mirror)
                syncCfg.directions = convertToChangeDetection(*diff);
    }
}

// Writes the filter as a document of its own with "Filter" as the root, using CRLF line ends and
// four spaces of indentation.
std::string filterConfigToXmlText(const FilterConfig& filter)
{
    kiv::XmlDoc doc("Filter");
    doc.setEncoding("");
    writeSettings(filterSchema(), kiv::XmlOut(doc), filter, {});
    return kiv::serializeXml(doc, "\r\n", "    ");
}

// Gives a filter only when the text is well-formed and every element could be read. Anything else
// yields std::nullopt, so a caller does not get a half-filled filter.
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
    readSettings(filterSchema(), in, filter, {});
    // Failures are collected while readSettings runs, so this check has to follow it.
    if (!in.failedElements().empty())
        return std::nullopt;
    return filter;
}
}
