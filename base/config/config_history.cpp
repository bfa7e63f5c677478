/*
 * Converts the configuration history to XML items and back through a single schema, so that both
 * directions agree on names and formats. Two small converters handle the log path and the colour,
 * which need more than a plain attribute. The read and write functions put the macro folders into
 * an environment, which reaches the path converters through their context.
 */
#include "base/config/config_history.h"

#include "afs/device_factory.h"
#include "base/config/config_file.h"
#include "base/config/global_config.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/string_tools.h"

namespace mrq
{
namespace
{
// The log's path phrase through the path macros.
struct StoredLogPath
{
    bool read(const std::string& text, AbstractPath& logPath, const SettingsReadContext& ctx) const
    {
        // Two stages: the stored text becomes a path phrase with its macros resolved, then the
        // phrase becomes a path. write() goes the opposite way.
        PathString phrase;
        StoredPath{}.read(text, phrase, ctx);
        try
        {
            logPath = createAbstractPath(phrase);
        }
        catch (const kiv::FileError&) // a log on a device this build cannot make: the entry stays, without its log
        {
            logPath = createLocalPath(PathString()); // the null device
        }
        return true;
    }
    void write(const AbstractPath& logPath, std::string& text, const SettingsWriteContext& ctx) const
    {
        StoredPath{}.write(AbstractFileSystem::getPathPhrase(logPath), text, ctx);
    }
};

// Six hexadecimal digits, red, green, blue; any other text leaves the entry without colour.
struct HexColor
{
    bool read(const std::string& text, std::optional<RgbColor>& color, const SettingsReadContext&) const
    {
        // The size test also guards the six index accesses. "1020ff" gives red 16, green 32, blue
        // 255.
        if (text.size() == 6)
            color = RgbColor{kiv::unhexify(text[0], text[1]), kiv::unhexify(text[2], text[3]), kiv::unhexify(text[4], text[5])};
        return true;
    }
    void write(const std::optional<RgbColor>& color, std::string& text, const SettingsWriteContext&) const
    {
        // Needs a set colour; the has_value() condition on "Color" in the schema is there for
        // items without one. The channel order must match read().
        for (const uint8_t channel : {color->red, color->green, color->blue})
            kiv::appendHexByte(text, channel);
    }
};
}

ConfigFileItem::ConfigFileItem() : logFilePath(createLocalPath(PathString())) {} // the null device

const SettingsSchema<ConfigFileItem>& configFileItemSchema()
{
    // Built on the first call and kept, so the returned reference stays valid. The four attributes
    // without optional() are required: an item lacking "Result" is dropped, one lacking "Errors"
    // keeps -1.
    static const SettingsSchema<ConfigFileItem> schema{
        attribute("LastSync", &ConfigFileItem::lastSyncTime),
        attribute("Result", &ConfigFileItem::logResult),
        attribute("Config", &ConfigFileItem::cfgFilePath, StoredPath{}),
        attribute("Log", &ConfigFileItem::logFilePath, StoredLogPath{}),
        attribute("Items", &ConfigFileItem::itemsProcessed).optional(),
        attribute("Bytes", &ConfigFileItem::bytesProcessed).optional(),
        attribute("TotalTime", &ConfigFileItem::totalTimeMs).optional(),
        attribute("Errors", &ConfigFileItem::errors).optional(),
        attribute("Warnings", &ConfigFileItem::warnings).optional(),
        attribute("Color", &ConfigFileItem::backColor, HexColor{}).optional([](const ConfigFileItem& item) { return item.backColor.has_value(); }),
    };
    return schema;
}

void writeConfigHistory(const std::vector<ConfigFileItem>& history, const kiv::XmlOut& configurationsOut, const PathMacroFolders& folders)
{
    const SettingsEnvironment env{.folders = folders};
    writeRecordItems(configurationsOut, "Item", configFileItemSchema(), history, {.environment = &env});
}

bool readConfigHistory(const kiv::XmlIn& configurationsIn, std::vector<ConfigFileItem>& history, const PathMacroFolders& folders)
{
    // The context holds only a pointer to this local, which is enough because the list is read
    // before the function returns.
    const SettingsEnvironment env{.folders = folders};
    return readRecordList(configurationsIn, configFileItemSchema(), UnreadableItem::dropAndReportList, {.environment = &env}, history);
}
}
