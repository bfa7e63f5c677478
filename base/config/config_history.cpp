#include "base/config/config_history.h"

#include "afs/device_factory.h"
#include "base/config/config_file.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/string_tools.h"

namespace mrq
{
namespace
{
template <class T>
bool readAttributeQuietly(const kiv::XmlElement& element, std::string_view name, T& value)
{
    using kiv::readText;
    const std::string* text = element.getAttribute(name);
    return text && readText(*text, value);
}

AbstractPath logPathFromPhrase(const PathString& phrase)
{
    try
    {
        return createAbstractPath(phrase);
    }
    catch (const kiv::FileError&) // a log on a device this build cannot make: the entry stays, without its log
    {
        return createLocalPath(PathString()); // the null device
    }
}
}

ConfigFileItem::ConfigFileItem() : logFilePath(createLocalPath(PathString())) {} // the null device

std::optional<SyncResult> parseSyncResult(std::string_view text)
{
    return parseConfigWord<SyncResult>(kiv::trimCopy(text));
}

void writeConfigFileItem(const ConfigFileItem& item, const kiv::XmlOut& out, const PathMacroFolders& folders)
{
    out.writeAttribute("LastSync", static_cast<int64_t>(item.lastSyncTime));
    out.writeAttribute("Result", item.logResult);
    out.writeAttribute("Config", insertPathMacros(item.cfgFilePath, folders));
    out.writeAttribute("Log", insertPathMacros(AbstractFileSystem::getPathPhrase(item.logFilePath), folders));
    out.writeAttribute("Items", item.itemsProcessed);
    out.writeAttribute("Bytes", item.bytesProcessed);
    out.writeAttribute("TotalTime", item.totalTimeMs);
    out.writeAttribute("Errors", item.errors);
    out.writeAttribute("Warnings", item.warnings);
    if (item.backColor)
    {
        std::string hex;
        for (const uint8_t channel : {item.backColor->red, item.backColor->green, item.backColor->blue})
            kiv::appendHexByte(hex, channel);
        out.writeAttribute("Color", hex);
    }
}

bool readConfigFileItem(const kiv::XmlIn& in, ConfigFileItem& item, const PathMacroFolders& folders)
{
    const kiv::XmlElement* element = in.get();
    if (!element)
        return false;
    int64_t lastSync = 0;
    std::string resultText;
    PathString cfgPath;
    PathString logPhrase;
    if (!readAttributeQuietly(*element, "LastSync", lastSync) || !readAttributeQuietly(*element, "Result", resultText) ||
        !readAttributeQuietly(*element, "Config", cfgPath) || !readAttributeQuietly(*element, "Log", logPhrase))
        return false;
    const std::optional<SyncResult> result = parseSyncResult(resultText);
    if (!result)
        return false;

    item.lastSyncTime = static_cast<time_t>(lastSync);
    item.logResult = *result;
    item.cfgFilePath = resolvePathMacros(cfgPath, folders);
    item.logFilePath = logPathFromPhrase(resolvePathMacros(logPhrase, folders));
    readAttributeQuietly(*element, "Items", item.itemsProcessed);
    readAttributeQuietly(*element, "Bytes", item.bytesProcessed);
    readAttributeQuietly(*element, "TotalTime", item.totalTimeMs);
    readAttributeQuietly(*element, "Errors", item.errors);
    readAttributeQuietly(*element, "Warnings", item.warnings);

    if (const std::string* color = element->getAttribute("Color"); color && color->size() == 6)
        item.backColor = RgbColor{kiv::unhexify((*color)[0], (*color)[1]), kiv::unhexify((*color)[2], (*color)[3]),
                                  kiv::unhexify((*color)[4], (*color)[5])};
    return true;
}

void writeConfigHistory(const std::vector<ConfigFileItem>& history, const kiv::XmlOut& configurationsOut, const PathMacroFolders& folders)
{
    for (const ConfigFileItem& item : history)
        writeConfigFileItem(item, configurationsOut.addChild("Item"), folders);
}

bool readConfigHistory(const kiv::XmlIn& configurationsIn, std::vector<ConfigFileItem>& history, const PathMacroFolders& folders)
{
    if (!configurationsIn.get())
    {
        configurationsIn.logFailedElement(configurationsIn.path());
        return false;
    }
    history.clear();
    bool allRead = true;
    configurationsIn.readList([&](const kiv::XmlIn& itemIn)
    {
        ConfigFileItem item;
        if (readConfigFileItem(itemIn, item, folders))
            history.push_back(std::move(item));
        else
            allRead = false;
    });
    if (!allRead)
        configurationsIn.logFailedElement(configurationsIn.path());
    return allRead;
}
}
