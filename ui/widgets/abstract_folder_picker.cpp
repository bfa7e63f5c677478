/*
 * Lets the user pick a folder of a device from a tree whose levels are listed only when needed.
 * populateNodeThen is the centre: it has listFolder read one level through guiQueue_, adds the
 * children when the result arrives and then runs the waiting continuations. Expanding a node and
 * walking down to the starting folder both go through it. If the starting folder cannot be
 * reached, findAndNavigateToExistingPath climbs to the nearest parent that can. The load state
 * kept in each node prevents a second listing of the same level.
 */
#include "ui/widgets/abstract_folder_picker.h"

#include "kiv/dpi_scale.h"
#include "kiv/gui_task_queue.h"
#include "kiv/i18n.h"
#include "kiv/string_hash.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"
#include "wx+/color_theme.h"
#include "wx+/dialog_helpers.h"
#include "wx+/gui_event_loop.h"
#include "wx+/icon_buffer.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/layout_helpers.h"
#include "wx+/popup_dialog.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <algorithm>
#include <map>

namespace mrq
{
namespace
{
// A node passes through these states in order and never goes back. A failed listing ends in loaded
// too, so it is not repeated while the dialog lives.
enum class NodeLoadState
{
    notLoaded,
    loading,
    loaded,
};

// The values are positions in the list that makeImageList builds, so both must keep the same
// order. The enum is unscoped because the tree takes plain int indexes.
enum NodeImage
{
    imageRoot = 0,
    imageFolder,
    imageFolderLink,
    imageError,
};

// Attached to each node of the tree, which owns it and deletes it together with the node.
struct AfsTreeItemData : public wxTreeItemData
{
    explicit AfsTreeItemData(const AbstractPath& path) : folderPath(path) {}

    AbstractPath folderPath;
    // The first error of this node's listing, shown as its tooltip; empty if there was none.
    std::wstring errorMsg;
    NodeLoadState loadState = NodeLoadState::notLoaded;
    // Continuations that wait for the running listing. They are taken out before they run.
    std::vector<std::function<void()>> onLoaded;
};

// One folder level: sub-folders (the first entry of a name wins) and the first error; the walk goes on
// past errors, so that the folders it could read still show.
class FlatTraverserCallback : public AFS::TraverserCallback
{
public:
    struct Result
    {
        std::map<PathString, bool> folders; // name => reached through a link
        std::wstring errorMsg;
    };

    void onFile(const AFS::FileInfo&) override {}
    // Following a link makes a linked folder arrive in onFolder, where isFollowedSymlink later
    // selects the link icon.
    HandleLink onSymlink(const AFS::SymlinkInfo&) override { return HandleLink::follow; }
    std::shared_ptr<TraverserCallback> onFolder(const AFS::FolderInfo& fi) override
    {
        result_.folders.emplace(fi.itemName, fi.isFollowedSymlink);
        // Without a callback for the sub-folder the walk does not descend into it; its own node
        // lists it when needed.
        return nullptr;
    }
    HandleError reportFolderError(const ErrorInfo& errorInfo) override { return keepFirstError(errorInfo); }
    HandleError reportItemError(const ErrorInfo& errorInfo, const PathString&) override { return keepFirstError(errorInfo); }

    const Result& getResult() const { return result_; }

private:
    HandleError keepFirstError(const ErrorInfo& errorInfo)
    {
        if (result_.errorMsg.empty())
            result_.errorMsg = errorInfo.msg;
        return HandleError::ignore;
    }
    Result result_;
};

// Touches no control, as it is run through the queue's asynchronous part. A FileError does not
// leave it but comes back as errorMsg, together with the folders found up to then.
FlatTraverserCallback::Result listFolder(const AbstractPath& folderPath)
{
    auto callback = std::make_shared<FlatTraverserCallback>();
    try
    {
        folderPath.afsDevice.ref().traverseFolders({{folderPath.afsPath, callback}}, 1);
    }
    catch (const kiv::FileError& e) // a device that cannot even start the walk
    {
        FlatTraverserCallback::Result result = callback->getResult();
        // An error reported during the walk came first and is kept; the exception's text only
        // fills an empty message.
        if (result.errorMsg.empty())
            result.errorMsg = e.toString();
        return result;
    }
    return callback->getResult();
}

// The device root has an empty path and therefore no item name, so the separator is shown for it.
wxString getNodeDisplayName(const AbstractPath& folderPath)
{
    if (folderPath.afsPath.value.empty())
        return wxString(kiv::FILE_NAME_SEPARATOR);
    const PathString name = getAfsItemName(folderPath.afsPath);
    return wxString::FromUTF8(name.c_str(), name.size());
}

std::vector<PathString> splitAfsPath(const AfsPath& path)
{
    return kiv::splitString(path.value.view(), kiv::FILE_NAME_SEPARATOR, true);
}

// Null for an invalid id and for a node without this kind of data, so callers test the pointer
// before use.
AfsTreeItemData* dataOf(const wxTreeCtrl& tree, const wxTreeItemId& node)
{
    return node.IsOk() ? dynamic_cast<AfsTreeItemData*>(tree.GetItemData(node)) : nullptr;
}

// Fills the place of an icon that could not be loaded.
wxImage transparentImage(int size)
{
    wxImage image(size, size);
    image.InitAlpha();
    // InitAlpha only provides the alpha channel; the value 0 makes each pixel fully transparent.
    std::fill(image.GetAlpha(), image.GetAlpha() + size * size, 0);
    return image;
}

// The caller owns the returned list. The constructor hands it to AssignImageList, which makes the
// tree its owner.
wxImageList* makeImageList()
{
    const int size = IconBuffer::getPixelSize(IconSize::small);
    const wxImage folder = IconBuffer::genericDirIcon(IconSize::small);
    const wxImage images[] = {
        kiv::loadImage("server", size, size),
        folder,
        kiv::overlayImage(folder, IconBuffer::linkOverlayIcon(IconSize::small), wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL),
        kiv::loadImage("msg_error", size, size),
    };
    auto* list = new wxImageList(size, size, true, 1);
    // A missing icon must still take its place, or the later ones would move up: without the
    // server image, imageFolder (1) would show the link icon.
    for (const wxImage& image : images)
        kiv::addToImageList(*list, image.IsOk() ? kiv::resizeCanvas(image, {size, size}, wxALIGN_CENTER) : transparentImage(size));
    return list;
}
}

// Builds the controls, binds the handlers and starts the way to the given folder. The listings
// arrive later through the queue, so the tree may still be filling when the dialog appears.
AbstractFolderPickerDlg::AbstractFolderPickerDlg(wxWindow* parent, AbstractPath& folderPath) :
    wxDialog(parent, wxID_ANY, kiv::translate(L"Select a folder"), wxDefaultPosition, wxDefaultSize,
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER, L"dialog"),
    folderPath_(folderPath),
    guiQueue_(std::make_unique<kiv::AsyncGuiQueue>(25, kiv::guiEventLoop()))
{
    kiv::setSysBackground(*this, wxSYS_COLOUR_BTNFACE);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, L"panel");
    kiv::setSysBackground(*panel, wxSYS_COLOUR_WINDOW);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    staticTextStatus_ = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, L"staticText");
    panelSizer->Add(staticTextStatus_, 0, wxALL, 5);
    treeCtrl_ = new wxTreeCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTR_HAS_BUTTONS | wxTR_NO_LINES | wxTR_LINES_AT_ROOT | wxTR_FULL_ROW_HIGHLIGHT | wxBORDER_NONE,
                               wxDefaultValidator, L"treeCtrl");
    panelSizer->Add(treeCtrl_, 1, wxEXPAND);
    kiv::finishPanel(*panel, *panelSizer);
    outer->Add(panel, 1, wxEXPAND);
    outer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, L"staticLine"), 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttonOkay_ = new wxButton(this, wxID_OK, kiv::translate(L"Select Folder"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, L"button");
    buttonOkay_->SetDefault();
    kiv::setBoldFont(*buttonOkay_);
    auto* buttonCancel = new wxButton(this, wxID_CANCEL, kiv::translate(L"Cancel"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, L"button");
    buttons->Add(buttonOkay_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    buttons->Add(buttonCancel, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    outer->Add(buttons, 0, wxALIGN_RIGHT);

    new kiv::MouseMoveWindow(*this);
    kiv::layoutStandardButtons(*buttons, kiv::StandardButtons().setAccept(buttonOkay_).setCancel(buttonCancel));
    treeCtrl_->SetMinSize({kiv::dipToPixels(350), kiv::dipToPixels(400)});
    treeCtrl_->AssignImageList(makeImageList());

    const AbstractPath rootPath(folderPath_.afsDevice, AfsPath());
    const wxTreeItemId root = treeCtrl_->AddRoot(getNodeDisplayName(rootPath), imageRoot, -1, new AfsTreeItemData(rootPath));
    // Nothing is listed yet, but without this mark the root would have no expander, and expanding
    // is what starts a listing.
    treeCtrl_->SetItemHasChildren(root);

    Bind(wxEVT_CLOSE_WINDOW, &AbstractFolderPickerDlg::onClose, this);
    treeCtrl_->Bind(wxEVT_TREE_ITEM_EXPANDING, &AbstractFolderPickerDlg::onExpandNode, this);
    buttonOkay_->Bind(wxEVT_BUTTON, &AbstractFolderPickerDlg::onOkay, this);
    buttonCancel->Bind(wxEVT_BUTTON, &AbstractFolderPickerDlg::onCancel, this);

    // An empty path means the device root, which needs no navigation: it is listed and then
    // opened.
    if (folderPath_.afsPath.value.empty())
        populateNodeThen(root, [this, root] { treeCtrl_->Expand(root); }, true);
    else
        try
        {
            const kiv::ItemType type = AFS::getItemType(folderPath_); // the device's first answer, connection included
            navigateToExistingPath(root, splitAfsPath(folderPath_.afsPath), type);
        }
        catch (const kiv::FileError& e)
        {
            // The given path has just failed, so the search begins with its parent.
            if (const std::optional<AbstractPath> parentPath = AFS::getParentPath(folderPath_))
                findAndNavigateToExistingPath(*parentPath);
            // The message hangs on the caller's window, because this dialog is not on screen yet.
            kiv::showNotificationDialog(parent, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
        }

    outer->SetSizeHints(this);
    SetSizer(outer);
    Layout();
    Centre(wxBOTH);

    Bind(wxEVT_CHAR_HOOK, &AbstractFolderPickerDlg::onCharHook, this);
    // Tree events travel up to the dialog, so it can supply the tooltip itself. A node without an
    // error gets an empty text.
    Bind(wxEVT_TREE_ITEM_GETTOOLTIP, [this](wxTreeEvent& event) {
        event.SetToolTip(getErrorText(event.GetItem()));
    });
    treeCtrl_->SetFocus();
}

AbstractFolderPickerDlg::~AbstractFolderPickerDlg()
{
    guiQueue_.reset(); // before the tree goes: a late listing finds no queue to report to
}

std::wstring AbstractFolderPickerDlg::getErrorText(const wxTreeItemId& node) const
{
    const AfsTreeItemData* data = dataOf(*treeCtrl_, node);
    return data ? data->errorMsg : std::wstring();
}

// Runs the continuation once the node's children are in the tree: at once if they are, otherwise
// after the listing. It also runs after a failed listing, so it must not rely on finding a child.
// For a node without data it is dropped.
void AbstractFolderPickerDlg::populateNodeThen(const wxTreeItemId& node, const std::function<void()>& continuation, bool popupErrors)
{
    AfsTreeItemData* data = dataOf(*treeCtrl_, node);
    if (!data)
        return;
    switch (data->loadState)
    {
        case NodeLoadState::notLoaded:
            if (continuation)
                data->onLoaded.push_back(continuation);
            // Set before the listing starts, so that a second request made meanwhile only queues
            // its continuation.
            data->loadState = NodeLoadState::loading;
            treeCtrl_->SetItemText(node, getNodeDisplayName(data->folderPath) + L" (" + kiv::translate(L"Loading...") + L")");
            // The listing works on a copy of the path and needs neither the node nor its data.
            guiQueue_->processAsync([folderPath = data->folderPath] { return listFolder(folderPath); },
                                    [this, node, popupErrors](const FlatTraverserCallback::Result& result) {
                // The data is looked up again from the node id when the result arrives, as no
                // pointer to it is kept across the wait.
                AfsTreeItemData* done = dataOf(*treeCtrl_, node);
                if (!done)
                    return;
                treeCtrl_->SetItemText(node, getNodeDisplayName(done->folderPath));
                // Folders may be present together with an error, so the two are handled
                // separately. An empty result takes the expander away.
                if (!result.folders.empty())
                {
                    std::vector<std::pair<PathString, bool>> folders(result.folders.begin(), result.folders.end());
                    // The map holds names in plain order, which puts "a10" before "a2"; the
                    // natural order reverses that. Names that compare equal keep the map's order.
                    std::stable_sort(folders.begin(), folders.end(), [](const auto& lhs, const auto& rhs) {
                        return kiv::compareNatural(lhs.first.view(), rhs.first.view()) < 0;
                    });
                    for (const auto& [name, isLink] : folders)
                    {
                        const AbstractPath childPath = AFS::appendRelPath(done->folderPath, name);
                        const wxTreeItemId child = treeCtrl_->AppendItem(node, getNodeDisplayName(childPath), isLink ? imageFolderLink : imageFolder,
                                                                         -1, new AfsTreeItemData(childPath));
                        // Whether a child has sub-folders is unknown until it is listed, so each
                        // one starts with an expander.
                        treeCtrl_->SetItemHasChildren(child);
                    }
                }
                else
                    treeCtrl_->SetItemHasChildren(node, false);
                if (!result.errorMsg.empty())
                {
                    treeCtrl_->SetItemImage(node, imageError);
                    done->errorMsg = result.errorMsg;
                }
                // Must precede the popup and the continuations: one that calls Expand triggers
                // onExpandNode again, which would queue yet another expansion if the node still
                // counted as loading.
                done->loadState = NodeLoadState::loaded;
                // The local vector keeps the continuations and the values they captured alive
                // while they run, whatever they do to the node.
                const std::vector<std::function<void()>> onLoaded = std::move(done->onLoaded);
                done->onLoaded.clear();
                // The popup depends on the call that started the listing; a later call's
                // popupErrors has no effect. The error icon and tooltip appear either way.
                if (!result.errorMsg.empty() && popupErrors)
                    kiv::showNotificationDialog(this, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(result.errorMsg));
                for (const std::function<void()>& next : onLoaded)
                    next();
            });
            break;
        case NodeLoadState::loading:
            if (continuation)
                data->onLoaded.push_back(continuation);
            break;
        case NodeLoadState::loaded:
            if (continuation)
                continuation();
            break;
    }
}

// Walks down one component per call and selects the last folder. For {"docs", "x.txt"} and a file,
// it lists the root, finds "docs" and calls itself with {"x.txt"}, which ends there with "docs"
// selected.
void AbstractFolderPickerDlg::navigateToExistingPath(const wxTreeItemId& node, const std::vector<PathString>& components, kiv::ItemType leafType)
{
    // A file has no node in this tree, so the folder that holds it is the target.
    if (components.empty() || (components.size() == 1 && leafType == kiv::ItemType::file))
    {
        treeCtrl_->SelectItem(node);
        return;
    }
    // All values are captured by copy, since this may run long after the call has returned. Errors
    // on the way raise no popup.
    populateNodeThen(node, [this, node, components, leafType] {
        const PathString& name = components.front();
        const std::vector<PathString> rest(components.begin() + 1, components.end());
        // Counts the children that sort before the name, which gives its place if it must be
        // inserted: among "a1", "a10" and "b", "a2" gets position 1.
        size_t insertPos = 0;
        wxTreeItemId match;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = treeCtrl_->GetFirstChild(node, cookie); child.IsOk(); child = treeCtrl_->GetNextChild(node, cookie))
            if (const AfsTreeItemData* childData = dataOf(*treeCtrl_, child))
            {
                const PathString childName = getAfsItemName(childData->folderPath.afsPath);
                if (kiv::compareNatural(childName.view(), name.view()) < 0)
                    ++insertPos;
                // A name that differs only in case is accepted but the search goes on, in case the
                // exact one follows.
                if (kiv::equalNoCase(childName.view(), name.view()))
                {
                    match = child;
                    if (childName == name) // an exact match wins over one that differs in case
                        break;
                }
            }
        if (!match.IsOk()) // not listed (the listing failed, say): the sought folder is put in its place
        {
            // An empty listing has removed the expander, which the node needs again for its new
            // child.
            treeCtrl_->SetItemHasChildren(node);
            const AbstractPath childPath = AFS::appendRelPath(dataOf(*treeCtrl_, node)->folderPath, name);
            // leafType describes the last component only, so an inserted folder further up gets
            // the plain folder icon.
            match = treeCtrl_->InsertItem(node, insertPos, getNodeDisplayName(childPath),
                                          rest.empty() && leafType == kiv::ItemType::symlink ? imageFolderLink : imageFolder, -1,
                                          new AfsTreeItemData(childPath));
            treeCtrl_->SetItemHasChildren(match);
        }
        // This fires onExpandNode, which does nothing here because the node is already loaded.
        treeCtrl_->Expand(node);
        navigateToExistingPath(match, rest, leafType);
    }, false);
}

// Tries the path and then one parent after another until a type can be read. With "a/b/c" where
// only "a" exists, it asks for "a/b/c", "a/b" and "a", and then navigates to "a".
void AbstractFolderPickerDlg::findAndNavigateToExistingPath(const AbstractPath& folderPath)
{
    // Reaching the device root ends the search without navigating; only the status text is
    // cleared.
    if (folderPath.afsPath.value.empty())
    {
        staticTextStatus_->SetLabelText(wxString());
        return;
    }
    staticTextStatus_->SetLabelText(kiv::translate(L"Scanning...") + L" " + wxString(kiv::FILE_NAME_SEPARATOR) +
                                    wxString::FromUTF8(folderPath.afsPath.value.c_str(), folderPath.afsPath.value.size()));
    // Each step is a queued request of its own, so the dialog stays usable while a slow device
    // answers.
    guiQueue_->processAsync(
        [folderPath]() -> std::optional<kiv::ItemType> {
            try
            {
                return AFS::getItemType(folderPath);
            }
            catch (const kiv::FileError&) // every failure counts as missing
            {
                return std::nullopt;
            }
        },
        [this, folderPath](const std::optional<kiv::ItemType>& type) {
            if (!type)
            {
                if (const std::optional<AbstractPath> parentPath = AFS::getParentPath(folderPath))
                    findAndNavigateToExistingPath(*parentPath);
                return;
            }
            // Cleared before the walk down, whose progress shows as "Loading..." on the nodes
            // instead.
            staticTextStatus_->SetLabelText(wxString());
            navigateToExistingPath(treeCtrl_->GetRootItem(), splitAfsPath(folderPath.afsPath), *type);
        });
}

// The first expansion finds no children yet, so the node is expanded again when its listing is in.
// That second event finds it loaded and starts nothing.
void AbstractFolderPickerDlg::onExpandNode(wxTreeEvent& event)
{
    const wxTreeItemId node = event.GetItem();
    const AfsTreeItemData* data = dataOf(*treeCtrl_, node);
    if (data && data->loadState != NodeLoadState::loaded)
        populateNodeThen(node, [this, node] { treeCtrl_->Expand(node); }, true);
}

void AbstractFolderPickerDlg::onOkay(wxCommandEvent& /*event*/)
{
    // The focused node decides. If there is none, folderPath_ keeps its value although the dialog
    // still ends with accept.
    if (const AfsTreeItemData* data = dataOf(*treeCtrl_, treeCtrl_->GetFocusedItem()))
        folderPath_ = data->folderPath;
    EndModal(static_cast<int>(kiv::ConfirmationButton::accept));
}

void AbstractFolderPickerDlg::onCancel(wxCommandEvent& /*event*/)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

void AbstractFolderPickerDlg::onClose(wxCloseEvent& /*event*/)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

void AbstractFolderPickerDlg::onCharHook(wxKeyEvent& event)
{
    const int keyCode = event.GetKeyCode();
    // Ctrl+Enter sends a click to the accept button and so takes the same way through onOkay,
    // wherever the focus is in the dialog.
    if ((keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER) && event.ControlDown())
    {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(buttonOkay_);
        buttonOkay_->Command(click);
        return;
    }
    // Other keys must be passed on, as the hook sees them first and the tree would otherwise not
    // react to the keyboard.
    event.Skip();
}

kiv::ConfirmationButton showAbstractFolderPicker(wxWindow* parent, AbstractPath& folderPath)
{
    AbstractFolderPickerDlg picker(parent, folderPath);
    // The cast is valid because the handlers end the dialog with ConfirmationButton values
    // converted to int.
    return static_cast<kiv::ConfirmationButton>(picker.ShowModal());
}
}
