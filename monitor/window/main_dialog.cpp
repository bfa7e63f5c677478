/*
 * Carries a configuration between files, the window's controls and the folder monitor. Reading a
 * file yields a MwrRealConfig that setConfiguration spreads over the controls; getConfiguration
 * gathers it back for Save as, for the last-run save and for Start. activeConfigFile_ decides the
 * title, the proposed name, the file chooser's folder and the job name, and in these the last-run
 * file counts as no file. additionalFolders_ and sizerFolders hold the same rows in the same
 * order, so code that changes one must change the other.
 */
#include "monitor/window/main_dialog.h"

#include "monitor/window/about_text.h"
#include "monitor/window/tray_monitor.h"

#include "kiv/dpi_scale.h"
#include "kiv/extra_log.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/shutdown.h"
#include "kiv/string_tools.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"
#include "wx+/buttons.h"
#include "wx+/dialog_helpers.h"
#include "wx+/gui_event_loop.h"
#include "wx+/icon_buffer.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/color_theme.h"
#include "wx+/popup_dialog.h"
#include "wx+/shell_item_drop.h"
#include "wx+/shown_pictures.h"
#include "wx+/spin_ctrl_fix.h"
#include "wx+/window_layout.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/wupdlock.h>

namespace nwt
{
namespace
{
// With the dot, unlike what extensionOf returns. An array and not a pointer, because
// withConfigExtension takes its length from std::size.
constexpr char configExtension[] = ".mwr_real";

wxString toWx(const PathString& text)
{
    return wxString::FromUTF8(text.c_str(), text.size());
}

PathString fromWx(const wxString& text)
{
    return PathString(text.utf8_string());
}

// The text after the last '.' of the name after the last '/'; empty without one.
std::string extensionOf(const PathString& path)
{
    // The item name is cut out first, so a dot in a folder name does not count: "/data/a.b/file"
    // gives an empty extension, "/data/a.tar.gz" gives "gz".
    const std::string name = kiv::toStdString(kiv::getItemName(path));
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string asciiLower(std::string text)
{
    // Bytes of multi-byte UTF-8 characters lie outside 'A' to 'Z' and stay as they are, so the
    // text remains valid and the result does not depend on the locale.
    for (char& ch : text)
        if ('A' <= ch && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// Expects an item name, not a path: the last dot is searched in the whole text. "a.tar.gz" gives
// "a.tar"; a name without a dot comes back unchanged.
std::string withoutExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void showFileError(wxWindow* parent, const kiv::FileError& e)
{
    kiv::showNotificationDialog(parent, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
}

void showWarning(wxWindow* parent, const std::wstring& warning)
{
    kiv::showNotificationDialog(parent, kiv::DialogInfoType::warning, kiv::PopupDialogCfg().setDetailText(warning));
}

bool acceptsConfigFileDropFilter(const std::vector<PathString>& droppedPaths)
{
    return acceptsConfigFileDrop(droppedPaths);
}

// Returns nothing when the user cancels. Opening offers both configuration extensions, saving only
// .mwr_real.
std::optional<PathString> chooseFileWithDialog(wxWindow& parent, bool save, const PathString& folder, const PathString& name)
{
    const wxString allFiles = L"|" + kiv::translate(L"All files") + L" (*.*)|*";
    const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(&parent, kiv::getFileChooserTitle(style), toWx(folder), toWx(name),
                        save ? L"Nightwatcher (*.mwr_real)|*.mwr_real" + allFiles : L"Nightwatcher (*.mwr_real; *.mwr_batch)|*.mwr_real;*.mwr_batch" + allFiles,
                        style);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return fromWx(dialog.GetPath());
}

int dip(double value)
{
    return kiv::dipToPixels(value);
}
}

bool acceptsConfigFileDrop(const std::vector<PathString>& droppedPaths)
{
    // The empty test must come first, as front() of an empty vector is undefined. Only the first
    // path decides: "/d/Job.MWR_Batch" followed by any other file is accepted.
    if (droppedPaths.empty() || kiv::hasUriScheme(droppedPaths.front().view())) // a server's or a device's item: no file to open
        return false;
    const std::string extension = asciiLower(extensionOf(droppedPaths.front()));
    return extension == "mwr_real" || extension == "mwr_batch";
}

PathString proposedSaveName(const PathString& activeConfigFile, const PathString& lastRunConfigPath)
{
    // Both conditions must hold for the file's own name to be used: "/cfg/Weekly.mwr_batch"
    // proposes "Weekly.mwr_real", since the old extension is dropped before the new one is added.
    const bool ownFile = !activeConfigFile.empty() && kiv::compareNativePath(activeConfigFile, lastRunConfigPath) != 0;
    const std::string name = ownFile ? kiv::toStdString(kiv::getItemName(activeConfigFile)) : "Kestrum.mwr_real";
    return PathString(withoutExtension(name) + configExtension);
}

PathString withConfigExtension(const PathString& path)
{
    const std::string text = kiv::toStdString(path);
    // std::size counts the terminating zero, hence the minus one: 10 - 1 = 9 characters for
    // ".mwr_real".
    const size_t length = std::size(configExtension) - 1;
    // The length test guards the subtraction: for "abc", 3 - 9 would wrap to a huge position and
    // substr would throw. "a.MWR_REAL" is returned as it is, while "a.mwr_batch" becomes
    // "a.mwr_batch.mwr_real".
    if (text.size() >= length && asciiLower(text.substr(text.size() - length)) == configExtension)
        return path;
    return PathString(text + configExtension);
}

std::wstring jobNameOf(const PathString& activeConfigFile, const PathString& lastRunConfigPath)
{
    if (activeConfigFile.empty() || kiv::compareNativePath(activeConfigFile, lastRunConfigPath) == 0)
        return {};
    return kiv::utfConvert<std::wstring>(withoutExtension(kiv::toStdString(kiv::getItemName(activeConfigFile))));
}

MainDialogServices systemMainDialogServices()
{
    return {
        .runFolderMonitor = [](const MwrRealConfig& config, const std::wstring& jobName) { return runFolderMonitor(config, jobName); },
        .openUrl = [](const std::wstring& url) { kiv::openWithDefaultApp(kiv::utfConvert<PathString>(url)); },
        .chooseFile = chooseFileWithDialog,
    };
}

// The generated base is built first, so the button and the text field exist when the selector
// takes references to them. The filter keeps a reference to the dialog, which therefore has to
// outlive the row.
DirectoryPanel::DirectoryPanel(wxWindow* parent, MainDialog& mainDialog, PathString& folderLastSelected) :
    FolderGenerated(parent),
    folderSelector(*parent, *this, *buttonBrowse, *textFolder, folderLastSelected,
                   [&mainDialog](const std::vector<PathString>& paths) { return mainDialog.handleDroppedPaths(paths); })
{
    kiv::setButtonImage(*buttonRemove, kiv::loadImage("item_remove"));
}

// Builds the controls, then picks the file to read: the argument if given, else the last-run file
// if there is one, else none, which leaves a default configuration. With startNow set, the
// constructor does not return before monitoring has ended.
MainDialog::MainDialog(const PathString& configFile, const PathString& lastRunConfigPath, MainDialogServices services) :
    MainDlgGenerated(nullptr), services_(std::move(services)), lastRunConfigPath_(lastRunConfigPath), guiQueue_(50, kiv::guiEventLoop()),
    shutdownCallback_(std::make_shared<std::function<void()>>([this] { saveLastRun(false); })), delayValue_(*spinDelay)
{
    new kiv::MouseMoveWindow(*this);
    // Paired with the Thaw at the end; a return added in between would leave the window frozen.
    Freeze();

    if (const wxImage& icon = kiv::loadImage("start_nwt"); icon.IsOk()) // none while the images are not loaded
    {
        wxIcon windowIcon;
        windowIcon.CopyFromBitmap(kiv::bitmapFromImage(icon));
        SetIcon(windowIcon);
    }
    kiv::setRelativeFontSize(*buttonStart, 1.5);
    // One scroll step is as high as the "Browse" button, in pixels.
    const int rowStep = buttonBrowseFirstFolder->GetSize().GetHeight();
    scrolledFolders->SetScrollRate(rowStep, rowStep);
    textFirstFolder->SetMinSize({dip(300), -1});
    kiv::fixSpinCtrl(*spinDelay);
    buttonRemoveFirstFolder->Hide();
    panelFirstFolder->Layout();

    kiv::setImage(*bitmapBatchJob, kiv::loadImage("cfg_batch", kiv::scaleByDpi(20)));
    kiv::setImage(*bitmapCommand, kiv::loadImage("command_line", kiv::scaleByDpi(20)));
    kiv::setImage(*bitmapFolders, mrq::IconBuffer::genericDirIcon(mrq::IconSize::small));
    kiv::tellShownPictures(*bitmapFolders, {}); // the desktop's
    kiv::setButtonImage(*buttonAddFolder, kiv::loadImage("item_add"));
    kiv::setButtonImage(*buttonRemoveFirstFolder, kiv::loadImage("item_remove"));
    if (const wxImage& startImage = kiv::loadImage("start_nwt", kiv::scaleByDpi(20)); startImage.IsOk())
    {
        // One picture of the image and the label: a bitmap button shows no label of its own.
        const wxImage label = kiv::renderTextToImage(buttonStart->GetLabel(), buttonStart->GetFont(), kiv::getSysColor(wxSYS_COLOUR_BTNTEXT));
        const wxImage joined = kiv::joinImages(startImage, label, kiv::ImageJoinDirection::horizontal, kiv::ImageJoinAlignment::centre, dip(5));
        kiv::setButtonImage(*buttonStart, joined, dip(5));
    }

    // Skip passes the other keys on; without it this hook would swallow them and nothing could be
    // typed in the fields.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            Close();
        else
            event.Skip();
    });

    wxTheApp->SetTopWindow(this);
    // Application::launch switched this off and looks at it after the constructor: still off means
    // that no window took over, and the main loop is ended.
    wxTheApp->SetExitOnFrameDelete(true);

    // Has to exist before setConfiguration below, which writes the first folder through it.
    firstFolderSelector_ = std::make_unique<FolderSelector2>(*this, *panelFirstFolder, *buttonBrowseFirstFolder, *textFirstFolder, folderLastSelected_,
                                                             [this](const std::vector<PathString>& paths) { return handleDroppedPaths(paths); });

    MwrRealConfig config;
    PathString fileToRead = configFile;
    if (fileToRead.empty())
        try
        {
            // A missing last-run file is no error: fileToRead stays empty and no popup appears.
            if (kiv::getItemTypeIfExists(lastRunConfigPath_))
                fileToRead = lastRunConfigPath_;
        }
        catch (const kiv::FileError&) // reading it tells what is wrong
        {
            fileToRead = lastRunConfigPath_;
        }
    bool startNow = false;
    if (!fileToRead.empty())
        try
        {
            const ConfigWithWarning read = readConfig(fileToRead);
            config = read.config;
            if (!read.warning.empty())
                showWarning(this, read.warning);
            // Only a file given as argument starts monitoring, and only when it was read without a
            // warning. The last run's configuration is just shown, and a failed read never gets
            // here, so startNow stays false.
            startNow = !configFile.empty() && read.warning.empty();
        }
        catch (const kiv::FileError& e)
        {
            showFileError(this, e);
        }
    setConfiguration(config);
    setLastUsedConfig(fileToRead);
    // Registered after the controls are filled, so that a session end saves the loaded values and
    // not blank ones, and before startMonitoring, so that it is also in place while monitoring
    // runs.
    kiv::onSystemShutdownRegister(shutdownCallback_);

    if (startNow)
        startMonitoring();
    else
    {
        Centre();
        Show();
        buttonStart->SetFocus();
    }

    kiv::setupShellItemDrop(*this, acceptsConfigFileDropFilter);
    Bind(kiv::EVENT_SHELL_ITEMS_DROPPED, [this](kiv::FileDropEvent& event) {
        if (!event.getPaths().empty())
            loadConfig(event.getPaths().front());
    });
    Thaw();
}

MainDialog::~MainDialog()
{
    // The controls can still be read here, because the base class destroys them only after this
    // body has run. onClose sets the flag, which prevents a second save.
    if (!lastRunSaved_) // closed by the toolkit, not by a close request: no popup while the window goes
        saveLastRun(false);
}

void MainDialog::saveLastRun(bool showFailure)
{
    try
    {
        // Writes to the last-run file whatever file is active: changes made to an opened
        // "Weekly.mwr_real" reach that file only through Save as.
        writeConfig(getConfiguration(), lastRunConfigPath_);
        lastRunSaved_ = true;
    }
    catch (const kiv::FileError& e)
    {
        if (showFailure)
            showFileError(this, e);
        else
            kiv::logExtraError(e.toString());
    }
}

bool MainDialog::isLastRunFile(const PathString& path) const
{
    return kiv::compareNativePath(path, lastRunConfigPath_) == 0;
}

// The result tells the folder row whether to go on: true lets it take the drop as a folder, false
// means that the drop was a configuration file and is dealt with here. An empty list gives true.
bool MainDialog::handleDroppedPaths(const std::vector<PathString>& droppedPaths)
{
    if (!acceptsConfigFileDrop(droppedPaths))
        return true;
    // Later: loading replaces the further rows, and the drop may be inside one of them.
    CallAfter([this, file = droppedPaths.front()] { loadConfig(file); });
    return false;
}

// An empty path stands for New and gives the default configuration. The file is read completely
// before any control changes, so a FileError leaves the rows, the title and the active file
// untouched.
void MainDialog::loadConfig(const PathString& filePath)
{
    MwrRealConfig config;
    if (!filePath.empty())
        try
        {
            const ConfigWithWarning read = readConfig(filePath);
            if (!read.warning.empty())
                showWarning(this, read.warning);
            config = read.config;
        }
        catch (const kiv::FileError& e)
        {
            showFileError(this, e);
            return;
        }
    setConfiguration(config);
    setLastUsedConfig(filePath);
}

void MainDialog::setLastUsedConfig(const PathString& filePath)
{
    // Stored even for the last-run file, which then shows the default title; the methods that use
    // the path test for that file themselves.
    activeConfigFile_ = filePath;
    if (!activeConfigFile_.empty() && !isLastRunFile(activeConfigFile_))
        SetTitle(toWx(activeConfigFile_));
    else
        SetTitle(defaultWindowTitle());
}

void MainDialog::setConfiguration(const MwrRealConfig& config)
{
    wxWindowUpdateLocker frozen(this);
    firstFolderSelector_->setPath(config.directories.empty() ? PathString() : config.directories.front());
    // Clear(true) destroys the row windows, so the pointers in additionalFolders_ dangle until the
    // next line empties it. Nothing that reads the rows may come between the two.
    sizerFolders->Clear(true);
    additionalFolders_.clear();
    // The empty case is split off because begin() + 1 is invalid for an empty vector. Folders /a,
    // /b, /c put /a into the first row and /b, /c into further rows 0 and 1.
    insertAddFolder(config.directories.empty() ? std::vector<PathString>() : std::vector<PathString>(config.directories.begin() + 1, config.directories.end()), 0);
    textCommand->ChangeValue(toWx(config.commandline));
    delayValue_.setValue(config.delay);
}

MwrRealConfig MainDialog::getConfiguration() const
{
    MwrRealConfig config;
    // The first field is added even when empty, so the result has at least one directory, and its
    // order is the order on screen.
    config.directories.push_back(firstFolderSelector_->getPath());
    for (const DirectoryPanel* row : additionalFolders_)
        config.directories.push_back(row->folderSelector.getPath());
    config.commandline = fromWx(textCommand->GetValue());
    config.delay = delayValue_.getValue();
    return config;
}

// Inserts one row per phrase, the first at position, which may be at most the number of rows:
// phrases x, y at 1 turn rows a, b into a, x, y, b. An empty list adds nothing but still updates
// the layout.
void MainDialog::insertAddFolder(const std::vector<PathString>& phrases, size_t position)
{
    for (size_t i = 0; i < phrases.size(); ++i)
    {
        auto* row = new DirectoryPanel(scrolledFolders, *this, folderLastSelected_);
        sizerFolders->Insert(position + i, row, 0, wxEXPAND, 0);
        additionalFolders_.insert(additionalFolders_.begin() + static_cast<ptrdiff_t>(position + i), row);
        row->GetSizer()->SetSizeHints(row);
        // The row is looked up by its button at the time of the click, because an index captured
        // here would go stale once rows are inserted or removed before it.
        row->buttonRemove->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            for (size_t index = 0; index < additionalFolders_.size(); ++index)
                if (additionalFolders_[index]->buttonRemove == event.GetEventObject())
                {
                    removeAddFolder(index);
                    return;
                }
        });
        row->folderSelector.setPath(phrases[i]);
    }
    resizeFolderList();
}

void MainDialog::removeAddFolder(size_t index)
{
    if (index >= additionalFolders_.size())
        return;
    DirectoryPanel* row = additionalFolders_[index];
    // Detached from the sizer, the row is no longer reached by a later Clear(true), which would
    // otherwise destroy it as well as the queued Destroy. An index out of range was ignored above.
    sizerFolders->Detach(row);
    additionalFolders_.erase(additionalFolders_.begin() + static_cast<ptrdiff_t>(index));
    row->Hide();
    // Not now: the click that asked for it may come from the row's own button.
    guiQueue_.processAsync([] {}, [row] { row->Destroy(); });
    resizeFolderList();
}

void MainDialog::resizeFolderList()
{
    // The first row's height stands for all rows. With 10 rows of 30 pixels the list asks for 8 *
    // 30 = 240 and scrolls the rest; without rows it asks for 0.
    const int rowHeight = additionalFolders_.empty() ? 0 : additionalFolders_.front()->GetSize().GetHeight();
    const int shownRows = static_cast<int>(std::min<size_t>(additionalFolders_.size(), 8));
    scrolledFolders->SetMinSize({-1, rowHeight * shownRows});
    scrolledFolders->FitInside();
    panelMain->Layout();
    buttonRemoveFirstFolder->Show(!additionalFolders_.empty());
    panelFirstFolder->Layout();
    // Comes after the inner layouts, since it derives the window's size and minimum size from what
    // they now need.
    GetSizer()->SetSizeHints(this);
    Refresh();
}

void MainDialog::onClose(wxCloseEvent& /*event*/)
{
    saveLastRun(true); // a failure is shown, and the window goes all the same
    // Set even after a failed save, so that the destructor does not try again.
    lastRunSaved_ = true;
    Destroy();
}

void MainDialog::onConfigNew(wxCommandEvent& /*event*/)
{
    loadConfig({});
}

PathString MainDialog::dialogStartFolder() const
{
    // Empty for no file and for the last-run file, so the chooser is not led into the folder where
    // the program keeps its own configuration.
    if (activeConfigFile_.empty() || isLastRunFile(activeConfigFile_))
        return {};
    return kiv::getParentFolderPath(activeConfigFile_).value_or(PathString());
}

void MainDialog::onConfigLoad(wxCommandEvent& /*event*/)
{
    if (const std::optional<PathString> file = services_.chooseFile(*this, false, dialogStartFolder(), {}))
        loadConfig(*file);
}

void MainDialog::onConfigSave(wxCommandEvent& /*event*/)
{
    const std::optional<PathString> chosen = services_.chooseFile(*this, true, dialogStartFolder(), proposedSaveName(activeConfigFile_, lastRunConfigPath_));
    if (!chosen)
        return;
    const PathString file = withConfigExtension(*chosen);
    try
    {
        writeConfig(getConfiguration(), file);
        // Reached only when writing succeeded; after a failure the title and the active file stay
        // as they were.
        setLastUsedConfig(file);
    }
    catch (const kiv::FileError& e)
    {
        showFileError(this, e);
    }
}

void MainDialog::onMenuExit(wxCommandEvent& /*event*/)
{
    Close();
}

void MainDialog::onViewHelp(wxCommandEvent& /*event*/)
{
    try
    {
        services_.openUrl(nightwatcherManualUrl());
    }
    catch (const kiv::FileError& e)
    {
        showFileError(this, e);
    }
}

void MainDialog::onMenuAbout(wxCommandEvent& /*event*/)
{
    kiv::showNotificationDialog(this, kiv::DialogInfoType::info, kiv::PopupDialogCfg().setTitle(kiv::translate(L"About")).setMainText(aboutMainText()),
                                kiv::PopupImages().setIconImage(kiv::loadImage(aboutImageName(kiv::isDarkAppearance()))));
}

void MainDialog::onAddFolder(wxCommandEvent& /*event*/)
{
    wxWindowUpdateLocker frozen(this);
    // The first folder moves down and its field is left empty for the new one: first /a with row
    // /b becomes an empty first field with rows /a, /b.
    const PathString phrase = firstFolderSelector_->getPath();
    firstFolderSelector_->setPath({});
    insertAddFolder({phrase}, 0);
}

void MainDialog::onRemoveFirstFolder(wxCommandEvent& /*event*/)
{
    if (additionalFolders_.empty())
        return;
    wxWindowUpdateLocker frozen(this);
    // The reverse of onAddFolder: the top further row moves up into the first field. Its phrase
    // has to be read before removeAddFolder takes the row out of the list.
    firstFolderSelector_->setPath(additionalFolders_.front()->folderSelector.getPath());
    removeAddFolder(0);
}

void MainDialog::onStart(wxCommandEvent& /*event*/)
{
    startMonitoring();
}

void MainDialog::startMonitoring()
{
    Hide();
    // Blocks until monitoring ends. The configuration is read from the hidden window's controls
    // once, before the call.
    const CancelReason reason = services_.runFolderMonitor(getConfiguration(), jobNameOf(activeConfigFile_, lastRunConfigPath_));
    if (reason == CancelReason::requestExit)
    {
        // Goes through onClose, so the configuration is saved as for any other close. Every other
        // reason brings the window back.
        Close();
        return;
    }
    Centre();
    Show();
    Raise();
    buttonStart->SetFocus();
}
}
