#include "base/config/global_config_file.h"

#include "base/config/settings_elements.h"
#include "kiv/dpi_scale.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"
#include "kiv/xml_file.h"

#include <wx/uilocale.h>

#include <algorithm>
#include <optional>

namespace mrq
{
namespace
{
PathString toFilterKey(const PathString& phrase)
{
    PathString key = phrase;
    std::replace(key.begin(), key.end(), '\\', kiv::FILE_NAME_SEPARATOR);
    return kiv::getUpperCase(key);
}

// Settings files hold the canonical names of the toolkit's language table ("en_US"), the only form
// that stays the same when the table's descriptions change.
void writeLanguage(wxLanguage language, const kiv::XmlOut& out)
{
    wxString code = wxUILocale::GetLanguageCanonicalName(language); // empty for "default", "unknown" and strays
    if (code.empty())
        code = wxUILocale::GetLanguageCanonicalName(wxLANGUAGE_ENGLISH_US);
    out.writeAttribute("Code", code.utf8_string());
}

// A canonical name or a description, in any letter case.
std::optional<wxLanguage> findLanguage(const std::wstring& nameOrDescription)
{
    if (const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(wxString(nameOrDescription)))
        return static_cast<wxLanguage>(info->Language);
    return std::nullopt;
}

void readLanguage(const kiv::XmlIn& in, wxLanguage& language)
{
    if (in.hasAttribute("Name"))
    {
        std::wstring name;
        in.readAttribute("Name", name);
        // The descriptions older files stored where the toolkit's table now has other words.
        static constexpr std::pair<std::wstring_view, std::wstring_view> oldNames[] = {
            {L"English (US)", L"en_US"},         {L"Chinese (Simplified)", L"zh_CN"}, {L"Chinese (Traditional)", L"zh_TW"},
            {L"English (U.K.)", L"en_GB"},       {L"Norwegian (Bokmal)", L"no"},      {L"Portuguese (Brazilian)", L"pt_BR"},
        };
        for (const auto& [oldName, code] : oldNames)
            if (name == oldName)
                name = code;
        if (const std::optional<wxLanguage> found = findLanguage(name))
            language = *found;
        return;
    }
    std::wstring code;
    if (!in.readAttribute("Code", code))
        return;
    if (const std::optional<wxLanguage> found = findLanguage(code))
        language = *found;
    else
        in.logFailedAttribute("Code");
}

void writePathList(const std::vector<PathString>& paths, const kiv::XmlOut& out, const PathMacroFolders* folders)
{
    out.writeList(folders ? insertPathMacros(paths, *folders) : paths, "Item");
}

void readPathList(const kiv::XmlIn& in, std::vector<PathString>& paths, const PathMacroFolders* folders)
{
    if (in.readValue(paths) && folders)
        paths = resolvePathMacros(paths, *folders);
}

void readPathAttribute(const kiv::XmlIn& in, std::string_view name, PathString& path, const PathMacroFolders& folders)
{
    if (in.readAttribute(name, path))
        path = resolvePathMacros(path, folders);
}

DpiLayout& currentScaleLayout(GlobalConfig& cfg)
{
    return cfg.dpiLayouts.try_emplace(kiv::getDpiScalePercent()).first->second;
}

// "OptionalDialogs" in the order of the file: the four confirmations, then the ten warnings.
constexpr std::pair<const char*, bool ConfirmationDialogs::*> confirmationDialogs[] = {
    {"ConfirmStartSync", &ConfirmationDialogs::confirmSyncStart},
    {"ConfirmSaveConfig", &ConfirmationDialogs::confirmSaveConfig},
    {"ConfirmSwapSides", &ConfirmationDialogs::confirmSwapSides},
    {"ConfirmCommandMassInvoke", &ConfirmationDialogs::confirmCommandMassInvoke},
};
constexpr std::pair<const char*, bool WarningDialogs::*> warningDialogs[] = {
    {"WarnFolderNotExisting", &WarningDialogs::warnFolderNotExisting},
    {"WarnFoldersDifferInCase", &WarningDialogs::warnFoldersDifferInCase},
    {"WarnUnresolvedConflicts", &WarningDialogs::warnUnresolvedConflicts},
    {"WarnNotEnoughDiskSpace", &WarningDialogs::warnNotEnoughDiskSpace},
    {"WarnSignificantDifference", &WarningDialogs::warnSignificantDifference},
    {"WarnRecycleBinNotAvailable", &WarningDialogs::warnRecycleBinNotAvailable},
    {"WarnDependentFolderPair", &WarningDialogs::warnDependentFolderPair},
    {"WarnDependentBaseFolders", &WarningDialogs::warnDependentBaseFolders},
    {"WarnDirectoryLockFailed", &WarningDialogs::warnDirectoryLockFailed},
    {"WarnVersioningFolderPartOfSync", &WarningDialogs::warnVersioningFolderPartOfSync},
};

constexpr std::pair<const char*, bool ViewFilterDefault::*> viewFilterCategories[] = {
    {"Equal", &ViewFilterDefault::equal}, {"Conflict", &ViewFilterDefault::conflict}, {"Excluded", &ViewFilterDefault::excluded}};
constexpr std::pair<const char*, bool ViewFilterDefault::*> viewFilterDifferences[] = {
    {"LeftOnly", &ViewFilterDefault::leftOnly},     {"RightOnly", &ViewFilterDefault::rightOnly}, {"LeftNewer", &ViewFilterDefault::leftNewer},
    {"RightNewer", &ViewFilterDefault::rightNewer}, {"Different", &ViewFilterDefault::different}};
constexpr std::pair<const char*, bool ViewFilterDefault::*> viewFilterActions[] = {
    {"CreateLeft", &ViewFilterDefault::createLeft}, {"CreateRight", &ViewFilterDefault::createRight},
    {"UpdateLeft", &ViewFilterDefault::updateLeft}, {"UpdateRight", &ViewFilterDefault::updateRight},
    {"DeleteLeft", &ViewFilterDefault::deleteLeft}, {"DeleteRight", &ViewFilterDefault::deleteRight},
    {"DoNothing", &ViewFilterDefault::doNothing}};

template <class Record, size_t N>
void writeFlags(const Record& record, const std::pair<const char*, bool Record::*> (&flags)[N], const kiv::XmlOut& out)
{
    for (const auto& [name, flag] : flags)
        out.writeAttribute(name, record.*flag);
}

template <class Record, size_t N>
void readFlags(const kiv::XmlIn& in, Record& record, const std::pair<const char*, bool Record::*> (&flags)[N])
{
    for (const auto& [name, flag] : flags)
        in.readAttribute(name, record.*flag);
}

// Format 21 and older: the old default exclusions with the entries of old systems dropped and the
// current defaults added.
void readOldExclusionFilter(const kiv::XmlIn& in, FilterConfig& defaultFilter)
{
    std::vector<PathString> phrases;
    if (!in.readValue(phrases))
        return;
    const PathString dropped[] = {toFilterKey("*/desktop.ini"), toFilterKey("/RECYCLED/"), toFilterKey("/RECYCLER/")};
    std::erase_if(phrases, [&](const PathString& phrase)
                  { return std::find(std::begin(dropped), std::end(dropped), toFilterKey(phrase)) != std::end(dropped); });
    kiv::split(kiv::trimCopy(defaultFilter.exclude.view()), '\n', [&](std::string_view line) { phrases.emplace_back(line); });
    removeDuplicateFilterPhrases(phrases);

    std::string joined;
    for (const PathString& phrase : phrases)
        joined += std::string(phrase.view()) + '\n';
    std::replace(joined.begin(), joined.end(), '\\', kiv::FILE_NAME_SEPARATOR);
    defaultFilter.exclude = PathString(kiv::trimCopy(std::string_view(joined)));
}
}

void removeDuplicateFilterPhrases(std::vector<PathString>& phrases)
{
    std::vector<PathString> keys;
    std::vector<PathString> unique;
    for (const PathString& phrase : phrases)
    {
        PathString key = toFilterKey(phrase);
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            continue;
        keys.push_back(std::move(key));
        unique.push_back(phrase);
    }
    phrases = std::move(unique);
}

void writeGlobalConfigElements(const GlobalConfig& cfg, const kiv::XmlOut& out, const SettingsEnvironment& env)
{
    const PathMacroFolders& folders = env.folders;
    const auto macros = [&](const PathString& path) { return insertPathMacros(path, folders); };

    writeLanguage(cfg.programLanguage, out.child("Language"));
    out.child("ColorTheme").writeAttribute("Appearance", cfg.appColorTheme);
    out.child("FailSafeFileCopy").writeAttribute("Enabled", cfg.failSafeFileCopy);
    out.child("CopyLockedFiles").writeAttribute("Enabled", cfg.copyLockedFiles);
    out.child("CopyFilePermissions").writeAttribute("Enabled", cfg.copyFilePermissions);
    out.child("FileTimeTolerance").writeAttribute("Seconds", cfg.fileTimeTolerance);
    out.child("RunWithBackgroundPriority").writeAttribute("Enabled", cfg.runWithBackgroundPriority);
    out.child("LockDirectoriesDuringSync").writeAttribute("Enabled", cfg.lockDirectoriesDuringSync);
    out.child("VerifyCopiedFiles").writeAttribute("Enabled", cfg.verifyCopiedFiles);
    out.child("LogFiles").writeAttribute("MaxAge", cfg.logfilesMaxAgeDays);
    out.child("LogFiles").writeAttribute("Format", cfg.logFormat);
    out.child("ProgressDialog").writeAttribute("AutoClose", cfg.progressDlgAutoClose);

    const kiv::XmlOut optionalDialogs = out.child("OptionalDialogs");
    for (const auto& [name, flag] : confirmationDialogs)
        optionalDialogs.child(name).writeAttribute("Show", cfg.confirmDlgs.*flag);
    for (const auto& [name, flag] : warningDialogs)
        optionalDialogs.child(name).writeAttribute("Show", cfg.warnDlgs.*flag);

    const kiv::XmlOut sounds = out.child("Sounds");
    sounds.child("CompareFinished").writeAttribute("Path", macros(cfg.soundFileCompareFinished));
    sounds.child("SyncFinished").writeAttribute("Path", macros(cfg.soundFileSyncFinished));
    sounds.child("AlertPending").writeAttribute("Path", macros(cfg.soundFileAlertPending));

    const MainDialogSettings& mainDlg = cfg.mainDlg;
    const kiv::XmlOut mainDialog = out.child("MainDialog");
    mainDialog.child("SearchPanel").writeAttribute("CaseSensitive", mainDlg.searchCaseSensitive);

    const kiv::XmlOut configPanel = mainDialog.child("ConfigPanel");
    configPanel.writeAttribute("ScrollPos", mainDlg.cfgGridScrollPos);
    configPanel.writeAttribute("SyncOverdue", mainDlg.cfgGridSyncOverdueDays);
    configPanel.writeAttribute("SortByColumn", mainDlg.cfgGridSortColumn);
    configPanel.writeAttribute("SortAscending", mainDlg.cfgGridSortAscending);
    const kiv::XmlOut configurations = configPanel.child("Configurations");
    configurations.writeAttribute("MaxSize", mainDlg.cfgHistoryMaxSize);
    configurations.writeAttribute("LastSelected", macros(mainDlg.cfgFileLastSelected));
    writeConfigHistory(mainDlg.cfgHistory, configurations, folders);
    writePathList(mainDlg.lastUsedCfgFiles, configPanel.child("LastUsed"), &folders);

    const kiv::XmlOut overviewPanel = mainDialog.child("OverviewPanel");
    overviewPanel.writeAttribute("ShowPercentage", mainDlg.overviewShowPercentage);
    overviewPanel.writeAttribute("SortByColumn", mainDlg.overviewSortColumn);
    overviewPanel.writeAttribute("SortAscending", mainDlg.overviewSortAscending);

    const kiv::XmlOut filePanel = mainDialog.child("FilePanel");
    filePanel.writeAttribute("ShowIcons", cfg.showIcons);
    filePanel.writeAttribute("IconSize", cfg.iconSize);
    filePanel.writeAttribute("SashOffset", cfg.sashOffset);
    filePanel.writeAttribute("FolderPairsMax", mainDlg.folderPairsMax);
    filePanel.writeAttribute("PathFormatLeft", cfg.itemPathFormatLeftGrid);
    filePanel.writeAttribute("PathFormatRight", cfg.itemPathFormatRightGrid);
    const kiv::XmlOut historyLeft = filePanel.child("FolderHistoryLeft");
    writePathList(mainDlg.folderHistoryLeft, historyLeft, &folders);
    historyLeft.writeAttribute("LastSelected", macros(mainDlg.folderLastSelectedLeft));
    const kiv::XmlOut historyRight = filePanel.child("FolderHistoryRight");
    writePathList(mainDlg.folderHistoryRight, historyRight, &folders);
    historyRight.writeAttribute("LastSelected", macros(mainDlg.folderLastSelectedRight));

    const kiv::XmlOut copyTo = mainDialog.child("ManualCopyTo");
    copyTo.writeAttribute("KeepRelativePaths", mainDlg.copyToKeepRelativePaths);
    copyTo.writeAttribute("OverwriteIfExists", mainDlg.copyToOverwriteIfExists);
    const kiv::XmlOut copyToHistory = copyTo.child("FolderHistory");
    writePathList(mainDlg.copyToFolderHistory, copyToHistory, &folders);
    copyToHistory.writeAttribute("TargetFolder", macros(mainDlg.copyToTargetFolder));
    copyToHistory.writeAttribute("LastSelected", macros(mainDlg.copyToTargetFolderLastSelected));

    const kiv::XmlOut viewFilter = mainDialog.child("DefaultViewFilter");
    writeFlags(cfg.viewFilterDefault, viewFilterCategories, viewFilter);
    writeFlags(cfg.viewFilterDefault, viewFilterDifferences, viewFilter.child("Difference"));
    writeFlags(cfg.viewFilterDefault, viewFilterActions, viewFilter.child("Action"));

    out.child("FolderHistory").writeAttribute("MaxSize", cfg.folderHistoryMaxSize);
    out.child("SftpKeyFile").writeAttribute("LastSelected", macros(cfg.sftpKeyFileLastSelected));
    writeFilterConfig(cfg.defaultFilter, out.child("DefaultFilter"));

    const kiv::XmlOut versioningHistory = out.child("VersioningFolderHistory");
    writePathList(cfg.versioningFolderHistory, versioningHistory, nullptr);
    versioningHistory.writeAttribute("LastSelected", macros(cfg.versioningFolderLastSelected));
    out.child("LogFolder").writeValue(macros(cfg.logFolderPath));
    const kiv::XmlOut logFolderHistory = out.child("LogFolderHistory");
    writePathList(cfg.logFolderHistory, logFolderHistory, &folders);
    logFolderHistory.writeAttribute("LastSelected", macros(cfg.logFolderLastSelected));

    const kiv::XmlOut emailHistory = out.child("EmailHistory");
    emailHistory.writeList(cfg.emailHistory, "Item");
    emailHistory.writeAttribute("MaxSize", cfg.emailHistoryMaxSize);
    const kiv::XmlOut commandHistory = out.child("CommandHistory");
    commandHistory.writeList(cfg.commandHistory, "Item");
    commandHistory.writeAttribute("MaxSize", cfg.commandHistoryMaxSize);

    writeExternalApps(cfg.externalApps, out.child("ExternalApps"));
    out.child("LastOnlineCheck").writeValue(cfg.lastUpdateCheck);
    out.child("LastOnlineVersion").writeValue(cfg.lastOnlineVersion);
    out.child("WelcomeDialogVersion").writeValue(cfg.welcomeDialogLastVersion);
    writeDpiLayouts(cfg.dpiLayouts, out.child("DpiLayouts"));
}

void readGlobalConfigElements(const kiv::XmlIn& in, GlobalConfig& cfg, int formatVersion, const SettingsEnvironment& env)
{
    const PathMacroFolders& folders = env.folders;
    const int v = formatVersion;

    readLanguage(in.child("Language"), cfg.programLanguage);
    in.child("ColorTheme").readAttribute("Appearance", cfg.appColorTheme);
    in.child("FailSafeFileCopy").readAttribute("Enabled", cfg.failSafeFileCopy);
    in.child("CopyLockedFiles").readAttribute("Enabled", cfg.copyLockedFiles);
    in.child("CopyFilePermissions").readAttribute("Enabled", cfg.copyFilePermissions);
    in.child("FileTimeTolerance").readAttribute("Seconds", cfg.fileTimeTolerance);
    in.child("RunWithBackgroundPriority").readAttribute("Enabled", cfg.runWithBackgroundPriority);
    in.child("LockDirectoriesDuringSync").readAttribute("Enabled", cfg.lockDirectoriesDuringSync);
    in.child("VerifyCopiedFiles").readAttribute("Enabled", cfg.verifyCopiedFiles);
    in.child("LogFiles").readAttribute("MaxAge", cfg.logfilesMaxAgeDays);
    in.child("LogFiles").readAttribute("Format", cfg.logFormat);

    const kiv::XmlIn progressDialog = in.child("ProgressDialog");
    if (v < 21)
    {
        ProgressDialogLayout& progress = currentScaleLayout(cfg).progressDlg;
        progressDialog.readAttribute("Width", progress.width);
        progressDialog.readAttribute("Height", progress.height);
        progressDialog.readAttribute("Maximized", progress.isMaximized);
    }
    progressDialog.readAttribute("AutoClose", cfg.progressDlgAutoClose);

    const kiv::XmlIn optionalDialogs = in.child("OptionalDialogs");
    for (const auto& [name, flag] : confirmationDialogs)
        optionalDialogs.child(name).readAttribute("Show", cfg.confirmDlgs.*flag);
    for (const auto& [name, flag] : warningDialogs)
        optionalDialogs.child(name).readAttribute("Show", cfg.warnDlgs.*flag);
    if (v < 25)
        cfg.warnDlgs.warnDependentBaseFolders = true;

    if (v >= 23)
    {
        const kiv::XmlIn sounds = in.child("Sounds");
        sounds.child("CompareFinished").readAttribute("Path", cfg.soundFileCompareFinished);
        sounds.child("SyncFinished").readAttribute("Path", cfg.soundFileSyncFinished);
        sounds.child("AlertPending").readAttribute("Path", cfg.soundFileAlertPending);
    }
    else
    {
        const kiv::XmlIn sounds = in.child("NotificationSound");
        sounds.readAttribute("CompareFinished", cfg.soundFileCompareFinished);
        sounds.readAttribute("SyncFinished", cfg.soundFileSyncFinished);
    }
    for (PathString* sound : {&cfg.soundFileCompareFinished, &cfg.soundFileSyncFinished, &cfg.soundFileAlertPending})
        *sound = resolvePathMacros(*sound, folders);

    MainDialogSettings& mainDlg = cfg.mainDlg;
    const kiv::XmlIn mainDialog = in.child("MainDialog");
    if (v < 21)
    {
        kiv::WindowLayout::Rect& mainWindow = currentScaleLayout(cfg).mainWindow;
        mainDialog.readAttribute("Width", mainWindow.width);
        mainDialog.readAttribute("Height", mainWindow.height);
        mainWindow.position = kiv::WindowLayout::Position{};
        mainDialog.readAttribute("PosX", mainWindow.position->x);
        mainDialog.readAttribute("PosY", mainWindow.position->y);
        mainDialog.readAttribute("Maximized", mainWindow.isMaximized);
    }
    mainDialog.child("SearchPanel").readAttribute("CaseSensitive", mainDlg.searchCaseSensitive);

    const kiv::XmlIn configPanel = mainDialog.child("ConfigPanel");
    configPanel.readAttribute("ScrollPos", mainDlg.cfgGridScrollPos);
    configPanel.readAttribute("SyncOverdue", mainDlg.cfgGridSyncOverdueDays);
    configPanel.readAttribute("SortByColumn", mainDlg.cfgGridSortColumn);
    configPanel.readAttribute("SortAscending", mainDlg.cfgGridSortAscending);
    if (v < 21)
        readColumns(configPanel.child("Columns"), currentScaleLayout(cfg).configColumnAttribs);
    const kiv::XmlIn configurations = configPanel.child("Configurations");
    configurations.readAttribute("MaxSize", mainDlg.cfgHistoryMaxSize);
    readPathAttribute(configurations, "LastSelected", mainDlg.cfgFileLastSelected, folders);
    readConfigHistory(configurations, mainDlg.cfgHistory, folders);
    readPathList(configPanel.child("LastUsed"), mainDlg.lastUsedCfgFiles, &folders);

    const kiv::XmlIn overviewPanel = mainDialog.child("OverviewPanel");
    overviewPanel.readAttribute("ShowPercentage", mainDlg.overviewShowPercentage);
    overviewPanel.readAttribute("SortByColumn", mainDlg.overviewSortColumn);
    overviewPanel.readAttribute("SortAscending", mainDlg.overviewSortAscending);
    if (v < 21)
        readColumns(overviewPanel.child("Columns"), currentScaleLayout(cfg).overviewColumnAttribs);

    const kiv::XmlIn filePanel = mainDialog.child("FilePanel");
    filePanel.readAttribute("ShowIcons", cfg.showIcons);
    filePanel.readAttribute("IconSize", cfg.iconSize);
    filePanel.readAttribute("SashOffset", cfg.sashOffset);
    filePanel.readAttribute("FolderPairsMax", mainDlg.folderPairsMax);
    if (v >= 21)
    {
        filePanel.readAttribute("PathFormatLeft", cfg.itemPathFormatLeftGrid);
        filePanel.readAttribute("PathFormatRight", cfg.itemPathFormatRightGrid);
    }
    else
    {
        readColumns(filePanel.child("ColumnsLeft"), currentScaleLayout(cfg).fileColumnAttribsLeft);
        readColumns(filePanel.child("ColumnsRight"), currentScaleLayout(cfg).fileColumnAttribsRight);
        filePanel.child("ColumnsLeft").readAttribute("PathFormat", cfg.itemPathFormatLeftGrid);
        filePanel.child("ColumnsRight").readAttribute("PathFormat", cfg.itemPathFormatRightGrid);
    }
    const kiv::XmlIn historyLeft = filePanel.child("FolderHistoryLeft");
    const kiv::XmlIn historyRight = filePanel.child("FolderHistoryRight");
    readPathList(historyLeft, mainDlg.folderHistoryLeft, &folders);
    readPathList(historyRight, mainDlg.folderHistoryRight, &folders);
    readPathAttribute(historyLeft, "LastSelected", mainDlg.folderLastSelectedLeft, folders);
    readPathAttribute(historyRight, "LastSelected", mainDlg.folderLastSelectedRight, folders);

    const kiv::XmlIn copyTo = mainDialog.child("ManualCopyTo");
    copyTo.readAttribute("KeepRelativePaths", mainDlg.copyToKeepRelativePaths);
    copyTo.readAttribute("OverwriteIfExists", mainDlg.copyToOverwriteIfExists);
    const kiv::XmlIn copyToHistory = copyTo.child("FolderHistory");
    readPathList(copyToHistory, mainDlg.copyToFolderHistory, &folders);
    readPathAttribute(copyToHistory, "TargetFolder", mainDlg.copyToTargetFolder, folders);
    readPathAttribute(copyToHistory, "LastSelected", mainDlg.copyToTargetFolderLastSelected, folders);

    const kiv::XmlIn viewFilter = mainDialog.child("DefaultViewFilter");
    readFlags(viewFilter, cfg.viewFilterDefault, viewFilterCategories);
    readFlags(viewFilter.child("Difference"), cfg.viewFilterDefault, viewFilterDifferences);
    readFlags(viewFilter.child("Action"), cfg.viewFilterDefault, viewFilterActions);

    if (v < 21)
        mainDialog.child("Perspective").readValue(currentScaleLayout(cfg).panelLayout);

    in.child("FolderHistory").readAttribute("MaxSize", cfg.folderHistoryMaxSize);
    readPathAttribute(in.child("SftpKeyFile"), "LastSelected", cfg.sftpKeyFileLastSelected, folders);

    if (v >= 22)
        readFilterConfig(in.child("DefaultFilter"), cfg.defaultFilter);
    else
        readOldExclusionFilter(in.child("DefaultExclusionFilter"), cfg.defaultFilter);

    const kiv::XmlIn versioningHistory = in.child("VersioningFolderHistory");
    readPathList(versioningHistory, cfg.versioningFolderHistory, nullptr);
    readPathAttribute(versioningHistory, "LastSelected", cfg.versioningFolderLastSelected, folders);
    if (in.child("LogFolder").readValue(cfg.logFolderPath))
        cfg.logFolderPath = resolvePathMacros(cfg.logFolderPath, folders);
    const kiv::XmlIn logFolderHistory = in.child("LogFolderHistory");
    readPathList(logFolderHistory, cfg.logFolderHistory, &folders);
    readPathAttribute(logFolderHistory, "LastSelected", cfg.logFolderLastSelected, folders);

    const kiv::XmlIn emailHistory = in.child("EmailHistory");
    emailHistory.readValue(cfg.emailHistory);
    emailHistory.readAttribute("MaxSize", cfg.emailHistoryMaxSize);
    const kiv::XmlIn commandHistory = in.child("CommandHistory");
    commandHistory.readValue(cfg.commandHistory);
    commandHistory.readAttribute("MaxSize", cfg.commandHistoryMaxSize);

    readExternalApps(in.child("ExternalApps"), cfg.externalApps, v, env.meldPath);

    in.child("LastOnlineCheck").readValue(cfg.lastUpdateCheck);
    in.child("LastOnlineVersion").readValue(cfg.lastOnlineVersion);
    in.child("WelcomeDialogVersion").readValue(cfg.welcomeDialogLastVersion);

    readDpiLayouts(in.child("DpiLayouts"), v, cfg.dpiLayouts);
}

ConfigReadResult<GlobalConfig> readGlobalConfigFile(const PathString& filePath, const SettingsEnvironment& env)
{
    const kiv::XmlDoc doc = kiv::loadXml(filePath);
    checkXmlType(doc, XML_TYPE_GLOBAL, filePath);

    ConfigReadResult<GlobalConfig> result{GlobalConfig(env), {}};
    const ConfigReadWarning warning = readConfigContent(
        doc, filePath, XML_FORMAT_GLOBAL,
        [&](const kiv::XmlIn& in, int formatVersion) { readGlobalConfigElements(in, result.config, formatVersion, env); },
        [&] { writeGlobalConfigFile(result.config, filePath, env); });
    result.warning = warning.text;
    result.incomplete = warning.incomplete;
    return result;
}

void writeGlobalConfigFile(const GlobalConfig& cfg, const PathString& filePath, const SettingsEnvironment& env)
{
    kiv::XmlDoc doc = makeConfigDoc(XML_TYPE_GLOBAL, XML_FORMAT_GLOBAL);
    writeGlobalConfigElements(cfg, kiv::XmlOut(doc), env);
    kiv::saveXml(doc, filePath, CONFIG_FOLDER_FILE_MODE);
}
}
