/*
 * Maps the global settings record to and from its XML file through one table of fields. A field
 * usually joins an element or attribute name to a member and serves both directions; where an
 * older format kept a value elsewhere, an olderFormats or since step reads the old place. Reading
 * starts from defaults built from the environment and lets the fields overwrite them with what the
 * file holds. Reading and writing need the same environment, because paths are stored with macros
 * for its folders.
 */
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
#include <set>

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

using Cfg = GlobalConfig;
using Ctx = SettingsReadContext;

// Settings files hold the canonical names of the toolkit's language table ("en_US"), the only form
// that stays the same when the table's descriptions change. Older files named the language in "Name"
// by a description, in any letter case, some by words the toolkit's table no longer has. An unknown
// name keeps the language without a note.
SettingField<Cfg> languageCode()
{
    return custom<Cfg>(
        [](const kiv::XmlIn& in, Cfg& cfg, const Ctx&)
        {
            static constexpr std::pair<std::string_view, std::string_view> oldNames[] = {
                {"English (US)", "en_US"},   {"Chinese (Simplified)", "zh_CN"}, {"Chinese (Traditional)", "zh_TW"},
                {"English (U.K.)", "en_GB"}, {"Norwegian (Bokmal)", "no"},      {"Portuguese (Brazilian)", "pt_BR"},
            };
            const bool byName = in.hasAttribute("Name");
            in.readAttributeWith(byName ? "Name" : "Code", [&](const std::string& text)
            {
                std::string_view name = text;
                // The table is matched exactly, letter case included, and only for "Name":
                // "Norwegian (Bokmal)" becomes "no", while a description the table lacks goes to
                // the toolkit unchanged.
                for (const auto& [oldName, code] : oldNames)
                    if (byName && name == oldName)
                        name = code;
                const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(wxString::FromUTF8(name.data(), name.size()));
                if (info)
                    cfg.programLanguage = static_cast<wxLanguage>(info->Language);
                // An unknown code returns false as a failure; an unknown old name returns true,
                // and the language stays as it was.
                return info || byName;
            });
        },
        [](const kiv::XmlOut& out, const Cfg& cfg, const SettingsWriteContext&)
        {
            wxString code = wxUILocale::GetLanguageCanonicalName(cfg.programLanguage); // empty for "default", "unknown" and strays
            // A setting without a canonical name is stored as US English and therefore reads back
            // as that, not as the former setting.
            if (code.empty())
                code = wxUILocale::GetLanguageCanonicalName(wxLANGUAGE_ENGLISH_US);
            out.writeAttribute("Code", code.utf8_string());
        });
}

// Format 21 and older: the old default exclusions with the entries of old systems dropped and the
// Windows system folders added, each phrase once (letter case ignored, '\' and '/' the same separator)
// where it first stands. Those are what such files were converted with: a stored filter gains nothing
// that the later defaults added.
void readOldExclusionFilter(const kiv::XmlIn& in, FilterConfig& defaultFilter)
{
    std::vector<PathString> phrases;
    // Without a readable list the filter keeps the exclusions it came with, which are the current
    // defaults when a file is read.
    if (!in.readValue(phrases))
        return;
    // The added lines come last, so where a stored phrase equals one of them, the stored one keeps
    // its place and spelling.
    kiv::split(kiv::trimCopy(getWindowsSystemExcludes().view()), '\n', [&](std::string_view line) { phrases.emplace_back(line); });

    // Filling the set beforehand lets one test do both jobs: a phrase to be dropped looks like a
    // repeat, and insert reports false for it.
    std::set<PathString> seen{toFilterKey("*/desktop.ini"), toFilterKey("/RECYCLED/"), toFilterKey("/RECYCLER/")}; // dropped
    std::string joined;
    // Stored "*.tmp", "\recovery\" and "*.TMP" leave the first two, followed by four of the five
    // Windows lines, since the key of "/Recovery/" has been seen.
    for (const PathString& phrase : phrases)
        if (seen.insert(toFilterKey(phrase)).second)
            joined += std::string(phrase.view()) + '\n';
    // The loop kept the phrases as written, so their separators are changed only here; the trim
    // below then removes the last line break.
    std::replace(joined.begin(), joined.end(), '\\', kiv::FILE_NAME_SEPARATOR);
    defaultFilter.exclude = PathString(kiv::trimCopy(std::string_view(joined)));
}

// Joins two member pointers into one path, so that a field of the Cfg table can reach a member of
// the nested record.
template <class T>
MemberPath<Cfg, MainDialogSettings, T> mainDlg(T MainDialogSettings::* member)
{
    return at(&Cfg::mainDlg, member);
}

// A child holding a list of stored paths and the one last selected.
SettingField<Cfg> pathHistory(std::string name, std::vector<PathString> MainDialogSettings::* history, PathString MainDialogSettings::* lastSelected)
{
    return child(std::move(name), items(mainDlg(history), StoredPath{}), attribute("LastSelected", mainDlg(lastSelected), StoredPath{}));
}

// Format 20 and older kept the window layouts beside the settings; they go to the current scale's layout.
SettingField<Cfg> layoutOfFormat20(SettingField<DpiLayout> field)
{
    // try_emplace finds or creates the layout of the current scale, so the scattered old fields
    // fill one entry: at 125 percent, window, columns and panels all go to entry 125. The field is
    // moved into the lambda because the static table keeps it after this call has returned.
    return olderFormats<Cfg>(21, [field = std::move(field)](const kiv::XmlIn& in, Cfg& cfg, const Ctx& ctx)
                             { field.read(in, cfg.dpiLayouts.try_emplace(kiv::getDpiScalePercent()).first->second, ctx); });
}

// "OptionalDialogs": one element per dialog.
SettingField<Cfg> shown(std::string name, bool ConfirmationDialogs::* flag)
{
    return childAttribute(std::move(name), "Show", at(&Cfg::confirmDlgs, flag));
}

// The class that owns the flag selects the overload, so confirmations and warnings can stand side
// by side in "OptionalDialogs" although they live in two records.
SettingField<Cfg> shown(std::string name, bool WarningDialogs::* flag)
{
    return childAttribute(std::move(name), "Show", at(&Cfg::warnDlgs, flag));
}

using View = ViewFilterDefault;
// The "Difference" and "Action" elements group these flags only in the file; in the record all of
// them are direct members of viewFilterDefault.
SettingField<Cfg> viewFlag(std::string name, bool View::* flag)
{
    return attribute(std::move(name), at(&Cfg::viewFilterDefault, flag));
}

// The fields are typed on the whole record, not on MainDialogSettings, because "MainDialog" also
// holds values that live elsewhere: icon settings, path formats, view flags and the old layouts.
const SettingsSchema<Cfg>& mainDialogSchema()
{
    // The names are the file format: renaming one loses the value in existing files unless a since
    // step reads the old place. "PathFormatLeft" shows this: format 20 and older held it as
    // "PathFormat" of "ColumnsLeft".
    static const SettingsSchema<Cfg> schema{
        layoutOfFormat20(embed(&DpiLayout::mainWindow, mainWindowOfFormat25Schema())),
        childAttribute("SearchPanel", "CaseSensitive", mainDlg(&MainDialogSettings::searchCaseSensitive)),
        child("ConfigPanel", attribute("ScrollPos", mainDlg(&MainDialogSettings::cfgGridScrollPos)),
              attribute("SyncOverdue", mainDlg(&MainDialogSettings::cfgGridSyncOverdueDays)),
              attribute("SortByColumn", mainDlg(&MainDialogSettings::cfgGridSortColumn)),
              attribute("SortAscending", mainDlg(&MainDialogSettings::cfgGridSortAscending)),
              layoutOfFormat20(child("Columns", columnItems(&DpiLayout::configColumnAttribs))),
              child("Configurations", attribute("MaxSize", mainDlg(&MainDialogSettings::cfgHistoryMaxSize)),
                    attribute("LastSelected", mainDlg(&MainDialogSettings::cfgFileLastSelected), StoredPath{}),
                    records("Item", mainDlg(&MainDialogSettings::cfgHistory), configFileItemSchema(), UnreadableItem::dropAndReportList)),
              child("LastUsed", items(mainDlg(&MainDialogSettings::lastUsedCfgFiles), StoredPath{}))),
        child("OverviewPanel", attribute("ShowPercentage", mainDlg(&MainDialogSettings::overviewShowPercentage)),
              attribute("SortByColumn", mainDlg(&MainDialogSettings::overviewSortColumn)),
              attribute("SortAscending", mainDlg(&MainDialogSettings::overviewSortAscending)),
              layoutOfFormat20(child("Columns", columnItems(&DpiLayout::overviewColumnAttribs)))),
        child("FilePanel", attribute("ShowIcons", &Cfg::showIcons), attribute("IconSize", &Cfg::iconSize),
              attribute("SashOffset", &Cfg::sashOffset), attribute("FolderPairsMax", mainDlg(&MainDialogSettings::folderPairsMax)),
              layoutOfFormat20(child("ColumnsLeft", columnItems(&DpiLayout::fileColumnAttribsLeft))),
              layoutOfFormat20(child("ColumnsRight", columnItems(&DpiLayout::fileColumnAttribsRight))),
              attribute("PathFormatLeft", &Cfg::itemPathFormatLeftGrid).since(21, childAttribute("ColumnsLeft", "PathFormat", &Cfg::itemPathFormatLeftGrid)),
              attribute("PathFormatRight", &Cfg::itemPathFormatRightGrid).since(21, childAttribute("ColumnsRight", "PathFormat", &Cfg::itemPathFormatRightGrid)),
              pathHistory("FolderHistoryLeft", &MainDialogSettings::folderHistoryLeft, &MainDialogSettings::folderLastSelectedLeft),
              pathHistory("FolderHistoryRight", &MainDialogSettings::folderHistoryRight, &MainDialogSettings::folderLastSelectedRight)),
        child("ManualCopyTo", attribute("KeepRelativePaths", mainDlg(&MainDialogSettings::copyToKeepRelativePaths)),
              attribute("OverwriteIfExists", mainDlg(&MainDialogSettings::copyToOverwriteIfExists)),
              child("FolderHistory", items(mainDlg(&MainDialogSettings::copyToFolderHistory), StoredPath{}),
                    attribute("TargetFolder", mainDlg(&MainDialogSettings::copyToTargetFolder), StoredPath{}),
                    attribute("LastSelected", mainDlg(&MainDialogSettings::copyToTargetFolderLastSelected), StoredPath{}))),
        child("DefaultViewFilter", viewFlag("Equal", &View::equal), viewFlag("Conflict", &View::conflict), viewFlag("Excluded", &View::excluded),
              child("Difference", viewFlag("LeftOnly", &View::leftOnly), viewFlag("RightOnly", &View::rightOnly),
                    viewFlag("LeftNewer", &View::leftNewer), viewFlag("RightNewer", &View::rightNewer), viewFlag("Different", &View::different)),
              child("Action", viewFlag("CreateLeft", &View::createLeft), viewFlag("CreateRight", &View::createRight),
                    viewFlag("UpdateLeft", &View::updateLeft), viewFlag("UpdateRight", &View::updateRight), viewFlag("DeleteLeft", &View::deleteLeft),
                    viewFlag("DeleteRight", &View::deleteRight), viewFlag("DoNothing", &View::doNothing))),
        layoutOfFormat20(element("Perspective", &DpiLayout::panelLayout)),
    };
    return schema;
}

// Holds the schema function and not its result, so this can be a compile-time constant while the
// table is built on first use.
constexpr SettingsFile<GlobalConfig> globalFile{XML_TYPE_GLOBAL, XML_FORMAT_GLOBAL, globalConfigSchema};
}

const SettingsSchema<GlobalConfig>& globalConfigSchema()
{
    // A step that changes a value must stand after the field that reads it. The format 25 step
    // follows "OptionalDialogs", so a false stored by format 24 becomes true; placed before, it
    // would be overwritten by the stored value. The format 28 step likewise needs the list that
    // "ExternalApps" has read. The old "NotificationSound" element supplies two paths, so
    // soundFileAlertPending keeps its default there.
    static const SettingsSchema<Cfg> schema{
        child("Language", languageCode()),
        childAttribute("ColorTheme", "Appearance", &Cfg::appColorTheme),
        childAttribute("FailSafeFileCopy", "Enabled", &Cfg::failSafeFileCopy),
        childAttribute("CopyLockedFiles", "Enabled", &Cfg::copyLockedFiles),
        childAttribute("CopyFilePermissions", "Enabled", &Cfg::copyFilePermissions),
        childAttribute("FileTimeTolerance", "Seconds", &Cfg::fileTimeTolerance),
        childAttribute("RunWithBackgroundPriority", "Enabled", &Cfg::runWithBackgroundPriority),
        childAttribute("LockDirectoriesDuringSync", "Enabled", &Cfg::lockDirectoriesDuringSync),
        childAttribute("VerifyCopiedFiles", "Enabled", &Cfg::verifyCopiedFiles),
        child("LogFiles", attribute("MaxAge", &Cfg::logfilesMaxAgeDays), attribute("Format", &Cfg::logFormat)),
        child("ProgressDialog", layoutOfFormat20(embed(&DpiLayout::progressDlg, progressDialogSchema())), attribute("AutoClose", &Cfg::progressDlgAutoClose)),
        child("OptionalDialogs", shown("ConfirmStartSync", &ConfirmationDialogs::confirmSyncStart),
              shown("ConfirmSaveConfig", &ConfirmationDialogs::confirmSaveConfig), shown("ConfirmSwapSides", &ConfirmationDialogs::confirmSwapSides),
              shown("ConfirmCommandMassInvoke", &ConfirmationDialogs::confirmCommandMassInvoke),
              shown("WarnFolderNotExisting", &WarningDialogs::warnFolderNotExisting),
              shown("WarnFoldersDifferInCase", &WarningDialogs::warnFoldersDifferInCase),
              shown("WarnUnresolvedConflicts", &WarningDialogs::warnUnresolvedConflicts),
              shown("WarnNotEnoughDiskSpace", &WarningDialogs::warnNotEnoughDiskSpace),
              shown("WarnSignificantDifference", &WarningDialogs::warnSignificantDifference),
              shown("WarnRecycleBinNotAvailable", &WarningDialogs::warnRecycleBinNotAvailable),
              shown("WarnDependentFolderPair", &WarningDialogs::warnDependentFolderPair),
              shown("WarnDependentBaseFolders", &WarningDialogs::warnDependentBaseFolders),
              shown("WarnDirectoryLockFailed", &WarningDialogs::warnDirectoryLockFailed),
              shown("WarnVersioningFolderPartOfSync", &WarningDialogs::warnVersioningFolderPartOfSync)),
        olderFormats<Cfg>(25, [](const kiv::XmlIn&, Cfg& cfg, const Ctx&) { cfg.warnDlgs.warnDependentBaseFolders = true; }),
        child("Sounds", childAttribute("CompareFinished", "Path", &Cfg::soundFileCompareFinished, StoredPath{}),
              childAttribute("SyncFinished", "Path", &Cfg::soundFileSyncFinished, StoredPath{}),
              childAttribute("AlertPending", "Path", &Cfg::soundFileAlertPending, StoredPath{}))
            .since(23, child("NotificationSound", attribute("CompareFinished", &Cfg::soundFileCompareFinished, StoredPath{}),
                             attribute("SyncFinished", &Cfg::soundFileSyncFinished, StoredPath{}))), // two paths of format 22 and older
        child("MainDialog", mainDialogSchema()),
        childAttribute("FolderHistory", "MaxSize", &Cfg::folderHistoryMaxSize),
        childAttribute("SftpKeyFile", "LastSelected", &Cfg::sftpKeyFileLastSelected, StoredPath{}),
        nested("DefaultFilter", &Cfg::defaultFilter, filterSchema())
            .since(22, [](const kiv::XmlIn& in, Cfg& cfg, const Ctx&) { readOldExclusionFilter(in.child("DefaultExclusionFilter"), cfg.defaultFilter); }),
        child("VersioningFolderHistory", items(&Cfg::versioningFolderHistory),
              attribute("LastSelected", &Cfg::versioningFolderLastSelected, StoredPath{})),
        element("LogFolder", &Cfg::logFolderPath, StoredPath{}),
        child("LogFolderHistory", items(&Cfg::logFolderHistory, StoredPath{}), attribute("LastSelected", &Cfg::logFolderLastSelected, StoredPath{})),
        child("EmailHistory", items(&Cfg::emailHistory), attribute("MaxSize", &Cfg::emailHistoryMaxSize)),
        child("CommandHistory", items(&Cfg::commandHistory), attribute("MaxSize", &Cfg::commandHistoryMaxSize)),
        child("ExternalApps", records("Item", &Cfg::externalApps, externalAppSchema(), UnreadableItem::dropAndReportList)),
        olderFormats<Cfg>(28, [](const kiv::XmlIn& in, Cfg& cfg, const Ctx& ctx)
                          {
                              // Without the element the list is still the default one, already in
                              // the current form. Otherwise the version selects the steps: a list
                              // of format 20 can gain the Meld entry and has its macros unquoted,
                              // one of format 24 only the latter.
                              if (in.child("ExternalApps").get())
                                  upgradeExternalApps(cfg.externalApps, ctx.formatVersion, ctx.environment->meldPath);
                          }),
        element("LastOnlineCheck", &Cfg::lastUpdateCheck),
        element("LastOnlineVersion", &Cfg::lastOnlineVersion),
        element("WelcomeDialogVersion", &Cfg::welcomeDialogLastVersion),
        child("DpiLayouts", custom<Cfg>([](const kiv::XmlIn& in, Cfg& cfg, const Ctx& ctx) { readDpiLayouts(in, ctx.formatVersion, cfg.dpiLayouts); },
                                        [](const kiv::XmlOut& out, const Cfg& cfg, const SettingsWriteContext&)
                                        { writeDpiLayouts(cfg.dpiLayouts, out); })),
    };
    return schema;
}

ConfigReadResult<GlobalConfig> readGlobalConfigFile(const PathString& filePath, const SettingsEnvironment& env)
{
    // The file is read over GlobalConfig(env), so what it leaves out keeps the default for this
    // environment. The context must carry env, because StoredPath dereferences the pointer without
    // a check. The last function lets the common frame save the record to the same path.
    return globalFile.read(kiv::loadXml(filePath), filePath, GlobalConfig(env), [&](GlobalConfig&) { return Ctx{.environment = &env}; },
                           [&](const GlobalConfig& cfg) { writeGlobalConfigFile(cfg, filePath, env); });
}

void writeGlobalConfigFile(const GlobalConfig& cfg, const PathString& filePath, const SettingsEnvironment& env)
{
    // StoredPath needs the environment here too, to put macros in place of its folders. With other
    // folders than at reading, the stored paths would later resolve to other places.
    globalFile.write(cfg, {.environment = &env}, filePath, CONFIG_FOLDER_FILE_MODE);
}
}
