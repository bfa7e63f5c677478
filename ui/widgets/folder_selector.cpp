/*
 * Brings a folder that is typed, dropped, browsed to or set up in the cloud dialog into one
 * phrase, and shows it in the box, its tooltip and the label. The box holds the only copy of that
 * phrase: getPath reads it from there, and setPath writes it there without a text event. The
 * handlers therefore update the display first and call sendPathChanged last, so that a listener
 * reads the new folder. The controls and the two last-selected phrases belong to the owner and
 * must outlive the selector, whose destructor still unbinds from the controls.
 */
#include "ui/widgets/folder_selector.h"

#include "afs/device_factory.h"
#include "afs/gdrive/gdrive_backend.h"
#include "afs/mtp/mtp.h"
#include "afs/native/native.h"
#include "afs/resolve_path.h"
#include "afs/secret_redaction.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/thread.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"
#include "ui/widgets/abstract_folder_picker.h"
#include "ui/widgets/item_uri_phrase.h"
#include "ui/widgets/shell_folder_picker.h"
#include "wx+/buttons.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog.h"
#include "kiv/shell_execute.h"

#include <wx/scrolwin.h>

namespace mrq
{
wxDEFINE_EVENT(EVENT_FOLDER_PATH_CHANGED, wxCommandEvent);

namespace
{
// Holds the one dialog function that all selectors share. It is built on first use, so a
// registration works whatever the order of static initialisation, and it is empty, hence false in
// a test, until then.
CloudSetupDialog& cloudSetupDialog()
{
    static CloudSetupDialog dialog;
    return dialog;
}

// Without it the toolkit's hint would drop the blank on the next trim.
PathString keepTrailingBlank(PathString path)
{
    // "/data/old " becomes "/data/old /": the blank is no longer the last character, so trimming
    // leaves it alone. Other paths pass unchanged.
    if (!path.empty() && path.back() == ' ')
        path += kiv::FILE_NAME_SEPARATOR;
    return path;
}

// Takes off one separator at most, of either kind: "/data/" gives "/data", and "/" gives an empty
// text. It serves comparison only, never a path that is stored.
PathString withoutTrailingSeparator(PathString text)
{
    if (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        return text.substr(0, text.size() - 1);
    return text;
}

// Phrases of back ends missing from this build make no device; they show as typed.
std::optional<AbstractPath> tryCreatePath(const PathString& phrase)
{
    try
    {
        return createAbstractPath(phrase);
    }
    catch (const kiv::FileError&)
    {
        return std::nullopt;
    }
}

// The phrase in the form its device writes it, or the phrase itself where no device can be made
// from it, so callers need no error case.
PathString resolvedPhrase(const PathString& phrase)
{
    const std::optional<AbstractPath> path = tryCreatePath(phrase);
    return path ? AFS::getPathPhrase(*path) : phrase;
}

wxString toWx(const PathString& text)
{
    return wxString::FromUTF8(text.c_str(), text.size());
}

PathString fromWx(const wxString& text)
{
    return PathString(text.utf8_string());
}
}

void registerCloudSetupDialog(CloudSetupDialog dialog)
{
    // A second registration replaces the first. Selectors look the function up at each click, so
    // enabled buttons use the new one at once.
    cloudSetupDialog() = std::move(dialog);
}

// Box and label may each be null. This runs on each text event of a selector's box too, so
// whatever is added here is paid for at every keystroke.
void setFolderPathPhrase(const PathString& folderPathPhrase, FolderHistoryBox* comboBox, wxWindow& tooltipWnd, wxStaticText* staticText)
{
    if (comboBox)
        comboBox->setValue(toWx(folderPathPhrase));
    const PathString resolved = resolvedPhrase(folderPathPhrase);
    const wxString shown = toWx(PathString(redactSecrets(resolved.view()))); // only the box holds the phrase to edit
    tooltipWnd.SetToolTip(resolved.empty() ? wxString() : shown);
    if (staticText)
    {
        // Case, outer blanks of the phrase and one closing separator do not count: "/DATA/"
        // against "/data" is the same and gives the hint. The unredacted text is compared, so a
        // hidden secret alone makes no difference.
        const bool same = kiv::equalNoCase(withoutTrailingSeparator(kiv::trimCopy(folderPathPhrase)).view(),
                                           withoutTrailingSeparator(resolved).view());
        // The hint is set as a label, in which "&&" shows as a single '&'.
        if (same)
            staticText->SetLabel(kiv::translate(L"Drag && drop"));
        else
            staticText->SetLabelText(shown); // a path: an '&' in it is no mnemonic
        staticText->SetToolTip(same ? wxString() : shown); // the whole of a path the label shortens
    }
}

wxStaticText* makeResolvedPathLabel(wxWindow* parent, const wxString& text)
{
    // Created empty and filled by SetLabelText, because the constructor would read an '&' in the
    // path as a mnemonic.
    auto* label = new wxStaticText(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_MIDDLE);
    label->SetLabelText(text);
    // Without this the sizer would ask for the width of the full text; -1 leaves the height to the
    // label.
    label->SetMinSize({1, -1});
    return label;
}

namespace
{
// A server's or a device's item as the file manager named it, as a phrase; anything else as it came.
PathString itemPhrase(const PathString& shellItemPath)
{
    return getItemUriPhrase(shellItemPath).value_or(shellItemPath);
}

bool isLocalOrDevicePhrase(const PathString& phrase)
{
    return isNativePathPhrase(phrase) || isMtpPathPhrase(phrase);
}

bool isServerPhrase(const PathString& phrase)
{
    // Both matchers are built on the first call and kept.
    static const auto isSftp = acceptsScheme("sftp:");
    static const auto isFtp = acceptsScheme("ftp:");
    return isSftp(phrase) || isFtp(phrase);
}
}

// One usable item is enough for the whole drop to be accepted; an empty list is refused.
bool acceptShellItemPaths(const std::vector<PathString>& shellItemPaths)
{
    return std::any_of(shellItemPaths.begin(), shellItemPaths.end(), [](const PathString& item) {
        const PathString phrase = itemPhrase(item);
        return isLocalOrDevicePhrase(phrase) || isServerPhrase(phrase);
    });
}

PathString getDroppedFolderPathPhrase(const PathString& shellItemPath)
{
    const PathString phrase = itemPhrase(shellItemPath);
    const std::optional<AbstractPath> itemPath = tryCreatePath(keepTrailingBlank(phrase));
    if (!itemPath)
        return phrase;
    // Whether a server's item is a file would be asked over the network while the window waits (and
    // may need a password): it is taken as the folder it names.
    if (isServerPhrase(phrase))
        return AFS::getPathPhrase(*itemPath);
    try
    {
        // Asked on the calling thread. For a file "/data/a.txt" the result is the phrase of
        // "/data"; a file without a parent falls through to its own phrase.
        if (AFS::getItemType(*itemPath) == kiv::ItemType::file)
            if (const std::optional<AbstractPath> parent = AFS::getParentPath(*itemPath))
                return AFS::getPathPhrase(*parent);
    }
    catch (const kiv::FileError&) // unreadable: the item's own phrase
    {
    }
    return AFS::getPathPhrase(*itemPath);
}

// True lets the folder through without a message. A server's phrase is refused here, although a
// drop accepts it.
bool checkShellPickedFolder(wxWindow* parent, const PathString& folderPath)
{
    if (isLocalOrDevicePhrase(folderPath))
        return true;
    kiv::showNotificationDialog(parent, kiv::DialogInfoType::warning,
                                kiv::PopupDialogCfg()
                                    .setTitle(kiv::translate(L"Select a folder"))
                                    .setMainText(kiv::replaceCopy(kiv::translate(L"The selected folder %x cannot be used with Mirrorwright."), L"%x",
                                                                  kiv::quotePath(folderPath)) +
                                                 L"\n\n" + kiv::translate(L"Please select a folder on a local file system, network or an MTP device.")));
    return false;
}

// At most one of the two fields gets set, because the first folder that exists ends the search.
// With "/gone" in the box and "/data" picked last, the first check fails and localFolder becomes
// "/data".
BrowseStart findBrowseStart(const PathString& boxPhrase, const PathString& folderLastSelected,
                            const std::function<bool(const AbstractPath& folder)>& folderExists)
{
    BrowseStart start;
    const auto trySetStart = [&](const PathString& phrase) {
        if (isNativePathPhrase(phrase))
        {
            const AbstractPath folder = createNativeItemPath(resolvePathPhrase(phrase));
            if (folderExists(folder))
                start.localFolder = getNativeItemPath(folder);
        }
        else if (isMtpPathPhrase(phrase))
        {
            const AbstractPath folder = createMtpItemPath(phrase);
            if (folderExists(folder))
                start.deviceFolder = folder;
        }
        return !start.localFolder.empty() || start.deviceFolder;
    };
    // The same phrase is not asked about twice: a second check would only use up time the caller
    // has limited.
    if (!trySetStart(boxPhrase) && kiv::trimCopy(boxPhrase) != kiv::trimCopy(folderLastSelected))
        trySetStart(folderLastSelected);
    return start;
}

bool folderExistsWithin(std::chrono::steady_clock::time_point deadline, const AbstractPath& folderPath)
{
    if (AFS::isNullDevice(folderPath))
        return false;
    // The path is captured by value because the thread may still be running after a missed
    // deadline, when the caller has gone on. Errors are turned into false inside the task;
    // otherwise get() would throw them at the caller.
    std::future<bool> exists = kiv::runAsync([folderPath] {
        try
        {
            return AFS::getItemType(folderPath) != kiv::ItemType::file;
        }
        catch (const kiv::FileError&)
        {
            return false;
        }
    });
    // get() would block on an unfinished answer, so it is called only once the result is ready.
    return exists.wait_until(deadline) == std::future_status::ready && exists.get();
}

void openFolderInShell(const AbstractPath& folderPath)
{
    const std::wstring url = getGdriveFolderUrl(folderPath); // empty for other devices
    if (!url.empty())
        kiv::openWithDefaultApp(kiv::utfConvert<PathString>(url));
    else
        kiv::openWithDefaultApp(kiv::utfConvert<PathString>(AFS::getDisplayPath(folderPath)));
}

// The three functions are copied; controls, windows and phrases are kept by reference or pointer.
// staticText and dropWindow2 may be null and each function empty, which is tested wherever they
// are used.
FolderSelector::FolderSelector(wxWindow* parent, wxWindow& dropWindow, wxButton& selectFolderButton, wxButton& selectAltFolderButton,
                               FolderHistoryBox& folderComboBox, PathString& folderLastSelected, PathString& sftpKeyFileLastSelected,
                               wxStaticText* staticText, wxWindow* dropWindow2,
                               const std::function<bool(const std::vector<PathString>& paths)>& droppedPathsFilter,
                               const std::function<size_t(const PathString& folderPathPhrase)>& getDeviceParallelOps,
                               const std::function<void(const PathString& folderPathPhrase, size_t parallelOps)>& setDeviceParallelOps) :
    droppedPathsFilter_(droppedPathsFilter),
    getDeviceParallelOps_(getDeviceParallelOps),
    setDeviceParallelOps_(setDeviceParallelOps),
    parent_(parent),
    dropWindow_(dropWindow),
    dropWindow2_(dropWindow2),
    selectFolderButton_(selectFolderButton),
    selectAltFolderButton_(selectAltFolderButton),
    folderComboBox_(folderComboBox),
    folderLastSelected_(folderLastSelected),
    sftpKeyFileLastSelected_(sftpKeyFileLastSelected),
    staticText_(staticText)
{
    // The box too: it lets dragged files through its text field, and it may lie outside the drop windows.
    for (wxWindow* window : {&dropWindow_, dropWindow2_, static_cast<wxWindow*>(&folderComboBox_)})
        if (window)
        {
            kiv::setupShellItemDrop(*window, acceptShellItemPaths);
            window->Bind(kiv::EVENT_SHELL_ITEMS_DROPPED, &FolderSelector::onItemPathDropped, this);
        }
    kiv::setButtonImage(selectAltFolderButton_, kiv::loadImage("cloud_small"), 0);
    selectAltFolderButton_.Enable(static_cast<bool>(cloudSetupDialog()));
    folderComboBox_.Bind(wxEVT_TEXT, &FolderSelector::onEditFolderPath, this);
    selectFolderButton_.Bind(wxEVT_BUTTON, &FolderSelector::onSelectFolder, this);
    selectAltFolderButton_.Bind(wxEVT_BUTTON, &FolderSelector::onSelectAltFolder, this);
}

FolderSelector::~FolderSelector()
{
    // Unbind finds a handler only by the same event, method and object, so each Bind in the
    // constructor needs its counterpart here.
    for (wxWindow* window : {&dropWindow_, dropWindow2_, static_cast<wxWindow*>(&folderComboBox_)})
        if (window)
            window->Unbind(kiv::EVENT_SHELL_ITEMS_DROPPED, &FolderSelector::onItemPathDropped, this);
    folderComboBox_.Unbind(wxEVT_TEXT, &FolderSelector::onEditFolderPath, this);
    selectFolderButton_.Unbind(wxEVT_BUTTON, &FolderSelector::onSelectFolder, this);
    selectAltFolderButton_.Unbind(wxEVT_BUTTON, &FolderSelector::onSelectAltFolder, this);
}

// The text exactly as it stands in the box, neither trimmed nor resolved.
PathString FolderSelector::getPath() const
{
    return fromWx(folderComboBox_.GetValue());
}

void FolderSelector::setPath(const PathString& folderPathPhrase)
{
    setFolderPathPhrase(folderPathPhrase, &folderComboBox_, folderComboBox_, staticText_);
}

void FolderSelector::sendPathChanged()
{
    wxCommandEvent event(EVENT_FOLDER_PATH_CHANGED, 0);
    ProcessEvent(event);
}

void FolderSelector::onItemPathDropped(kiv::FileDropEvent& event)
{
    const std::vector<PathString>& paths = event.getPaths();
    // A refused drop changes nothing and sends no event; without a filter every non-empty drop
    // goes on.
    if (paths.empty() || (droppedPathsFilter_ && !droppedPathsFilter_(paths)))
        return;
    setPath(getDroppedFolderPathPhrase(paths[0]));
    // Of "/a", "/b" and "/c", this side takes "/a", the sibling "/b", and "/c" is ignored. Only
    // this selector sends an event, after both sides are set, so its listener must look at the
    // sibling too.
    if (siblingSelector_ && paths.size() >= 2)
        siblingSelector_->setPath(getDroppedFolderPathPhrase(paths[1]));
    sendPathChanged();
}

void FolderSelector::onEditFolderPath(wxCommandEvent& event)
{
    // No box is passed, since the text just typed is already in it; only tooltip and label follow.
    setFolderPathPhrase(fromWx(event.GetString()), nullptr, folderComboBox_, staticText_);
    sendPathChanged();
    event.Skip();
}

void FolderSelector::onSelectFolder(wxCommandEvent& /*event*/)
{
    // A fixed point in time rather than a duration: if the box's folder takes 150 ms, the last
    // picked one has 50 ms left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200); // both checks together
    const BrowseStart start = findBrowseStart(getPath(), folderLastSelected_,
                                              [deadline](const AbstractPath& folder) { return folderExistsWithin(deadline, folder); });
    PathString phrase;
    if (start.deviceFolder)
    {
        // The picker works on a copy, and cancelling returns before box or last-selected folder is
        // touched.
        AbstractPath folder = *start.deviceFolder;
        if (showAbstractFolderPicker(parent_, folder) != kiv::ConfirmationButton::accept)
            return;
        phrase = AFS::getPathPhrase(folder);
    }
    else
    {
        std::optional<PathString> picked;
        try
        {
            picked = pickFolderViaShellDialog(parent_, start.localFolder, checkShellPickedFolder);
        }
        catch (const kiv::FileError& e)
        {
            kiv::showNotificationDialog(parent_, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
            return;
        }
        if (!picked)
            return;
        phrase = AFS::getPathPhrase(createAbstractPath(keepTrailingBlank(*picked)));
    }
    setPath(phrase);
    // Stored before the event, so a listener sees the new value. Unlike after the cloud setup, the
    // event also goes out when the same folder is picked again.
    folderLastSelected_ = phrase;
    sendPathChanged();
}

void FolderSelector::onSelectAltFolder(wxCommandEvent& /*event*/)
{
    // Calling an empty std::function would throw.
    if (!cloudSetupDialog())
        return;
    const PathString phraseBefore = getPath();
    PathString phrase = phraseBefore;
    size_t parallelOps = getDeviceParallelOps_ ? getDeviceParallelOps_(phrase) : 1;
    // The dialog gets local copies of phrase and count, so anything but a confirmation leaves the
    // selector as it was.
    if (cloudSetupDialog()(parent_, phrase, sftpKeyFileLastSelected_, parallelOps, static_cast<bool>(setDeviceParallelOps_)) != 1)
        return;
    setPath(phrase);
    // The count is stored under the new phrase and before the event. A changed count alone is
    // stored too, but sends none.
    if (setDeviceParallelOps_)
        setDeviceParallelOps_(phrase, parallelOps);
    // A changed phrase counts even when it names the same folder (a new time-out, say): the owner
    // stores it. An unchanged phrase makes an equal device path, so it never names another folder.
    if (phrase != phraseBefore)
        sendPathChanged();
}
}
