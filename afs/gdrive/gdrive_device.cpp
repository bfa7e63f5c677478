/*
 * Carries out the file operations of a Google Drive device, whose items are addressed by path here
 * but by id in the requests. An operation enters accessGdriveFileState to resolve its path in the
 * account's cached item tree, sends the changing request with the access data it got back, then
 * enters again to record the change in the tree. Steps that create or move an item first take a
 * GdrivePathLock on the target's parent id and name. Inner steps throw SysError; withFileError
 * turns it into the FileError that callers of the device see.
 */
#include "afs/gdrive/gdrive_device.h"
#include "afs/fail_safe_temp_name.h"

#include "afs/gdrive/gdrive_endpoints.h"
#include "afs/gdrive/gdrive_rest_write.h"
#include "afs/gdrive/gdrive_session_store.h"
#include "afs/gdrive/gdrive_streams.h"
#include "afs/gdrive/gdrive_traversal.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

namespace mrq
{
namespace
{
std::wstring quotedName(const PathString& name) { return L"\"" + kiv::utfConvert<std::wstring>(name) + L"\""; }

// Callers pass the first missing component, not the whole path: for "a/b/c" without "b" the
// details name "b", while the message around them shows the full path.
[[noreturn]] void throwMissing(const PathString& name)
{
    throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"%x does not exist."), L"%x", quotedName(name)));
}

AbstractFileSystem::ItemType toItemType(GdriveItemType type)
{
    // No default label, so a compiler that checks switches over enums can point here when a type
    // is added. A shortcut leaves the switch and is reported as a symlink.
    switch (type)
    {
        case GdriveItemType::file:
            return AbstractFileSystem::ItemType::file;
        case GdriveItemType::folder:
            return AbstractFileSystem::ItemType::folder;
        case GdriveItemType::shortcut:
            break;
    }
    return AbstractFileSystem::ItemType::symlink;
}

// The cast is unchecked: the path must be on a Google Drive device. The recycle session and the
// methods for the same device type take that as given; for a path of unknown kind use a
// dynamic_cast, as getGdriveLogin does.
const GdriveFileSystem& gdriveDevice(const AbstractPath& ap) { return static_cast<const GdriveFileSystem&>(ap.afsDevice.ref()); }

// The parent of a new item at the path: it must be missing itself, its parent must exist.
std::string parentForNewItem(GdriveFileStateAtLocation& location, const AfsPath& afsPath)
{
    // For a new "a/b/c" with "a/b" present, missingPath is {c} and the existing id is that of "b",
    // which is returned. With "b" missing too it is {b, c}, and the error names "b". The leaf is
    // not followed, so a shortcut at the path itself counts as a taken name.
    const PathResolution r = location.resolvePath(afsPath.value, false /*followLeafShortcut*/);
    if (r.missingPath.empty())
        throw SysErrorNameUsed(getAfsItemName(afsPath));
    if (r.missingPath.size() > 1)
        throwMissing(r.missingPath.front());
    return r.existingItemId;
}

std::string shortcutTarget(GdriveFileStateAtLocation& location, const AfsPath& afsPath)
{
    // Following the leaf would give the target item instead of the shortcut, and the type test
    // below would refuse it. The result is an item id, not a path.
    const GdriveItem item = location.itemAtPath(afsPath.value, false /*followLeafShortcut*/);
    if (item.details.type != GdriveItemType::shortcut)
        throw kiv::SysError(L"Not a Google Drive Shortcut.");
    return item.details.targetId;
}

// The step's SysError as the details of a FileError with the message; a taken name becomes an
// existing target.
template <class Function>
auto withFileError(const std::wstring& message, Function function)
{
    // Handlers are tried in order, so the one for a taken name has to stay ahead of the general
    // one. Callers can then tell an existing target from other failures by the exception type.
    try
    {
        return function();
    }
    catch (const SysErrorNameUsed& e)
    {
        throw kiv::ErrorTargetExisting(message, e.toString());
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(message, e.toString());
    }
}

// Holds no state: an item goes to the trash during the call itself, so there is nothing left for
// tryCleanup to do.
class RecycleSessionGdrive : public AbstractFileSystem::RecycleSession
{
public:
    void recycleItemIfExists(const AbstractPath& itemPath, const PathString& /*logicalRelPath*/) override
    {
        const GdriveFileSystem& device = gdriveDevice(itemPath);
        withFileError(AbstractFileSystem::formatMessage(L"Unable to move %x to the Trash.", itemPath), [&] {
            // No expected type, so files, folders and shortcuts are accepted alike. An item that
            // is already gone ends the call without a request and without an error.
            device.removeItemPlainImpl(itemPath.afsPath, std::nullopt, GdriveFileSystem::RemovalKind::trash, false /*failIfMissing*/);
        });
    }
    // The drive knows no second names: the drive copies the file beside it and the copy goes to the
    // trash, the file itself stays.
    void recycleFileCopyIfExists(const AbstractPath& filePath, const PathString& /*logicalRelPath*/) override
    {
        const GdriveFileSystem& device = gdriveDevice(filePath);
        // Checked first because the copy below needs a source; a missing file is no error here.
        if (!device.getItemTypeIfExists(filePath.afsPath))
            return;
        const std::optional<AfsPath> parentPath = getParentAfsPath(filePath.afsPath);
        if (!parentPath)
            throw kiv::FileError(AbstractFileSystem::formatMessage(L"Unable to move %x to the Trash.", filePath),
                                 L"The item is no file.");
        const AfsPath copyPath = appendAfsPath(*parentPath, makeFailSafeTempName(getAfsItemName(filePath.afsPath)));
        const AbstractPath copy(filePath.afsDevice, copyPath);
        // The copy gets a temporary name of its own already, hence no further fail-safe step
        // through another one.
        AbstractFileSystem::copyFileViaTemp(filePath, {}, copy, false /*copyFilePermissions*/, false /*failSafeFileCopy*/, nullptr, nullptr);
        recycleItemIfExists(copy, PathString());
    }
    void tryCleanup(const std::function<void(const std::wstring& displayPath)>& /*notifyDeletionStatus*/) override {}
};
}

bool equalGdriveEmail(std::string_view lhs, std::string_view rhs) { return kiv::equalAsciiNoCase(lhs, rhs); }

std::wstring GdriveFileSystem::getDisplayPath(const AfsPath& afsPath) const { return getGdriveDisplayPath(pathOf(afsPath)); }

PathString GdriveFileSystem::getPathPhrase(const AfsPath& afsPath) const { return getGdrivePathPhrase(pathOf(afsPath)); }

void GdriveFileSystem::authenticateAccess(const RequestPasswordFun& requestPassword) const
{
    withFileError(message(L"Unable to connect to %x.", AfsPath()), [&] {
        const std::shared_ptr<GdriveSessionStore> store = globalGdriveSessionStore.get();
        if (!store)
            throw kiv::SysError(kiv::formatSystemErrorText("GdriveFileSystem::authenticateAccess", L"",
                                                           L"Function call not allowed during init/shutdown."));
        // An account the store knows ends the call here, before a sign-in is considered. The
        // comparison ignores ASCII letter case, so "Ann@x" finds "ann@x".
        for (const std::string& account : store->listAccounts())
            if (equalGdriveEmail(account, login_.email))
                return;
        // requestPassword is never called: its presence alone says that the user may be asked, and
        // the sign-in then runs through the store. Without it the call must not wait for a person,
        // so it fails with advice.
        if (!requestPassword)
            throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"Please add a connection to user account %x first."), L"%x",
                                                 kiv::utfConvert<std::wstring>(login_.email)));
        // The store refuses a sign-in as another account than this device's.
        store->addUserSession(login_.email, nullptr, effectiveTimeoutSec(login_));
    });
}

DeviceCapabilities GdriveFileSystem::getCapabilities() const
{
    DeviceCapabilities caps;
    caps.symlinks = true;
    caps.recycleBin = true;
    caps.moves = true;
    caps.modTimes = true;
    caps.atomicWrites = true;
    // Stated for the device as a whole; in a shared drive getFreeDiskSpace still answers -1.
    caps.freeSpace = true;
    caps.itemStates = true;
    return caps;
}

AbstractFileSystem::ItemType GdriveFileSystem::getItemType(const AfsPath& afsPath) const
{
    return withFileError(message(L"Cannot read file attributes of %x.", afsPath), [&] {
        PathResolution r;
        // The leaf is not followed, so a shortcut is reported as a symlink and not as the type of
        // its target.
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) { r = location.resolvePath(afsPath.value, false); });
        if (!r.missingPath.empty())
            throwMissing(r.missingPath.front());
        return toItemType(r.existingType);
    });
}

std::optional<AbstractFileSystem::ItemType> GdriveFileSystem::getItemTypeIfExists(const AfsPath& afsPath) const
{
    return withFileError(message(L"Cannot read file attributes of %x.", afsPath),
                         [&]() -> std::optional<ItemType> {
                             PathResolution r;
                             accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
                                 r = location.resolvePath(afsPath.value, false);
                             });
                             // An empty result means that the path did not resolve. A failed
                             // access throws instead, so a caller does not mistake a connection
                             // error for a missing item.
                             if (!r.missingPath.empty())
                                 return std::nullopt;
                             return toItemType(r.existingType);
                         });
}

// From the account's item tree, which the change tracking brings up to date before it is read: an
// edit made elsewhere since the comparison shows as the listing would show it (a file's print is its id,
// a followed shortcut's that of its target).
std::optional<AbstractFileSystem::ItemState> GdriveFileSystem::getItemStateIfExists(const AfsPath& afsPath, bool followLink) const
{
    return withFileError(message(L"Cannot read file attributes of %x.", afsPath), [&]() -> std::optional<ItemState> {
        std::optional<ItemState> state;
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
            // With followLink the resolved id is the target's, so the type, size and time below
            // describe the target and not the shortcut.
            const PathResolution r = location.resolvePath(afsPath.value, followLink);
            if (!r.missingPath.empty())
                return;
            if (r.existingType == GdriveItemType::folder)
            {
                // A folder's state is its type alone; size, time and print keep their defaults.
                state = ItemState{.type = ItemType::folder};
                return;
            }
            const GdriveItemDetails details = location.fileState.lookupItemDetails(r.existingItemId);
            if (r.existingType == GdriveItemType::shortcut)
                state = ItemState{.type = ItemType::symlink, .modTime = details.modTime};
            else
                state = ItemState{ItemType::file, static_cast<uint64_t>(details.fileSize), details.modTime, getGdriveFilePrint(r.existingItemId)};
        });
        return state;
    });
}

// Builds a key that is equal for different routes to one item: the id of the parent folder and the
// upper-case name. If "S" is a shortcut to folder "A" with id 17, then "A/x.txt" and "S/X.TXT"
// both give "17/X.TXT". The item itself need not exist, but its parent must be an existing folder,
// otherwise there is no identity.
std::optional<std::string> GdriveFileSystem::getItemIdentity(const AfsPath& afsPath) const
{
    try
    {
        std::optional<std::string> identity;
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
            const std::optional<AfsPath> parent = getParentAfsPath(afsPath);
            if (!parent)
            {
                // The root has no parent to build the key from; its own id identifies it.
                identity = location.locationRootId;
                return;
            }
            const PathResolution r = location.resolvePath(parent->value, true /*followLeafShortcut*/);
            if (r.missingPath.empty() && r.existingType == GdriveItemType::folder)
                identity = r.existingItemId + "/" + std::string(kiv::getUpperCase(getAfsItemName(afsPath)).view());
        });
        return identity;
    }
    catch (const kiv::SysError&)
    {
        // A failed access also gives no identity instead of an error, so callers have to handle an
        // empty result as "unknown".
        return std::nullopt;
    }
}

// The key for GdrivePathLock. It holds the parent's id and not its path, so two routes to the same
// folder, one of them through a shortcut, compete for the same lock. The parent must exist; the
// device root has none and is refused. It throws SysError, so the callers in this file run it
// inside withFileError.
GdriveRawPath GdriveFileSystem::getGdriveRawPath(const AfsPath& afsPath) const
{
    const std::optional<AfsPath> parent = getParentAfsPath(afsPath);
    if (!parent)
        throw kiv::SysError(L"Item is device root");
    std::string parentId;
    accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) { parentId = location.requireItemId(parent->value, true); });
    return {parentId, getAfsItemName(afsPath)};
}

std::wstring GdriveFileSystem::getFolderUrl(const AfsPath& afsPath) const
{
    return withFileError(message(L"Cannot read directory %x.", afsPath), [&] {
        PathResolution r;
        // The leaf is followed here: a path to a shortcut gives the address of the folder it
        // points to.
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) { r = location.resolvePath(afsPath.value, true); });
        if (!r.missingPath.empty())
            throwMissing(r.missingPath.front());
        if (r.existingType != GdriveItemType::folder)
            throw kiv::SysError(quotedName(getAfsItemName(afsPath)) + L" is not a folder.");
        return kiv::utfConvert<std::wstring>(getGdriveEndpoints().webBase + "/drive/folders/" + r.existingItemId);
    });
}

void GdriveFileSystem::createFolderPlain(const AfsPath& afsPath) const
{
    withFileError(message(L"Cannot create directory %x.", afsPath), [&] {
        // Google Drive itself accepts two items of the same name in one folder, so the test for a
        // free name and the creation must not interleave with another operation on that name. The
        // lock therefore comes before the test and lasts until the tree knows the new folder.
        const GdrivePathLock lock(getGdriveRawPath(afsPath), LockMode::wait);
        const PathString name = getAfsItemName(afsPath);
        std::string parentId;
        const AsyncAccessInfo info = accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
            parentId = parentForNewItem(location, afsPath);
        });
        const std::string folderId = gdriveCreateFolderPlain(name, parentId, info.access);
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
            // Without this the tree would learn of the folder only through change tracking, and a
            // following step that creates something inside might not find it. The change watch
            // comes from the access made before the request.
            location.fileState.notifyFolderCreated(*info.changeWatch, folderId, name, parentId);
        });
    });
}

std::wstring GdriveFileSystem::message(const wchar_t* text, const AfsPath& afsPath) const
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(getDisplayPath(afsPath)));
}

// The common path of deletion and trash: look the item up, check its type and, if asked, its
// emptiness, then unlink, delete or trash it, and record the result in the tree. It throws plain
// SysError, so callers wrap it in withFileError. The kind has no effect when the item is merely
// unlinked from its parent.
void GdriveFileSystem::removeItemPlainImpl(const AfsPath& afsPath, std::optional<ItemType> expectedType, RemovalKind kind, bool failIfMissing,
                                           bool onlyIfEmpty) const
{
    const std::optional<AfsPath> parentPath = getParentAfsPath(afsPath);
    if (!parentPath)
        throw kiv::SysError(L"Item is device root");

    std::optional<GdriveItem> item;
    std::optional<std::string> parentToUnlink;
    std::optional<std::vector<GdriveItem>> folderContent; // for a plain folder removal: must be empty
    AsyncAccessInfo info = accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
        const PathResolution r = location.resolvePath(afsPath.value, false);
        if (!r.missingPath.empty())
        {
            // The return below leaves the lambda alone. The item stays empty, and the test after
            // the access then ends the method.
            if (failIfMissing)
                throwMissing(r.missingPath.front());
            return;
        }
        item = location.itemAtPath(afsPath.value, false);
        // Guards against an item that changed since the caller last looked: if the path of an
        // expected file now leads to a folder, deleting it would take the folder's content along.
        // The shortcut itself is tested, not its target.
        if (expectedType && toItemType(item->details.type) != *expectedType)
            switch (*expectedType)
            {
                case ItemType::file:
                    throw kiv::SysError(L"Item is not a file");
                case ItemType::folder:
                    throw kiv::SysError(L"Item is not a folder");
                case ItemType::symlink:
                    throw kiv::SysError(L"Item is not a shortcut");
            }
        // An item with several parents, or owned by somebody else, is taken out of this folder and
        // otherwise left alone. With parents {A, B} and a path through A, the link to A goes and
        // the item remains in B; a delete would remove it from both.
        if (item->details.parentIds.size() >= 2 || item->details.owner == GdriveItemOwner::other)
            parentToUnlink = location.requireItemId(parentPath->value, true);
        if (onlyIfEmpty)
        {
            const auto& folders = location.fileState.getKnownFolders();
            // Builds a vector of as many blank items as the folder has known children, since only
            // its emptiness is tested later: 3 children give 3 blanks and a refusal. Without a
            // complete listing folderContent stays unset, which differs from an empty vector and
            // makes the code below read the folder.
            if (const auto entry = folders.find(item->itemId); entry != folders.end() && entry->second.listingComplete)
                folderContent.emplace(entry->second.childItems.size());
        }
    });
    if (!item)
        return;
    if (onlyIfEmpty)
    {
        if (!folderContent)
        {
            // The listing is requested outside the state access and then handed to the tree, so
            // later lookups can use it.
            folderContent = readFolderContent(item->itemId, info.access);
            accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
                location.fileState.applyFolderListing(*info.changeWatch, item->itemId, *folderContent);
            });
        }
        if (!folderContent->empty())
            throw kiv::SysError(kiv::translate(L"The folder is not empty."));
    }

    // Comes after the emptiness test, so a plain folder removal has to pass that test even when it
    // ends in an unlink.
    if (parentToUnlink)
    {
        gdriveUnlinkParent(item->itemId, *parentToUnlink, info.access);
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
            location.fileState.notifyParentRemoved(*info.changeWatch, item->itemId, *parentToUnlink);
        });
        return;
    }
    if (kind == RemovalKind::permanent)
        gdriveDeleteItem(item->itemId, info.access);
    else
        gdriveMoveToTrash(item->itemId, info.access);
    // The tree makes no difference between trash and deletion: in both cases the path no longer
    // resolves.
    accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) { location.fileState.notifyItemDeleted(*info.changeWatch, item->itemId); });
}

// One request removes the folder with its content, so the callbacks for files and symlinks are not
// called, and the one for folders is called once, for the top folder. It runs before the folder is
// known to exist and outside withFileError, so what it throws reaches the caller unchanged.
void GdriveFileSystem::removeFolderIfExistsRecursion(const AfsPath& afsPath,
                                                     const std::function<void(const std::wstring& displayPath)>& /*onBeforeFileDeletion*/,
                                                     const std::function<void(const std::wstring& displayPath)>& /*onBeforeSymlinkDeletion*/,
                                                     const std::function<void(const std::wstring& displayPath)>& onBeforeFolderDeletion) const
{
    if (onBeforeFolderDeletion)
        onBeforeFolderDeletion(getDisplayPath(afsPath));
    withFileError(message(L"Cannot delete directory %x.", afsPath), [&] {
        removeItemPlainImpl(afsPath, ItemType::folder, RemovalKind::permanent, false);
    });
}

void GdriveFileSystem::removeFilePlain(const AfsPath& afsPath) const
{
    // A missing file counts as removed, but a folder or shortcut at the path is an error. The
    // symlink variant below works the same way for its own type.
    withFileError(message(L"Cannot delete file %x.", afsPath), [&] { removeItemPlainImpl(afsPath, ItemType::file, RemovalKind::permanent, false); });
}

void GdriveFileSystem::removeSymlinkPlain(const AfsPath& afsPath) const
{
    withFileError(message(L"Cannot delete symbolic link %x.", afsPath),
                  [&] { removeItemPlainImpl(afsPath, ItemType::symlink, RemovalKind::permanent, false); });
}

void GdriveFileSystem::removeFolderPlain(const AfsPath& afsPath) const
{
    // One delete request would take the folder's content with it: a plain removal is of an empty folder.
    withFileError(message(L"Cannot delete directory %x.", afsPath),
                  [&] { removeItemPlainImpl(afsPath, ItemType::folder, RemovalKind::permanent, false, true /*onlyIfEmpty*/); });
}

// A shortcut stores the id of its target, so the path is rebuilt by climbing from the target to
// the location's root. For a target "c.txt" in folder "b" under the root, names becomes {c.txt,
// b}, and the reversed loop joins "b/c.txt". A target that is the root itself leaves names empty
// and gives the root path.
AbstractPath GdriveFileSystem::getSymlinkTargetPath(const AfsPath& afsPath) const
{
    return withFileError(message(L"Cannot determine final path for %x.", afsPath), [&] {
        std::vector<PathString> names; // from the target up
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
            std::string itemId = shortcutTarget(location, afsPath);
            // A drive's folders form a tree; the limit only guards against a reply that says otherwise.
            for (size_t depth = 0; itemId != location.locationRootId; ++depth)
            {
                const GdriveItemDetails details = location.fileState.lookupItemDetails(itemId);
                // An item without a parent ends the climb before the root is reached, for instance
                // one that lies outside this location; no path on this device can name it.
                if (details.parentIds.empty() || depth > 1000)
                    throw kiv::SysError(L"The shortcut's target is not in this location.");
                names.push_back(details.itemName);
                // Of several parents the first is followed, so the result is one of the possible
                // paths to the target.
                itemId = details.parentIds.front();
            }
        });
        PathString relPath;
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            relPath = appendAfsPath(AfsPath(relPath), *it).value;
        return AbstractPath(kiv::makeSharedRef<GdriveFileSystem>(login_), AfsPath(relPath));
    });
}

std::unique_ptr<AbstractFileSystem::InputStream> GdriveFileSystem::openInputStream(const AfsPath& afsPath) const
{
    // A missing file fails here, on the caller's thread; the cached tree usually answers without a request.
    withFileError(message(L"Cannot open file %x.", afsPath), [&] {
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) { location.requireItemId(afsPath.value, true); });
    });
    // The id found above is not passed on: the stream is made from the path.
    return makeGdriveInputStream(pathOf(afsPath));
}

std::unique_ptr<AbstractFileSystem::OutputStreamImpl> GdriveFileSystem::openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> /*streamSize*/,
                                                                                         std::optional<int64_t> modTime) const
{
    return withFileError(message(L"Cannot write file %x.", afsPath), [&] {
        // With LockMode::fail, a second writer to the same target gets an error instead of waiting
        // for the first. The lock sits on the heap so that it can be handed to the stream and
        // outlive this call.
        auto lock = std::make_unique<GdrivePathLock>(getGdriveRawPath(afsPath), LockMode::fail);
        return makeGdriveOutputStream(pathOf(afsPath), modTime, std::move(lock));
    });
}

void GdriveFileSystem::traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const
{
    runGdriveTraversal(login_, workload, parallelOps);
}

int64_t GdriveFileSystem::getFreeDiskSpace(const AfsPath& afsPath) const
{
    return withFileError(message(L"Cannot determine free disk space for %x.", afsPath), [&]() -> int64_t {
        bool myDrive = false;
        const AsyncAccessInfo info = accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
            // An empty shared drive name means that the location belongs to the user's own drive.
            myDrive = location.fileState.getSharedDriveName().empty();
        });
        // In a shared drive no request is sent, and the result is -1 rather than an error.
        return myDrive ? gdriveGetMyDriveFreeSpace(info.access) : -1;
    });
}

std::unique_ptr<AbstractFileSystem::RecycleSession> GdriveFileSystem::createRecyclerSession(const AfsPath& /*baseFolderPath*/) const
{
    return std::make_unique<RecycleSessionGdrive>();
}

void GdriveFileSystem::moveToRecycleBin(const AfsPath& afsPath) const
{
    // In contrast to the recycle session, a missing item is an error here.
    withFileError(message(L"Unable to move %x to the Trash.", afsPath),
                  [&] { removeItemPlainImpl(afsPath, std::nullopt, RemovalKind::trash, true /*failIfMissing*/); });
}

// Orders by e-mail, then by location name; the login's timeout plays no part, so two logins that
// differ in it alone are the same device. The folding is ASCII, in line with equalGdriveEmail: if
// the two disagreed, a copy and a move could judge the same pair of accounts differently.
std::weak_ordering GdriveFileSystem::compareDeviceSameType(const AbstractFileSystem& other) const
{
    const GdriveLogin& rhs = static_cast<const GdriveFileSystem&>(other).login_;
    // Works on unsigned bytes, so those from 0x80 up sort after ASCII whether or not char is
    // signed.
    const auto fold = [](unsigned char c) { return static_cast<unsigned char>(kiv::asciiToLower(static_cast<char>(c))); };
    const std::string& l = login_.email;
    const std::string& r = rhs.email;
    for (size_t i = 0; i < std::min(l.size(), r.size()); ++i)
        if (const std::strong_ordering byByte = fold(static_cast<unsigned char>(l[i])) <=> fold(static_cast<unsigned char>(r[i])); byByte != 0)
            return byByte;
    // Reached when the common part is equal: "ann@x" (5 bytes) comes before "ann@xy" (6 bytes).
    if (const std::strong_ordering byLength = l.size() <=> r.size(); byLength != 0)
        return byLength;
    return kiv::compareNoCase(login_.locationName.view(), rhs.locationName.view());
}

// Compares the ids of the targets, so two shortcuts are equal if they lead to the same item,
// whatever path or name it has now. The two sides are read separately so that an error names the
// link that failed.
bool GdriveFileSystem::equalSymlinkContentForSameAfsType(const AfsPath& linkPathL, const AbstractPath& linkPathR) const
{
    const GdriveFileSystem& deviceR = gdriveDevice(linkPathR);
    std::string targetR;
    withFileError(deviceR.message(L"Cannot resolve symbolic link %x.", linkPathR.afsPath), [&] {
        accessGdriveFileState(deviceR.login_, [&](GdriveFileStateAtLocation& location) { targetR = shortcutTarget(location, linkPathR.afsPath); });
    });
    std::string targetL;
    withFileError(message(L"Cannot resolve symbolic link %x.", linkPathL), [&] {
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) { targetL = shortcutTarget(location, linkPathL); });
    });
    return targetL == targetR;
}

void GdriveFileSystem::moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const
{
    const std::wstring moveMessage = generateMoveErrorMessage(*this, pathFrom, pathTo);
    // Thrown outside withFileError, so the caller receives this type itself and can tell "cannot
    // be moved" from a move that failed. Another location of the same account is a different
    // device too.
    if (compareDeviceSameType(pathTo.afsDevice.ref()) != std::weak_ordering::equivalent)
        throw kiv::ErrorMoveUnsupported(moveMessage, kiv::translate(L"Operation not supported between different devices."));

    withFileError(moveMessage, [&] {
        // Locks the target's name until the move is recorded. It also refuses a device root as
        // target, so newParentPath has a value where it is dereferenced below.
        const GdrivePathLock lock(getGdriveRawPath(pathTo.afsPath), LockMode::wait);
        const PathString oldName = getAfsItemName(pathFrom);
        const PathString newName = getAfsItemName(pathTo.afsPath);
        const std::optional<AfsPath> oldParentPath = getParentAfsPath(pathFrom);
        const std::optional<AfsPath> newParentPath = getParentAfsPath(pathTo.afsPath);
        if (!oldParentPath)
            throw kiv::SysError(L"Source is device root");

        GdriveItem item;
        std::string oldParentId;
        std::string newParentId;
        const AsyncAccessInfo info = accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
            item = location.itemAtPath(pathFrom.value, false);
            oldParentId = location.requireItemId(oldParentPath->value, true);
            // Three outcomes: the path exists, and must then be the moved item itself; one
            // component is missing, and the existing id is the new parent; or more are missing,
            // and the first of them is reported. Renaming "a.txt" to "A.txt" can resolve to the
            // item itself, which is why an existing path alone is no conflict.
            const PathResolution r = location.resolvePath(pathTo.afsPath.value, false);
            if (r.missingPath.empty())
            {
                // Another item holds the name: withFileError turns this into ErrorTargetExisting.
                if (r.existingItemId != item.itemId)
                    throw SysErrorNameUsed(newName);
                newParentId = location.requireItemId(newParentPath->value, true); // the item itself: a change of letter case
            }
            else if (r.missingPath.size() > 1)
                throwMissing(r.missingPath.front());
            else
                newParentId = r.existingItemId;
        });
        // Parents are compared by id, so a target reached through a shortcut to the same folder
        // also counts as unchanged, and no request is sent.
        if (oldParentId == newParentId && oldName == newName)
            return;
        gdriveMoveAndRenameItem(item.itemId, oldParentId, newParentId, newName, item.details.modTime, info.access);
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
            location.fileState.notifyMovedAndRenamed(*info.changeWatch, item.itemId, oldParentId, newParentId, newName);
        });
    });
}

AbstractFileSystem::FileCopyResult GdriveFileSystem::copyFileForSameAfsType(const AfsPath& sourcePath, const StreamAttributes& attrSource,
                                                                            const AbstractPath& targetPath, bool copyFilePermissions,
                                                                            const IoCallback& notifyUnbufferedIO, StreamEnd end) const
{
    // Refused before any lock or request, so nothing has been created when this fails.
    if (copyFilePermissions)
        throw kiv::FileError(formatMessage(L"Cannot write permissions of %x.", targetPath), kiv::translate(L"Operation not supported by device."));

    const GdriveFileSystem& target = gdriveDevice(targetPath);
    // Between two accounts the content has to pass through this program as a stream. Within one
    // account the service copies by itself, even between two locations such as the own drive and a
    // shared one, since the same login reaches both.
    if (!equalGdriveEmail(login_.email, target.login_.email))
        return copyFileAsStream(sourcePath, attrSource, targetPath, notifyUnbufferedIO, end);

    const std::wstring copyMessage = kiv::replaceCopy(kiv::replaceCopy(kiv::translate(L"Cannot copy file %x to %y."), L"%x",
                                                                       L"\n" + kiv::quotePath(getDisplayPath(sourcePath))),
                                                      L"%y", L"\n" + kiv::quotePath(target.getDisplayPath(targetPath.afsPath)));
    return withFileError(copyMessage, [&] {
        const GdrivePathLock lock(target.getGdriveRawPath(targetPath.afsPath), LockMode::wait);
        const PathString name = getAfsItemName(targetPath.afsPath);
        GdriveItem source;
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) {
            // The leaf is followed: a path to a shortcut copies the file it points to. A shortcut
            // to a folder fails the type test.
            source = location.itemAtPath(sourcePath.value, true);
            if (source.details.type != GdriveItemType::file)
                throw kiv::SysError(quotedName(getAfsItemName(sourcePath)) + L" is not a file.");
        });
        std::string parentId;
        // Uses the target's login, because the target may be another location of the account, with
        // its own root and drive.
        const AsyncAccessInfo info = accessGdriveFileState(target.login_, [&](GdriveFileStateAtLocation& location) {
            parentId = parentForNewItem(location, targetPath.afsPath);
        });
        const std::string newId = gdriveCopyFile(source.itemId, parentId, name, source.details.modTime, info.access);
        accessGdriveFileState(target.login_, [&](GdriveFileStateAtLocation& location) {
            // The copy is recorded with the source's size and time; the time was also given to the
            // copy request, so the tree and the new item are meant to agree.
            location.fileState.notifyFileCreated(*info.changeWatch, newId, name, source.details.fileSize, source.details.modTime, parentId);
        });
        // No content passed through here, but the copy's bytes are done: progress adds up as for any copy.
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(source.details.fileSize);
        // Size and time come from the item tree and not from attrSource, which serves the stream
        // copy alone. The two prints differ, because the copy has an id of its own.
        return FileCopyResult{static_cast<uint64_t>(source.details.fileSize), source.details.modTime, getGdriveFilePrint(source.itemId),
                              getGdriveFilePrint(newId), std::nullopt};
    });
}

void GdriveFileSystem::copySymlinkForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool /*copyFilePermissions*/) const
{
    const GdriveFileSystem& target = gdriveDevice(targetPath);
    const std::wstring copyMessage = kiv::replaceCopy(kiv::replaceCopy(kiv::translate(L"Cannot copy symbolic link %x to %y."), L"%x",
                                                                       L"\n" + kiv::quotePath(getDisplayPath(sourcePath))),
                                                      L"%y", L"\n" + kiv::quotePath(target.getDisplayPath(targetPath.afsPath)));
    withFileError(copyMessage, [&] {
        std::string targetId;
        // Read before the target is locked, so a source that is no shortcut fails without taking
        // the lock.
        accessGdriveFileState(login_, [&](GdriveFileStateAtLocation& location) { targetId = shortcutTarget(location, sourcePath); });
        const GdrivePathLock lock(target.getGdriveRawPath(targetPath.afsPath), LockMode::wait);
        const PathString name = getAfsItemName(targetPath.afsPath);
        std::string parentId;
        const AsyncAccessInfo info = accessGdriveFileState(target.login_, [&](GdriveFileStateAtLocation& location) {
            parentId = parentForNewItem(location, targetPath.afsPath);
        });
        // The new shortcut gets the same target id, so it points to the same item wherever it is
        // placed; no path has to be adapted.
        const std::string newId = gdriveCreateShortcutPlain(name, parentId, targetId, info.access);
        accessGdriveFileState(target.login_, [&](GdriveFileStateAtLocation& location) {
            location.fileState.notifyShortcutCreated(*info.changeWatch, newId, name, targetId, parentId);
        });
    });
}
}
