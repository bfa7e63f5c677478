#include "monitor/window/folder_selector.h"

#include "afs/resolve_path.h"
#include "afs/secret_redaction.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/thread.h"
#include "wx+/popup_dialog.h"
#include "wx+/shell_item_drop.h"

#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>

#include <algorithm>
#include <future>
#include <memory>

namespace nwt
{
namespace
{
bool isFolderOnDisk(const PathString& path)
{
    try
    {
        return kiv::getItemType(path) != kiv::ItemType::file;
    }
    catch (const kiv::FileError&)
    {
        return false;
    }
}

bool checkPickedFolder(wxWindow* parent, const PathString& folderPath)
{
    if (kiv::parsePathComponents(folderPath))
        return true;
    wxMessageBox(kiv::replaceCopy(kiv::translate(L"%x is not a valid folder path."), L"%x", kiv::quotePath(folderPath)), kiv::translate(L"Select a folder"),
                 wxOK | wxICON_WARNING, parent);
    return false;
}

// A refused folder opens the chooser again, there.
std::optional<PathString> pickWithDesktopChooser(wxWindow& parent, const PathString& startFolder)
{
    PathString folder = startFolder;
    for (;;)
    {
        wxDirDialog dialog(&parent, kiv::translate(L"Select a folder"), wxString::FromUTF8(folder.c_str(), folder.size()), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        folder = PathString(dialog.GetPath().utf8_string());
        if (checkPickedFolder(&dialog, folder))
            return folder;
    }
}

FolderPicker& folderPicker()
{
    static FolderPicker picker = pickWithDesktopChooser;
    return picker;
}

FolderCheck& folderCheck()
{
    static FolderCheck check = isFolderOnDisk;
    return check;
}

wxString toWx(const PathString& text)
{
    return wxString::FromUTF8(text.c_str(), text.size());
}

PathString fromWx(const wxString& text)
{
    return PathString(text.utf8_string());
}

bool hasRoot(const PathString& path)
{
    return kiv::parsePathComponents(path).has_value();
}

bool anyAbsolutePath(const std::vector<PathString>& paths)
{
    return std::any_of(paths.begin(), paths.end(), hasRoot);
}

void setResolvedToolTip(wxTextCtrl& field, const PathString& phrase)
{
    const PathString resolved = mrq::resolvePathPhrase(phrase);
    if (resolved.empty())
        field.UnsetToolTip();
    else
        field.SetToolTip(toWx(PathString(mrq::redactSecrets(resolved.view())))); // the field keeps the phrase to edit
}

// Abandoned checks run to their end on their own thread; only the shared state outlives the wait.
bool isFolderWithin(const PathString& path, std::chrono::steady_clock::time_point deadline)
{
    std::future<bool> answer = kiv::runAsync([path, check = folderCheck()] { return check(path); });
    return answer.wait_until(deadline) == std::future_status::ready && answer.get();
}
}

FolderPicker setFolderPicker(FolderPicker picker)
{
    return std::exchange(folderPicker(), std::move(picker));
}

FolderCheck setFolderCheck(FolderCheck check)
{
    return std::exchange(folderCheck(), std::move(check));
}

PathString protectTrailingWhiteSpace(PathString path)
{
    if (!path.empty() && kiv::isWhiteSpace(path.back()))
        path += kiv::FILE_NAME_SEPARATOR;
    return path;
}

PathString chooseStartFolder(const PathString& phrase, const PathString& lastSelectedFolder, std::chrono::steady_clock::time_point deadline)
{
    if (const PathString resolved = mrq::resolvePathPhrase(phrase); !resolved.empty() && isFolderWithin(resolved, deadline))
        return resolved;
    if (kiv::trimCopy(lastSelectedFolder.view()) != kiv::trimCopy(phrase.view()))
        if (const PathString resolved = mrq::resolvePathPhrase(lastSelectedFolder); !resolved.empty() && isFolderWithin(resolved, deadline))
            return resolved;
    return {};
}

FolderSelector2::FolderSelector2(wxWindow& ownerWindow, wxWindow& dropTarget, wxButton& browseButton, wxTextCtrl& pathField,
                                 PathString& lastSelectedFolder, DroppedPathsFilter dropFilter) :
    dropFilter_(std::move(dropFilter)), ownerWindow_(ownerWindow), dropTarget_(dropTarget), browseButton_(browseButton), pathField_(pathField),
    lastSelectedFolder_(lastSelectedFolder)
{
    kiv::setupShellItemDrop(dropTarget_, anyAbsolutePath);
    kiv::passFileDragsThrough(pathField_); // to the drop target around the field
    dropTarget_.Bind(kiv::EVENT_SHELL_ITEMS_DROPPED, &FolderSelector2::onFilesDropped, this);
    pathField_.Bind(wxEVT_MOUSEWHEEL, &FolderSelector2::onMouseWheel, this);
    pathField_.Bind(wxEVT_TEXT, &FolderSelector2::onEditFolderPath, this);
    browseButton_.Bind(wxEVT_BUTTON, &FolderSelector2::onSelectDir, this);
}

FolderSelector2::~FolderSelector2()
{
    dropTarget_.Unbind(kiv::EVENT_SHELL_ITEMS_DROPPED, &FolderSelector2::onFilesDropped, this);
    pathField_.Unbind(wxEVT_MOUSEWHEEL, &FolderSelector2::onMouseWheel, this);
    pathField_.Unbind(wxEVT_TEXT, &FolderSelector2::onEditFolderPath, this);
    browseButton_.Unbind(wxEVT_BUTTON, &FolderSelector2::onSelectDir, this);
}

PathString FolderSelector2::getPath() const
{
    return fromWx(pathField_.GetValue());
}

void FolderSelector2::setPath(const PathString& folderPathPhrase)
{
    pathField_.ChangeValue(toWx(folderPathPhrase));
    setResolvedToolTip(pathField_, folderPathPhrase);
}

void FolderSelector2::onFilesDropped(kiv::FileDropEvent& event)
{
    const std::vector<PathString>& paths = event.getPaths();
    if (paths.empty())
        return;
    if (dropFilter_ && !dropFilter_(paths))
        return;

    PathString path = paths.front();
    try
    {
        if (kiv::getItemType(path) == kiv::ItemType::file)
            if (const std::optional<PathString> parent = kiv::getParentFolderPath(path))
                path = *parent;
    }
    catch (const kiv::FileError&) // unreadable: shown as dropped
    {
    }
    setPath(protectTrailingWhiteSpace(path));
}

void FolderSelector2::onMouseWheel(wxMouseEvent& event)
{
    // The list of rows scrolls while the pointer rests on a field.
    for (wxWindow* window = pathField_.GetParent(); window; window = window->GetParent())
        if (dynamic_cast<wxScrolledWindow*>(window))
        {
            window->GetEventHandler()->ProcessEvent(event);
            return;
        }
    event.Skip();
}

void FolderSelector2::onEditFolderPath(wxCommandEvent& event)
{
    setResolvedToolTip(pathField_, fromWx(event.GetString()));
    event.Skip();
}

void FolderSelector2::onSelectDir(wxCommandEvent& /*event*/)
{
    const auto deadline = std::chrono::steady_clock::now() + FOLDER_CHECK_BUDGET;
    const PathString startFolder = chooseStartFolder(getPath(), lastSelectedFolder_, deadline);
    std::optional<PathString> picked;
    try
    {
        picked = folderPicker()(ownerWindow_, startFolder);
    }
    catch (const kiv::FileError& e)
    {
        kiv::showNotificationDialog(&ownerWindow_, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
        return;
    }
    if (!picked)
        return;
    const PathString folder = protectTrailingWhiteSpace(*picked);
    setPath(folder);
    lastSelectedFolder_ = folder;
}
}
