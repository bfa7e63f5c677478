// The main window's start-up: the configuration it opens with, the About dialog once per program
// version, an optional comparison at once, and the error logs of earlier processes shown half a second
// after the window appears.
#include "ui/main/main_dialog.h"
#include "ui/main/main_dialog_startup.h"

#include "afs/device_factory.h"
#include "base/build_info.h"
#include "base/config/merge_config.h"
#include "base/config/program_folders.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_remove.h"
#include "kiv/i18n.h"
#include "kiv/icons/shell_icons.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/time.h"
#include "kiv/utf.h"
#include "kiv/xml_bind.h"
#include "kiv/xml_file.h"
#include "kiv/secret_store.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/cloud_setup_dlg.h"
#include "ui/dialogs/password_prompt_dlg.h"
#include "ui/view/config_view.h"
#include "ui/view/main_utility_rules.h"
#include "wx+/icon_buffer.h"
#include "wx+/layout_helpers.h"
#include "wx+/popup_dialog.h"

#include <algorithm>
#include <future>

namespace mrq
{
namespace
{
// One deadline covers a whole group of checks, not each check: five files checked side by side
// still get 500 ms together. The group of files and the group of folders are waited for in
// separate calls, so each starts the limit afresh.
constexpr std::chrono::milliseconds startupCheckTimeLimit{500};

// The names are matched exactly, case included, and whatever else turns up counts as information:
// "Warning" gives a warning, "warning" or "Note" gives info. No element is refused for its name.
kiv::MessageType messageTypeOfElement(const std::string& name)
{
    if (name == "Error")
        return kiv::MessageType::error;
    if (name == "Warning")
        return kiv::MessageType::warning;
    return kiv::MessageType::info;
}
}

SteadyClock systemSteadyClock()
{
    return [] { return std::chrono::steady_clock::now(); };
}

bool waitForChecks(const kiv::AsyncFirstResult<ItemMissing>& checks, std::chrono::milliseconds timeLimit, const SteadyClock& clock)
{
    // Short real waits, the deadline on the given clock: a clock of a test can run out at once.
    const auto deadline = clock() + timeLimit;
    // The checks are asked before the clock, so a result that is already there counts even when
    // the deadline has passed: a limit of 0 ms still allows one wait of up to 10 ms. For the same
    // reason false can come about 10 ms after the deadline.
    for (;;)
    {
        if (checks.timedWait(std::chrono::milliseconds(10)))
            return true;
        if (clock() >= deadline)
            return false;
    }
}

// The answer reads inverted: an empty optional means the file is there, a value means it is
// missing. The collector stops at the first value, so one missing file ends the wait without the
// others.
std::optional<ItemMissing> checkConfigFileExists(const PathString& filePath)
{
    try
    {
        kiv::getItemType(filePath);
        return std::nullopt;
    }
    catch (const kiv::FileError&)
    {
        // Whatever the reason of the error, it counts as missing; the caller learns no more than
        // that.
        return ItemMissing();
    }
}

std::optional<ItemMissing> checkFolderPairFolderExists(const AbstractPath& folderPath)
{
    try
    {
        // Here the type matters, unlike for a configuration file: a plain file at the path exists,
        // yet cannot be compared as a folder.
        if (AFS::getItemType(folderPath) == kiv::ItemType::file)
            return ItemMissing();
        return std::nullopt;
    }
    catch (const kiv::FileError&)
    {
        return ItemMissing();
    }
}

std::vector<PathString> selectStartupConfigFiles(const std::vector<PathString>& lastUsedFiles, const PathString& lastRunConfigPath,
                                                 const StartupChecks& checks)
{
    std::vector<PathString> filePaths = lastUsedFiles;
    if (!filePaths.empty())
    {
        kiv::AsyncFirstResult<ItemMissing> fileChecks;
        // Each job holds its own copies of the path and of the check, because the wait below can
        // give up while the job is still running; it must not lean on this call's arguments.
        for (const PathString& filePath : filePaths)
            fileChecks.addJob([filePath, check = checks.configFileCheck] { return check(filePath); });

        // All or none: a configuration merged from some of its files is not the one the user had.
        if (!waitForChecks(fileChecks, startupCheckTimeLimit, checks.clock) || fileChecks.get())
            filePaths.clear();
    }
    // Reached with an empty list in two cases: nothing was used last, or the check above cleared
    // it. With {a, b} and b missing, a is dropped too and only the last session's file is tried.
    if (filePaths.empty())
        try
        {
            // Called only for its exception: when it throws, the next line is skipped and the list
            // stays empty.
            kiv::getItemType(lastRunConfigPath);
            filePaths.push_back(lastRunConfigPath);
        }
        catch (const kiv::FileError&) {}
    return filePaths;
}

std::vector<AbstractPath> getStartupComparisonFolders(const std::vector<std::pair<AbstractPath, AbstractPath>>& folderPairs)
{
    // Two flags over all pairs decide. (A, B) with (C, empty) sets both and gives nothing; (A,
    // empty) with (empty, D) sets only the first and gives {A, D}. A pair with both sides empty
    // sets neither, so it does not spoil the others.
    bool halfFilledPairExists = false;
    bool completePairExists = false;
    std::vector<AbstractPath> folders;
    for (const auto& [left, right] : folderPairs)
    {
        const bool leftEmpty = AFS::isNullDevice(left);
        const bool rightEmpty = AFS::isNullDevice(right);
        if (leftEmpty != rightEmpty)
            halfFilledPairExists = true;
        else if (!leftEmpty)
            completePairExists = true;

        for (const auto& [path, empty] : {std::pair{&left, leftEmpty}, std::pair{&right, rightEmpty}})
            if (!empty)
                folders.push_back(*path);
    }
    if (halfFilledPairExists == completePairExists) // both: mixed; neither: nothing to compare
        return {};
    return folders;
}

bool startupComparisonFoldersExist(const std::vector<AbstractPath>& folders,
                                   const std::function<std::optional<ItemMissing>(const AbstractPath&)>& folderCheck,
                                   const SteadyClock& clock)
{
    kiv::AsyncFirstResult<ItemMissing> folderChecks;
    for (const AbstractPath& folder : folders)
        folderChecks.addJob([folder, folderCheck] { return folderCheck(folder); });

    // A timeout is read the opposite way from the configuration files: there a slow check discards
    // the list, here it lets the comparison go ahead.
    if (!waitForChecks(folderChecks, startupCheckTimeLimit, clock))
        return true; // slow devices are the comparison's to report
    return !folderChecks.get();
}

void readErrorLogFile(const kiv::FileInfo& fileInfo, std::vector<kiv::LogEntry>& log)
{
    const std::string_view name = fileInfo.itemName.view();
    if (name.size() < 9 || !name.starts_with("ErrorLog ") || !name.ends_with(".xml"))
        return;

    const kiv::XmlDoc doc = kiv::loadXml(fileInfo.fullPath);
    const kiv::XmlIn in(doc);

    // Collected apart from the caller's log until the whole file has proved readable; a file that
    // fails halfway adds nothing to it.
    std::vector<kiv::LogEntry> entries;
    // Counts elements of every name together, from 1: when the second child is an <Error> without
    // a time, the message names it <Error>[2].
    size_t index = 0;
    for (const kiv::XmlElement& element : doc.root().children())
    {
        kiv::LogEntry entry;
        ++index;
        // A missing attribute is noted and makes the file fail after the loop, whereas a time that
        // gives no value becomes 0, which sorts the entry to the front.
        if (const std::string* timeText = element.getAttribute("Time"))
            entry.time = kiv::localToTimeT(kiv::parseTime("%Y-%m-%d %H:%M:%S", *timeText)).value_or(0);
        else
            in.logFailedElement(in.path() + " <" + element.getName() + ">[" + std::to_string(index) + "] @Time");
        entry.type = messageTypeOfElement(element.getName());
        entry.message = kiv::Utf8String(element.getValue().c_str(), element.getValue().size());
        entries.push_back(std::move(entry));
    }

    // Thrown only after the loop, so that the message lists every failed element at once.
    if (const std::wstring failed = in.failedElements(); !failed.empty())
        throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot read file %x."), L"%x", kiv::quotePath(fileInfo.fullPath)),
                             kiv::translate(L"The following XML elements could not be read:") + L"\n" + failed);

    // Appended before the file is deleted: if the deletion throws, the entries are already in the
    // caller's log.
    log.insert(log.end(), entries.begin(), entries.end());
    kiv::removeFilePlain(fileInfo.fullPath);
}

void MainDialog::createFromGlobalConfig(const GlobalConfig& globalCfg, const PathString& globalCfgFilePath)
{
    const std::vector<PathString> filePaths = selectStartupConfigFiles(globalCfg.mainDlg.lastUsedCfgFiles, getLastRunConfigFilePath());

    MwrGuiConfig guiCfg;
    // Stays in force when no file was selected or when reading throws, since the assignment below
    // is then never reached.
    guiCfg.mainCfg = makeDefaultConfigWithFilter(globalCfg.defaultFilter);
    if (!filePaths.empty())
        try
        {
            const ConfigReadResult<MwrGuiConfig> merged = readMergedConfig(filePaths);
            guiCfg = merged.config;
            // No parent window can be given, here or for the error below: the main window is
            // created only at the end.
            if (!merged.warning.empty())
                kiv::showNotificationDialog(nullptr, kiv::DialogInfoType::warning, kiv::PopupDialogCfg().setDetailText(merged.warning));
        }
        catch (const kiv::FileError& e)
        {
            kiv::showNotificationDialog(nullptr, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
        }

    create(guiCfg, filePaths, globalCfg, globalCfgFilePath, false);
}

void MainDialog::create(const MwrGuiConfig& guiCfg, const std::vector<PathString>& referenceFiles, const GlobalConfig& globalCfg,
                        const PathString& globalCfgFilePath, bool startComparison)
{
    // What the dialogs of the lower layers ask of the program that has them.
    registerCloudSetupDialog(showPasswordPrompt);
    kiv::setSecretKeyFolder([] { return getConfigDirPath(); });

    // The first icon lookup of the process reads the whole icon theme; done beside the window's first
    // controls, the window's own icons are ready when it asks. Joined when create returns or throws.
    const std::future<void> iconThemeRead = std::async(std::launch::async, [] {
        try
        {
            kiv::getIconByTemplatePath(kiv::PathString(), kiv::IconAttribute::file, IconBuffer::getPixelSize(IconSize::small));
        }
        catch (const kiv::SysError&) {} // the window's own lookup meets it again and handles it
    });

    // Not deleted here: a top-level wxWidgets window lives until Destroy() is called on it.
    MainDialog* const mainDlg = new MainDialog(guiCfg, referenceFiles, globalCfg, globalCfgFilePath);
    kiv::showAtItsSize(*mainDlg);

    if (mainDlg->globalConfig.welcomeDialogLastVersion != getVersionTextUtf8())
    {
        // Noted before the dialog opens, so this version counts as welcomed however the dialog
        // ends.
        mainDlg->globalConfig.welcomeDialogLastVersion = getVersionTextUtf8();
        // The empty job only postpones: the dialog opens when the window's queue runs the second
        // function, not inside this call.
        mainDlg->guiQueue.processAsync([] {}, [mainDlg] { showAboutDialog(mainDlg); });
    }

    if (startComparison)
        mainDlg->startComparisonIfFoldersExist(systemSteadyClock());
}

void MainDialog::startComparisonIfFoldersExist(const SteadyClock& clock)
{
    // Read back from the window, so the folders checked are the ones that the button's comparison
    // will use.
    const MwrGuiConfig guiCfg = getCurrentGuiConfig();
    std::vector<std::pair<AbstractPath, AbstractPath>> folderPairs;
    const auto addPair = [&](const LocalPairConfig& pair)
    { folderPairs.emplace_back(createAbstractPath(pair.folderPhraseLeft), createAbstractPath(pair.folderPhraseRight)); };
    addPair(guiCfg.mainCfg.firstPair);
    std::for_each(guiCfg.mainCfg.additionalPairs.begin(), guiCfg.mainCfg.additionalPairs.end(), addPair);

    const std::vector<AbstractPath> folders = getStartupComparisonFolders(folderPairs);
    // Needed as a case of its own: with no folders, no check could report one missing and the
    // comparison would start.
    if (folders.empty())
        return;
    if (startupComparisonFoldersExist(folders, checkFolderPairFolderExists, clock))
        runClosingAfterwardsWhenAsked([this] {
            // Goes through the button's own event, so the comparison takes the same path as a
            // user's click.
            wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED);
            compareButton->Command(click);
        });
}

void MainDialog::showStartupErrorLogs()
{
    if (operationInProgress || !comparisonResult.empty())
        return; // a comparison run first reports these itself

    // The list starts with the entries fetched here; those of the files join them and the sort
    // below mixes both by time.
    std::vector<kiv::LogEntry> log = kiv::impl::fetchExtraLogEntries();
    try
    {
        // The log is filled by reference, so what was read before an error is kept, and the
        // handler adds the error to it. Folders and links are passed over.
        kiv::traverseFolder(getConfigDirPath(), [&](const kiv::FileInfo& fileInfo) { readErrorLogFile(fileInfo, log); },
                            [](const kiv::FolderInfo&) {}, [](const kiv::SymlinkInfo&) {});
    }
    catch (const kiv::FileError& e)
    {
        kiv::logMsg(log, e.toString(), kiv::MessageType::error, std::time(nullptr));
    }
    if (log.empty())
        return;

    // Times have a resolution of one second; the stable sort keeps entries of the same second in
    // the order they were read.
    std::stable_sort(log.begin(), log.end(), [](const kiv::LogEntry& lhs, const kiv::LogEntry& rhs) { return lhs.time < rhs.time; });

    const auto countOf = [&log](kiv::MessageType type)
    { return std::count_if(log.begin(), log.end(), [type](const kiv::LogEntry& entry) { return entry.type == type; }); };
    ProcessSummary summary;
    // The worst entry decides: two warnings and one error give finishedError. This has to be
    // worked out before the log is moved away below.
    summary.result = countOf(kiv::MessageType::error) > 0   ? SyncResult::finishedError
                     : countOf(kiv::MessageType::warning) > 0 ? SyncResult::finishedWarning
                                                              : SyncResult::finishedSuccess;
    setLastOperationLog(summary, std::make_shared<const std::vector<kiv::LogEntry>>(std::move(log)));
    showLogPanel(true);
}
}
