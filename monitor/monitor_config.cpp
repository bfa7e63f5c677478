/*
 * Loads and saves monitoring configurations, derives one from a batch job and takes language and
 * color theme from the main program's settings. readConfig chooses by the document's type: a batch
 * job goes to importBatchJob, everything else to readMonitorConfig, which accepts the REAL type
 * alone. The impl functions get the configuration folder or the launcher path from their caller,
 * and the functions of the same name outside impl fill in the program's own. Unreadable elements
 * make the batch import and the settings fail, whereas a monitoring configuration can come back
 * with a warning.
 */
#include "monitor/monitor_config.h"

#include <wx/uilocale.h>

#include "base/config/config_file.h"
#include "base/config/program_folders.h"
#include "base/config/settings_schema.h"
#include "base/settings_enums.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"
#include "kiv/xml_bind.h"
#include "kiv/xml_file.h"

#include <set>

namespace nwt
{
namespace
{
constexpr int XML_FORMAT_REAL = 2;
constexpr std::string_view XML_TYPE_REAL = "REAL";

// Built at the first call. realFile stores this function and not the schema, which lets it be a
// compile-time constant.
const mrq::SettingsSchema<MwrRealConfig>& monitorConfigSchema()
{
    static const mrq::SettingsSchema<MwrRealConfig> schema{
        mrq::child("Directories", mrq::items(&MwrRealConfig::directories)),
        mrq::element("Delay", &MwrRealConfig::delay),
        mrq::element("Commandline", &MwrRealConfig::commandline),
    };
    return schema;
}

constexpr mrq::SettingsFile<MwrRealConfig> realFile{XML_TYPE_REAL, XML_FORMAT_REAL, monitorConfigSchema};

kiv::FileError invalidConfiguration(const PathString& filePath)
{
    return kiv::FileError(kiv::replaceCopy(kiv::translate(L"File %x does not contain a valid configuration."), L"%x", kiv::quotePath(filePath)));
}

// Uses the text of the overload above as the message and lists the unreadable elements as details.
kiv::FileError invalidConfiguration(const PathString& filePath, const kiv::XmlIn& in)
{
    return kiv::FileError(invalidConfiguration(filePath).toString(),
                          kiv::translate(L"The following XML elements could not be read:") + L"\n" + in.failedElements());
}

// The two folder phrases of a job's folder pair.
struct PairPhrases
{
    PathString left;
    PathString right;
};

// Builds a configuration that watches both sides of the job's folder pairs and starts the job
// through the launcher after a change.
ConfigWithWarning importBatchJob(const kiv::XmlDoc& doc, const PathString& jobPath, const PathString& launcherPath) // throw FileError
{
    static const mrq::SettingsSchema<PairPhrases> pairSchema{
        mrq::element("Left", &PairPhrases::left),
        mrq::element("Right", &PairPhrases::right),
    };
    const kiv::XmlIn in(doc);
    // A set, so a folder used by several pairs is watched once: the pairs /a, /b and /b, /c give
    // three folders. The result follows the set's order, not that of the pairs.
    std::set<PathString> phrases; // Linux paths differing in case are different folders
    mrq::readRecordItems(in.child("FolderPairs"), pairSchema, mrq::UnreadableItem::keepAndReport, {}, [] {},
                         [&](PairPhrases&& pair, size_t, const kiv::XmlIn&) { phrases.insert({pair.left, pair.right}); });
    // One unreadable element refuses the whole job; otherwise a folder could be missing from the
    // monitoring without notice.
    if (!in.failedElements().empty())
        throw invalidConfiguration(jobPath, in);

    // Only folders and command line are filled in; the delay keeps the default of MwrRealConfig.
    ConfigWithWarning result;
    for (const PathString& phrase : phrases)
        if (!kiv::trimCopy(phrase.view()).empty())
            result.config.directories.push_back(phrase);
    // POSIX quoting: a job named "a$(x).mwr_batch" must stay a name
    result.config.commandline = kiv::quoteCommandArg(launcherPath) + " " + kiv::quoteCommandArg(jobPath);
    return result;
}
}

std::string getXmlTypeOfDoc(const kiv::XmlDoc& doc)
{
    return mrq::getXmlTypeOfDoc(doc);
}

PathString getLauncherPath()
{
    return kiv::appendPath(mrq::getInstallDirPath(), "Mirrorwright");
}

void impl::writeConfig(const MwrRealConfig& config, const PathString& filePath, const PathString& configDir)
{
    // configDir does not affect where the file goes, only the mode that is passed along for it.
    realFile.write(config, {}, filePath, mrq::getNewConfigFileMode(filePath, configDir));
}

void writeConfig(const MwrRealConfig& config, const PathString& filePath)
{
    impl::writeConfig(config, filePath, mrq::getConfigDirPath());
}

ConfigWithWarning readMonitorConfig(const PathString& filePath)
{
    const kiv::XmlDoc doc = kiv::loadXml(filePath);
    if (getXmlTypeOfDoc(doc) != XML_TYPE_REAL)
        throw invalidConfiguration(filePath);

    // The last callback lets read store the configuration under the same path, so do not assume
    // that reading leaves the file untouched.
    mrq::ConfigReadResult<MwrRealConfig> result = realFile.read(doc, filePath, {}, [](MwrRealConfig&) { return mrq::SettingsReadContext{}; },
                                                                [&](const MwrRealConfig& config) { writeConfig(config, filePath); });
    return {std::move(result.config), std::move(result.warning)};
}

// The parameter hides the function of the same name and is called for a batch job only.
ConfigWithWarning impl::readConfig(const PathString& filePath, const std::function<PathString()>& getLauncherPath)
{
    const kiv::XmlDoc doc = kiv::loadXml(filePath);
    if (getXmlTypeOfDoc(doc) == mrq::XML_TYPE_BATCH)
        return importBatchJob(doc, filePath, getLauncherPath());
    // Loads the file anew and checks its type itself, so a document of a foreign type is refused
    // there.
    return readMonitorConfig(filePath);
}

ConfigWithWarning readConfig(const PathString& filePath)
{
    return impl::readConfig(filePath, [] { return getLauncherPath(); });
}

GlobalUiSettings impl::readGlobalUiSettings(const PathString& configDir)
{
    GlobalUiSettings settings;
    const PathString filePath = kiv::appendPath(configDir, "GlobalSettings.xml");
    kiv::XmlDoc doc;
    try
    {
        doc = kiv::loadXml(filePath);
    }
    catch (const kiv::FileError&)
    {
        // A missing file is normal and gives the defaults. One that exists but cannot be loaded is
        // an error, and the plain throw passes on the original exception. Looking only after the
        // failure avoids a gap between test and loading in which the file could vanish.
        if (kiv::getItemTypeIfExists(filePath))
            throw;
        return settings;
    }
    if (getXmlTypeOfDoc(doc) != mrq::XML_TYPE_GLOBAL)
        throw invalidConfiguration(filePath);

    const kiv::XmlIn in(doc);
    const kiv::XmlIn language = in.child("Language");
    std::wstring code;
    if (language.readAttribute("Code", code))
    {
        // Canonical names only, as the main program writes them.
        if (const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(wxString(code)))
            settings.language = static_cast<wxLanguage>(info->Language);
        else
            language.logFailedAttribute("Code");
    }

    // Copied to the settings only if the attribute could be read; otherwise the default of
    // GlobalUiSettings stays.
    mrq::ColorTheme theme = mrq::ColorTheme::system;
    if (in.child("ColorTheme").readAttribute("Appearance", theme))
        settings.colorTheme = static_cast<int32_t>(theme);
    // Stands after both reads, so that one error can name a bad language code and a bad theme
    // together. Throwing also gives up a value that was read correctly: the caller gets all of the
    // settings or none.
    if (!in.failedElements().empty())
        throw invalidConfiguration(filePath, in);
    return settings;
}

GlobalUiSettings readGlobalUiSettings()
{
    return impl::readGlobalUiSettings(mrq::getConfigDirPath());
}
}
