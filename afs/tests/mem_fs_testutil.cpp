/*
 * Keeps a whole file system in memory for tests and lets them count, log, delay and fail its
 * calls. Device objects are mere handles: those with the same volume name share one Volume, found
 * through a registry and guarded by its own lock. An item operation typically starts in enter,
 * which records the call and may sleep, run a hook or throw; then it takes the lock, turns the
 * path into a stored key by following folder links, and works on the item map. Streams hold their
 * own copies and find their item again by key and file print. Set-up and inspection methods bypass
 * enter.
 */
#include "afs/tests/mem_fs_testutil.h"

#include "afs/listed_name.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <deque>
#include <variant>

namespace mrq::test
{
using kiv::FileError;
using kiv::FILE_NAME_SEPARATOR;

// The state shared by the devices and streams of one volume name. The methods that change it are
// const, since the device object itself does not change. The lock is not recursive: code that
// holds it must not call a method that takes it, such as enter, getOptions or addFolder.
struct MemFs::Volume
{
    struct Failure
    {
        std::string operation;
        PathString relPath; // empty: any item
        // Negative: fails without limit. Positive: counted down by enter at each hit; at 0 the
        // entry is spent and gets passed over, though it stays in the list.
        int times = -1;
    };

    std::mutex lock;
    MemFsOptions options;
    Hook hook;
    std::vector<Failure> failures;
    std::map<PathString, Node> items; // key: the AfsPath text; the root is implicit
    // Names that a folder listing reports although no item stands behind them, by the key of the
    // folder.
    std::map<PathString, std::vector<PathString>> listedNames;
    // The paths as the callers gave them, with links unresolved; the contents are not kept.
    std::vector<PathString> recycled;
    // Grows in step with callLog: enter adds to both and clearCalls empties both.
    std::map<std::string, size_t> callCounts;
    std::vector<std::string> callLog;
    // Counts upwards only, so a file created at a path used before gets a new print. Output
    // streams rely on that to tell their own item from a later one. Links are stored with print 0,
    // which no file gets from here.
    FingerPrint nextFilePrint = 1;
    // Of streams ended before a move (endsAnsweredLater): what failed the end, or the time it could not set.
    struct LateEnd
    {
        // At most one of the two is set: failure when the end threw, errorModTime when the file
        // was completed but its time was not.
        std::exception_ptr failure;
        std::optional<FileError> errorModTime;
    };
    // The key is the path text as the stream was given it, not the resolved key, so the move that
    // collects the entry has to use the same text.
    std::map<PathString, LateEnd> lateEnds;
};

namespace
{
// Bounds the walk along links; two links that point at each other would otherwise keep it going
// forever with the lock held.
constexpr int MAX_LINK_HOPS = 40;

// Guards the registry map alone; the contents of a volume have a lock of their own.
std::mutex registryLock;
std::map<std::string, std::weak_ptr<MemFs::Volume>>& getRegistry()
{
    // Built on first use, so a device may also be created while globals of other files are still
    // being initialised.
    static std::map<std::string, std::weak_ptr<MemFs::Volume>> registry;
    return registry;
}

std::shared_ptr<MemFs::Volume> getVolume(const std::string& name)
{
    std::lock_guard guard(registryLock);
    // For a new name this inserts an empty weak pointer, and lock() gives null for that just as
    // for an expired one. So a name whose last device and stream are gone starts again with an
    // empty volume.
    std::weak_ptr<MemFs::Volume>& entry = getRegistry()[name];
    std::shared_ptr<MemFs::Volume> volume = entry.lock();
    if (!volume)
    {
        volume = std::make_shared<MemFs::Volume>();
        // entry refers into the map, so this puts the new volume in the registry; the caller's
        // shared pointer is what keeps it alive.
        entry = volume;
    }
    return volume;
}

PathString join(const PathString& base, const PathString& name)
{
    // Keys have no leading separator: "a" in the root is "a", and "b" in "a" is "a/b".
    return base.empty() ? name : base + FILE_NAME_SEPARATOR + name;
}

bool isBelow(const PathString& path, const PathString& folder) // strictly below
{
    if (folder.empty())
        return !path.empty();
    // The separator test keeps siblings out: for folder "a", "a/b" is below, "a.txt" is not, and
    // neither is "a" itself. The length test has to come first, because it makes the index valid.
    return path.length() > folder.length() && path.starts_with(folder.view()) && path[folder.length()] == FILE_NAME_SEPARATOR;
}

PathString parentOf(const PathString& path)
{
    const size_t pos = path.rfind(FILE_NAME_SEPARATOR);
    // "a/b/c" gives "a/b"; a name without separator gives the empty path, the root.
    return pos == PathString::npos ? PathString() : path.substr(0, pos);
}

// The key under which the item is stored: every folder link among its ancestors resolved. An errno
// when an ancestor is missing (ENOENT), is no folder (ENOTDIR) or links go round (ELOOP).
std::variant<PathString, int> canonicalKey(const MemFs::Volume& volume, const PathString& path)
{
    std::vector<PathString> names;
    kiv::split(path, FILE_NAME_SEPARATOR, [&](std::string_view name) { names.emplace_back(name); });
    if (path.empty())
        return PathString();

    PathString current;
    int hops = 0;
    // Stops before the last name: the item itself may be missing or be a link, and each caller
    // decides what that means. With "l" linking to the folder "real", "l/f" becomes "real/f"
    // whether or not that item exists.
    for (size_t i = 0; i + 1 < names.size(); ++i)
    {
        PathString candidate = join(current, names[i]);
        // Goes round again for a link that leads to another link, until a folder is reached.
        for (;;)
        {
            const auto it = volume.items.find(candidate);
            if (it == volume.items.end())
                return ENOENT;
            if (it->second.type == kiv::ItemType::folder)
                break;
            if (it->second.type == kiv::ItemType::file)
                return ENOTDIR;
            // hops is counted over the whole path rather than per name, so many short chains add
            // up as one long chain would.
            if (++hops > MAX_LINK_HOPS)
                return ELOOP;
            // The target is a path from the root of the volume, not relative to the folder of the
            // link.
            candidate = it->second.linkTarget;
        }
        current = candidate;
    }
    // Joined without a look-up, so a returned key does not prove that the item exists.
    return join(current, names.back());
}

// Follows links at the item itself too: the final key, or an errno.
std::variant<PathString, int> resolvedKey(const MemFs::Volume& volume, const PathString& path)
{
    // A key returned from here is either the root or an existing item that is no link. A link
    // whose target is missing ends as ENOENT, just like a missing item.
    std::variant<PathString, int> key = canonicalKey(volume, path);
    for (int hops = 0; std::holds_alternative<PathString>(key); ++hops)
    {
        // The root has no entry in items, so it must be let through before the look-up, which
        // would report it missing.
        if (std::get<PathString>(key).empty())
            return key; // the root
        const auto it = volume.items.find(std::get<PathString>(key));
        if (it == volume.items.end())
            return ENOENT;
        if (it->second.type != kiv::ItemType::symlink)
            return key;
        if (hops > MAX_LINK_HOPS)
            return ELOOP;
        // The target may itself run through folder links, so it is resolved from the root again;
        // an errno from that ends the loop.
        key = canonicalKey(volume, it->second.linkTarget);
    }
    return key;
}

void eraseTree(MemFs::Volume& volume, const PathString& key)
{
    // From here on key must not refer to the key inside the erased map entry, since that string is
    // destroyed with it. Callers that hold an iterator pass a copy.
    volume.items.erase(key);
    // In the sorted map the keys that begin with key stand together, so the walk may end at the
    // first that does not. It must not end at the first sibling: "a.txt" sorts between "a" and
    // "a/b", because '.' comes before '/'. An empty key clears all items.
    for (auto it = volume.items.lower_bound(key); it != volume.items.end();)
        if (isBelow(it->first, key))
            it = volume.items.erase(it);
        else if (it->first.view().substr(0, key.length()) == key.view())
            ++it; // a sibling such as "a.txt" beside "a": keep looking
        else
            break;
}

bool hasChildren(const MemFs::Volume& volume, const PathString& key)
{
    // Names that are only listed count too, so a folder with such a name cannot be removed as
    // empty.
    if (const auto it = volume.listedNames.find(key); it != volume.listedNames.end() && !it->second.empty())
        return true;
    for (const auto& [path, node] : volume.items)
        if (isBelow(path, key))
            return true;
    return false;
}
}

// Joins the volume of that name, or starts an empty one. Copies of the device, such as those the
// streams keep, share it through volume_ and keep it alive.
MemFs::MemFs(const std::string& volumeName, DeviceKind kind) : AbstractFileSystem(kind), volumeName_(volumeName), volume_(getVolume(volumeName)) {}

AbstractPath MemFs::makeRoot(const std::string& volumeName)
{
    return AbstractPath(kiv::makeSharedRef<MemFs>(volumeName), AfsPath());
}

AbstractPath MemFs::makePath(const std::string& volumeName, const PathString& relPath)
{
    return AbstractPath(kiv::makeSharedRef<MemFs>(volumeName), normalizeAfsPath(relPath));
}

const MemFs& MemFs::of(const AbstractPath& ap)
{
    // A path of another device type breaks the contract. The reference is good only as long as the
    // device in ap lives.
    const auto device = dynamic_cast<const MemFs*>(&ap.afsDevice.ref());
    KIV_CHECK_CONTRACT(device);
    return *device;
}

std::string uniqueVolumeName(const std::string& prefix)
{
    // One counter serves all prefixes, and being atomic it gives parallel callers different
    // numbers.
    static std::atomic<int> counter{0};
    return prefix + std::to_string(++counter);
}

// device is taken from root, so root has to be initialised first, which the order of declaration
// in the class decides.
MemVolume::MemVolume(const std::string& prefix, const MemFsOptions& options) :
    root(MemFs::makeRoot(uniqueVolumeName(prefix))), device(MemFs::of(root))
{
    device.setOptions(options);
}

std::string MemVolume::display(const PathString& relPath) const
{
    return kiv::utfConvert<std::string>(AFS::getDisplayPath(at(relPath)));
}

// ---- set-up and inspection

void MemFs::setOptions(const MemFsOptions& options) const
{
    std::lock_guard guard(volume_->lock);
    volume_->options = options;
}

MemFsOptions MemFs::getOptions() const
{
    std::lock_guard guard(volume_->lock);
    return volume_->options;
}

void MemFs::setHook(Hook hook) const
{
    std::lock_guard guard(volume_->lock);
    // A call that has already copied the old hook in enter still runs it, even after this returns.
    volume_->hook = std::move(hook);
}

// operation is the text handed to enter, which is not always a method name: "moveAndRenameItem",
// "setModTime" and "finalize" are examples. Entries add up, and a call uses the first that
// matches.
void MemFs::failOn(const std::string& operation, const PathString& relPath, int times) const
{
    std::lock_guard guard(volume_->lock);
    volume_->failures.push_back({operation, relPath, times});
}

void MemFs::clearFailures() const
{
    std::lock_guard guard(volume_->lock);
    volume_->failures.clear();
}

void MemFs::addFolder(const PathString& relPath) const
{
    std::lock_guard guard(volume_->lock);
    PathString path;
    kiv::split(relPath, FILE_NAME_SEPARATOR, [&](std::string_view name) {
        // Skips empty names, so an empty relPath, as parentOf gives for an item in the root, adds
        // nothing.
        if (name.empty())
            return;
        path = join(path, PathString(name));
        // "a/b" stores "a" and then "a/b". Items that are already there stay untouched, whatever
        // their type.
        volume_->items.try_emplace(path, Node{ItemType::folder});
    });
}

void MemFs::addFile(const PathString& relPath, const std::string& content, int64_t modTime) const
{
    // Must come before the lock, since addFolder takes the same lock itself.
    addFolder(parentOf(relPath));
    std::lock_guard guard(volume_->lock);
    // relPath becomes the key as it stands, without following links, so a path through a folder
    // link would store an item that look-ups do not reach. An item already there is replaced, and
    // the new file gets a new print.
    volume_->items[relPath] = Node{ItemType::file, content, modTime, volume_->nextFilePrint++};
}

// The target need not exist, and toFolder is stored without being compared with it.
void MemFs::addSymlink(const PathString& relPath, const PathString& targetRelPath, bool toFolder, int64_t modTime) const
{
    addFolder(parentOf(relPath));
    std::lock_guard guard(volume_->lock);
    volume_->items[relPath] = Node{ItemType::symlink, {}, modTime, 0, targetRelPath, toFolder};
}

void MemFs::addListedName(const PathString& folderRelPath, const PathString& itemName) const
{
    std::lock_guard guard(volume_->lock);
    // Traversal reports these names as empty files. The same name may be added more than once and
    // is then listed as often.
    volume_->listedNames[folderRelPath].push_back(itemName);
}

// Takes everything below the item along. A missing item is no error, and the recycle bin is not
// involved.
void MemFs::remove(const PathString& relPath) const
{
    std::lock_guard guard(volume_->lock);
    eraseTree(*volume_, relPath);
}

bool MemFs::exists(const PathString& relPath) const
{
    // Looks up the plain key: a path that runs through a folder link is not found here, although
    // the device operations would resolve it.
    return getNode(relPath).has_value();
}

std::optional<MemFs::Node> MemFs::getNode(const PathString& relPath) const
{
    std::lock_guard guard(volume_->lock);
    // The root is answered without a look-up, as it has no entry. The result is a copy, so later
    // changes to the volume do not show in it.
    if (relPath.empty())
        return Node{ItemType::folder};
    if (const auto it = volume_->items.find(relPath); it != volume_->items.end())
        return it->second;
    return std::nullopt;
}

std::string MemFs::getContent(const PathString& relPath) const
{
    const std::optional<Node> node = getNode(relPath);
    // A missing item, a folder or a link breaks the contract; links are not followed.
    KIV_CHECK_CONTRACT(node && node->type == ItemType::file);
    return node->content;
}

std::vector<PathString> MemFs::listAll() const
{
    std::lock_guard guard(volume_->lock);
    std::vector<PathString> paths;
    // The paths come sorted, as the map keeps them; the root is not among them.
    for (const auto& [path, node] : volume_->items)
        paths.push_back(path);
    return paths;
}

std::vector<PathString> MemFs::getRecycled() const
{
    std::lock_guard guard(volume_->lock);
    return volume_->recycled;
}

size_t MemFs::getCallCount(const std::string& operation) const
{
    std::lock_guard guard(volume_->lock);
    // find instead of operator[], so that asking for an operation never called adds no entry.
    const auto it = volume_->callCounts.find(operation);
    return it == volume_->callCounts.end() ? 0 : it->second;
}

size_t MemFs::getTotalCallCount() const
{
    std::lock_guard guard(volume_->lock);
    return volume_->callLog.size();
}

std::vector<std::string> MemFs::getCallLog(const std::string& operation) const
{
    std::lock_guard guard(volume_->lock);
    if (operation.empty())
        return volume_->callLog;
    std::vector<std::string> lines;
    // The space after the name keeps longer names out: "getItemType" must not match a line of
    // "getItemTypeIfExists". A call on the root still matches, because enter writes the space
    // before the empty path too.
    for (const std::string& line : volume_->callLog)
        if (line.starts_with(operation + ' '))
            lines.push_back(line);
    return lines;
}

void MemFs::clearCalls() const
{
    std::lock_guard guard(volume_->lock);
    volume_->callCounts.clear();
    volume_->callLog.clear();
}

// ---- error texts

namespace
{
std::wstring formatItemMessage(const MemFs& device, const wchar_t* text, const AfsPath& afsPath)
{
    // Needs no lock, because the display path is made from the volume name and afsPath alone. That
    // allows errors to be built while the volume is locked.
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(device.getDisplayPath(afsPath)));
}

// The template parameter lets a caller throw a subclass such as ErrorTargetExisting, which the
// code above can tell apart by type. function names the system call that the message gives as
// failed.
template <class Error = FileError>
[[noreturn]] void throwItemError(const MemFs& device, const wchar_t* text, const AfsPath& afsPath, const char* function, int errorCode)
{
    throw Error(formatItemMessage(device, text, afsPath), kiv::describeSystemError(function, errorCode));
}

// The key of the item at afsPath, which need not exist; an ancestor that is missing or no folder, or
// links that go round, fail with text and function.
PathString itemKeyOrThrow(const MemFs& device, const MemFs::Volume& volume, const AfsPath& afsPath, const wchar_t* text, const char* function)
{
    // The caller holds the lock of volume, as for findItemOrThrow, whose iterator is of use only
    // while that lock is held.
    std::variant<PathString, int> key = canonicalKey(volume, afsPath.value);
    if (const int* errorCode = std::get_if<int>(&key))
        throwItemError(device, text, afsPath, function, *errorCode);
    return std::get<PathString>(std::move(key));
}

// The stored item at afsPath; as itemKeyOrThrow, and ENOENT when the item itself is missing.
auto findItemOrThrow(const MemFs& device, MemFs::Volume& volume, const AfsPath& afsPath, const wchar_t* text, const char* function)
{
    // A link at the item itself is returned as the link. The empty path finds no entry and so
    // fails with ENOENT; methods that owe the root another answer check for it beforehand.
    const auto it = volume.items.find(itemKeyOrThrow(device, volume, afsPath, text, function));
    if (it == volume.items.end())
        throwItemError(device, text, afsPath, function, ENOENT);
    return it;
}
}

// Comes first in an operation and must be called without the lock, which it takes itself. Each
// operation name used here can be counted, logged, hooked and made to fail.
void MemFs::enter(const std::string& operation, const AfsPath& afsPath, const wchar_t* failureMessage, const std::string& detail) const
{
    // Copied under the lock and used after it is released, so that neither the sleep nor the hook
    // holds up other threads.
    Hook hook;
    std::chrono::milliseconds latency{};
    bool fail = false;
    {
        std::lock_guard guard(volume_->lock);
        ++volume_->callCounts[operation];
        // Gives lines such as "createFolderPlain a/b" or, with a detail, "tryRead f 3".
        volume_->callLog.push_back(operation + ' ' + std::string(afsPath.value.view()) + (detail.empty() ? "" : ' ' + detail));
        hook = volume_->hook;
        latency = volume_->options.latency;
        // Whether the call fails is settled here, before the sleep and the hook; a hook that calls
        // clearFailures is too late for its own call.
        for (Volume::Failure& failure : volume_->failures)
            if (failure.operation == operation && failure.times != 0 && (failure.relPath.empty() || failure.relPath == afsPath.value))
            {
                if (failure.times > 0)
                    --failure.times;
                fail = true;
                // One call uses up one entry at most, so two entries for the same path fail two
                // sets of calls, one after the other.
                break;
            }
    }
    if (latency.count() > 0)
        kiv::interruptibleSleep(latency);
    // Runs without the lock, so the hook may itself use the device, for example to add or remove
    // an item just before the operation looks for it. It also runs for a call that is about to
    // fail.
    if (hook)
        hook(operation, afsPath);
    if (fail)
        throw FileError(formatItemMessage(*this, failureMessage, afsPath), L"Injected failure.");
}

// ---- the device

std::wstring MemFs::getDisplayPath(const AfsPath& afsPath) const
{
    return kiv::utfConvert<std::wstring>(getPathPhrase(afsPath));
}

PathString MemFs::getPathPhrase(const AfsPath& afsPath) const
{
    // The counterpart of the phrase parser in the tests: the root gives "mem:vol" without a
    // separator, an item "mem:vol/a/b".
    PathString phrase = PathString("mem:") + volumeName_.c_str();
    if (!afsPath.value.empty())
        phrase = phrase + FILE_NAME_SEPARATOR + afsPath.value;
    return phrase;
}

void MemFs::authenticateAccess(const RequestPasswordFun& requestPassword) const
{
    enter("authenticateAccess", AfsPath(), L"Unable to connect to %x.");
    const PathString expected = getOptions().loginPassword;
    // Without a password in the options there is no login and the callback is not asked.
    if (expected.empty())
        return;
    const std::wstring prompt = L"Password for " + getDisplayPath(AfsPath()) + L":";
    // The callback is asked once. A missing callback fails just as a wrong answer does.
    if (!requestPassword || requestPassword(prompt, L"") != expected)
        throw FileError(formatItemMessage(*this, L"Unable to connect to %x.", AfsPath()), L"Login failed.");
}

MemFsOptions withCapability(bool DeviceCapabilities::*capability, bool value)
{
    // The other capabilities keep the defaults of MemFsOptions.
    MemFsOptions options;
    options.capabilities.*capability = value;
    return options;
}

DeviceCapabilities MemFs::getCapabilities() const
{
    // The null device ignores the options, so setting some on it cannot give it capabilities.
    return isNullDevice() ? DeviceCapabilities() : getOptions().capabilities;
}

AbstractFileSystem::ItemType MemFs::getItemType(const AfsPath& afsPath) const
{
    enter("getItemType", afsPath, L"Cannot read file attributes of %x.");
    if (std::optional<ItemType> type = lookUpType(afsPath))
        return *type;
    // Only a plain miss arrives here; other path errors have already been thrown by lookUpType.
    throwItemError(*this, L"Cannot read file attributes of %x.", afsPath, "lstat", ENOENT);
}

std::optional<AbstractFileSystem::ItemType> MemFs::getItemTypeIfExists(const AfsPath& afsPath) const
{
    enter("getItemTypeIfExists", afsPath, L"Cannot read file attributes of %x.");
    return lookUpType(afsPath);
}

std::optional<AbstractFileSystem::ItemState> MemFs::getItemStateIfExists(const AfsPath& afsPath, bool followLink) const
{
    enter("getItemStateIfExists", afsPath, L"Cannot read file attributes of %x.");
    std::lock_guard guard(volume_->lock);
    if (afsPath.value.empty())
        return ItemState{.type = ItemType::folder};
    // The choice matters only for a link at the item itself; folder links on the way are followed
    // in both cases.
    const std::variant<PathString, int> key = followLink ? resolvedKey(*volume_, afsPath.value) : canonicalKey(*volume_, afsPath.value);
    if (const int* errorCode = std::get_if<int>(&key))
    {
        // An ancestor that is a file counts as "does not exist" here, so "f/x" with a file "f"
        // gives no state. lookUpType throws for the same path. With followLink, a link without a
        // target ends here as well.
        if (*errorCode == ENOENT || *errorCode == ENOTDIR)
            return std::nullopt;
        throwItemError(*this, L"Cannot read file attributes of %x.", afsPath, followLink ? "stat" : "lstat", *errorCode);
    }
    // A followed link may lead to the root, which has no entry to look up.
    if (std::get<PathString>(key).empty())
        return ItemState{.type = ItemType::folder};
    // Can miss only without followLink, as canonicalKey does not check the last name.
    const auto it = volume_->items.find(std::get<PathString>(key));
    if (it == volume_->items.end())
        return std::nullopt;
    const Node& node = it->second;
    switch (node.type)
    {
        case ItemType::folder:
            return ItemState{.type = ItemType::folder};
        case ItemType::symlink:
            return ItemState{.type = ItemType::symlink, .modTime = node.modTime};
        // Leaves the switch for the return below, which alone fills in size and print.
        case ItemType::file:
            break;
    }
    return ItemState{.type = ItemType::file, .fileSize = node.content.size(), .modTime = node.modTime, .filePrint = node.filePrint};
}

// The volume and the key the item is stored under: the folder links on the way resolved.
std::optional<std::string> MemFs::getItemIdentity(const AfsPath& afsPath) const
{
    enter("getItemIdentity", afsPath, L"Cannot read file attributes of %x.");
    std::lock_guard guard(volume_->lock);
    // Two paths that reach one item through different folder links get the same identity. A link
    // at the item itself is not followed, and the item need not exist.
    const std::variant<PathString, int> key = canonicalKey(*volume_, afsPath.value);
    if (std::holds_alternative<int>(key))
        return std::nullopt;
    // The null character keeps the volume name and the key from running into each other.
    return volumeName_ + '\0' + std::string(std::get<PathString>(key).view());
}

std::optional<AbstractFileSystem::ItemType> MemFs::lookUpType(const AfsPath& afsPath) const
{
    // Takes the lock itself, so it is called after enter and never with the lock held. A link is
    // reported as a link.
    std::lock_guard guard(volume_->lock);
    if (afsPath.value.empty())
        return ItemType::folder;
    const std::variant<PathString, int> key = canonicalKey(*volume_, afsPath.value);
    if (const int* errorCode = std::get_if<int>(&key))
    {
        // Only a missing ancestor means "no item". A file among the ancestors or links that go
        // round are errors.
        if (*errorCode == ENOENT)
            return std::nullopt;
        throwItemError(*this, L"Cannot read file attributes of %x.", afsPath, "lstat", *errorCode);
    }
    const auto it = volume_->items.find(std::get<PathString>(key));
    if (it == volume_->items.end())
        return std::nullopt;
    return it->second.type;
}

void MemFs::createFolderPlain(const AfsPath& afsPath) const
{
    enter("createFolderPlain", afsPath, L"Cannot create directory %x.");
    std::lock_guard guard(volume_->lock);
    // The root always exists, and the map could not tell, having no entry for it.
    if (afsPath.value.empty())
        throwItemError<kiv::ErrorTargetExisting>(*this, L"Cannot create directory %x.", afsPath, "mkdir", EEXIST);
    // Fails when the parent is missing: unlike addFolder, this creates no ancestors.
    const PathString key = itemKeyOrThrow(*this, *volume_, afsPath, L"Cannot create directory %x.", "mkdir");
    // Tests and inserts in one step. An item of any type at that key counts as existing and stays
    // as it was.
    if (!volume_->items.try_emplace(key, Node{ItemType::folder}).second)
        throwItemError<kiv::ErrorTargetExisting>(*this, L"Cannot create directory %x.", afsPath, "mkdir", EEXIST);
}

void MemFs::removeFilePlain(const AfsPath& afsPath) const
{
    enter("removeFilePlain", afsPath, L"Cannot delete file %x.");
    std::lock_guard guard(volume_->lock);
    const auto it = findItemOrThrow(*this, *volume_, afsPath, L"Cannot delete file %x.", "unlink");
    // Links pass, so this deletes a link too, and then the link itself rather than its target.
    if (it->second.type == ItemType::folder)
        throwItemError(*this, L"Cannot delete file %x.", afsPath, "unlink", EISDIR);
    volume_->items.erase(it);
}

void MemFs::removeSymlinkPlain(const AfsPath& afsPath) const
{
    enter("removeSymlinkPlain", afsPath, L"Cannot delete symbolic link %x.");
    std::lock_guard guard(volume_->lock);
    const auto it = findItemOrThrow(*this, *volume_, afsPath, L"Cannot delete symbolic link %x.", "unlink");
    if (it->second.type != ItemType::symlink)
        throwItemError(*this, L"Cannot delete symbolic link %x.", afsPath, "unlink", EINVAL);
    volume_->items.erase(it);
}

void MemFs::removeFolderPlain(const AfsPath& afsPath) const
{
    enter("removeFolderPlain", afsPath, L"Cannot delete directory %x.");
    std::lock_guard guard(volume_->lock);
    // Without this check the root would be reported as missing instead of busy.
    if (afsPath.value.empty())
        throwItemError(*this, L"Cannot delete directory %x.", afsPath, "rmdir", EBUSY);
    const auto it = findItemOrThrow(*this, *volume_, afsPath, L"Cannot delete directory %x.", "rmdir");
    if (it->second.type != ItemType::folder)
        throwItemError(*this, L"Cannot delete directory %x.", afsPath, "rmdir", ENOTDIR);
    // Must precede the erase: items below would stay in the map without a parent, and look-ups
    // would no longer reach them.
    if (hasChildren(*volume_, it->first))
        throwItemError(*this, L"Cannot delete directory %x.", afsPath, "rmdir", ENOTEMPTY);
    volume_->items.erase(it);
}

AbstractPath MemFs::getSymlinkTargetPath(const AfsPath& afsPath) const
{
    enter("getSymlinkTargetPath", afsPath, L"Cannot determine final path for %x.");
    std::lock_guard guard(volume_->lock);
    // Follows links to the end, and a path without a link simply comes back with its folder links
    // resolved. A link with no target fails with ENOENT.
    const std::variant<PathString, int> key = resolvedKey(*volume_, afsPath.value);
    if (const int* errorCode = std::get_if<int>(&key))
        throwItemError(*this, L"Cannot determine final path for %x.", afsPath, "realpath", *errorCode);
    return AbstractPath(kiv::makeSharedRef<MemFs>(volumeName_), AfsPath(std::get<PathString>(key)));
}

// ---- streams

namespace
{
// Reads from the copy of the node made at opening, so writing, deleting or replacing the file
// meanwhile does not change what the stream delivers.
class MemInputStream : public AbstractFileSystem::InputStream
{
public:
    MemInputStream(const MemFs& device, const AfsPath& afsPath, MemFs::Node node, const MemFsOptions& options) :
        device_(device), afsPath_(afsPath), node_(std::move(node)), options_(options) {}

    size_t getBlockSize() override { return options_.inputBlockSize; }

    size_t tryRead(void* buffer, size_t bytesToRead, const AbstractFileSystem::IoCallback& notifyUnbufferedIO) override
    {
        KIV_CHECK_CONTRACT(bytesToRead > 0);
        // pos_ never exceeds the size, so the subtraction cannot wrap. At the end count is 0,
        // which tells the caller that the file is over.
        size_t count = std::min(bytesToRead, node_.content.size() - pos_);
        if (options_.maxReadPerCall > 0)
            count = std::min(count, options_.maxReadPerCall);
        // Called before the copy and before pos_ moves, so after an injected failure a repeated
        // read delivers the same bytes. The log shows the shortened count: with 10 bytes,
        // maxReadPerCall 3 and requests for 7, the lines end in 3, 3, 3 and 1.
        device_.enter("tryRead", afsPath_, L"Cannot read file %x.", std::to_string(count));
        std::memcpy(buffer, node_.content.data() + pos_, count);
        pos_ += count;
        if (notifyUnbufferedIO && count > 0)
            notifyUnbufferedIO(static_cast<int64_t>(count));
        return count;
    }

    std::optional<AbstractFileSystem::StreamAttributes> tryGetAttributesFast() override
    {
        if (!options_.attributesFast)
            return std::nullopt;
        // Attributes as of opening, which fit the bytes delivered even if the stored file has
        // changed since.
        return AbstractFileSystem::StreamAttributes{node_.modTime, node_.content.size(), node_.filePrint};
    }

private:
    // A copy, so the stream and its volume outlive the device object it was opened on.
    const MemFs device_;
    const AfsPath afsPath_;
    const MemFs::Node node_;
    const MemFsOptions options_;
    size_t pos_ = 0;
};
}

std::unique_ptr<AbstractFileSystem::InputStream> MemFs::openInputStream(const AfsPath& afsPath) const
{
    enter("openInputStream", afsPath, L"Cannot open file %x.");
    std::lock_guard guard(volume_->lock);
    // Follows a link at the item itself as well, so opening a link reads its target.
    const std::variant<PathString, int> key = resolvedKey(*volume_, afsPath.value);
    if (const int* errorCode = std::get_if<int>(&key))
        throwItemError(*this, L"Cannot open file %x.", afsPath, "open", *errorCode);
    const Node& node = volume_->items.at(std::get<PathString>(key));
    if (node.type != ItemType::file)
        throwItemError(*this, L"Cannot open file %x.", afsPath, "open", EISDIR);
    return std::make_unique<MemInputStream>(*this, afsPath, node, volume_->options);
}

namespace
{
// Works in two ways. With atomicWrites the bytes gather in content_ and the item appears in
// finalize; otherwise openOutputStream has already stored an empty item, which each write updates.
// In the second way the print shows whether the item at key_ is still the stream's own.
class MemOutputStream : public AbstractFileSystem::OutputStreamImpl
{
public:
    MemOutputStream(const MemFs& device, const std::shared_ptr<MemFs::Volume>& volume, const AfsPath& afsPath, const PathString& key,
                    AbstractFileSystem::FingerPrint filePrint, std::optional<int64_t> modTime, const MemFsOptions& options) :
        device_(device), volume_(volume), afsPath_(afsPath), key_(key), filePrint_(filePrint), modTime_(modTime), options_(options) {}

    ~MemOutputStream() override
    {
        // An atomic stream has stored nothing before its finalize, so there is nothing to take
        // back.
        if (finalized_ || options_.capabilities.atomicWrites)
            return;
        std::lock_guard guard(volume_->lock);
        // A stream given up half-way removes its partial file, but only with the matching print: a
        // file that someone else has put there since must stay.
        if (const auto it = volume_->items.find(key_); it != volume_->items.end() && it->second.filePrint == filePrint_)
            volume_->items.erase(it);
    }

    size_t getBlockSize() override { return options_.outputBlockSize; }

    size_t tryWrite(const void* buffer, size_t bytesToWrite, const AbstractFileSystem::IoCallback& notifyUnbufferedIO) override
    {
        KIV_CHECK_CONTRACT(bytesToWrite > 0);
        // Takes one block at most, and the caller comes back with the rest: with outputBlockSize
        // 5, 12 bytes go in as 5, 5 and 2.
        const size_t count = std::min(bytesToWrite, options_.outputBlockSize);
        // Stands before the append, so an injected failure leaves content_ unchanged and the write
        // can be repeated.
        device_.enter("tryWrite", afsPath_, L"Cannot write file %x.", std::to_string(count));
        content_.append(static_cast<const char*>(buffer), count);
        if (!options_.capabilities.atomicWrites)
        {
            std::lock_guard guard(volume_->lock);
            const auto it = volume_->items.find(key_);
            // The file was deleted or replaced while being written. Writing on would bring it back
            // or spoil the other file.
            if (it == volume_->items.end() || it->second.filePrint != filePrint_)
                throw FileError(formatItemMessage(device_, L"Cannot write file %x.", afsPath_), kiv::describeSystemError("write", ESTALE));
            it->second.content = content_;
        }
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(static_cast<int64_t>(count));
        return count;
    }

    AbstractFileSystem::FinalizeResult finalize(const AbstractFileSystem::IoCallback& /*notifyUnbufferedIO*/) override
    {
        device_.enter("finalize", afsPath_, L"Cannot write file %x.");
        std::optional<FileError> errorModTime;
        try
        {
            // An operation of its own within the end, so that a test can fail the time alone. The
            // error is kept and returned; the file is still completed.
            device_.enter("setModTime", afsPath_, L"Cannot write modification time of %x.");
        }
        catch (const FileError& e)
        {
            errorModTime = e;
        }
        {
            std::lock_guard guard(volume_->lock);
            // The time is 0 when none was asked for or when setting it failed.
            MemFs::Node node{kiv::ItemType::file, content_, errorModTime ? 0 : modTime_.value_or(0), filePrint_};
            if (options_.capabilities.atomicWrites)
            {
                // Another item may have taken the key since the stream was opened; for an atomic
                // stream this is the first moment it shows, and that item is kept.
                if (!volume_->items.try_emplace(key_, node).second)
                    throw kiv::ErrorTargetExisting(formatItemMessage(device_, L"Cannot write file %x.", afsPath_),
                                                   kiv::describeSystemError("rename", EEXIST));
            }
            else
            {
                const auto it = volume_->items.find(key_);
                if (it == volume_->items.end() || it->second.filePrint != filePrint_)
                    throw FileError(formatItemMessage(device_, L"Cannot write file %x.", afsPath_), kiv::describeSystemError("close", ESTALE));
                it->second = node;
            }
            // Set last: if anything above throws, the destructor still sees an unfinished stream
            // and removes the partial file.
            finalized_ = true;
        }
        return {filePrint_, errorModTime};
    }

    AbstractFileSystem::FinalizeResult finalizeBeforeMove(const AbstractFileSystem::IoCallback& notifyUnbufferedIO) override
    {
        if (!options_.endsAnsweredLater)
            return finalize(notifyUnbufferedIO);
        // Plays a server that answers the end of a file only later: the outcome is put aside and
        // success reported, and startMoveAndRenameForSameAfsType passes the outcome on.
        MemFs::Volume::LateEnd end;
        try
        {
            AbstractFileSystem::FinalizeResult result = finalize(notifyUnbufferedIO);
            // An end without any error needs no entry; the move then finds none and goes ahead.
            if (!result.errorModTime)
                return result;
            end.errorModTime = std::move(result.errorModTime);
        }
        catch (const FileError&)
        {
            end.failure = std::current_exception();
        }
        finalized_ = true; // the file stays for the move's clean-up, as on a server
        std::lock_guard guard(volume_->lock);
        // finalize has released the lock by now, so it can be taken here. An older entry for the
        // same path is replaced.
        volume_->lateEnds[afsPath_.value] = std::move(end);
        return {filePrint_, std::nullopt};
    }

private:
    const MemFs device_;
    const std::shared_ptr<MemFs::Volume> volume_;
    const AfsPath afsPath_;
    // Resolved once at opening; the stream keeps to this place even if a folder link on the way is
    // changed later.
    const PathString key_;
    const AbstractFileSystem::FingerPrint filePrint_;
    const std::optional<int64_t> modTime_;
    // A copy from opening, so the stream cannot change between atomic and visible writing
    // half-way.
    const MemFsOptions options_;
    std::string content_;
    bool finalized_ = false;
};
}

std::unique_ptr<AbstractFileSystem::OutputStreamImpl> MemFs::openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> /*streamSize*/,
                                                                              std::optional<int64_t> modTime) const
{
    enter("openOutputStream", afsPath, L"Cannot write file %x.");
    std::lock_guard guard(volume_->lock);
    if (afsPath.value.empty())
        throwItemError<kiv::ErrorTargetExisting>(*this, L"Cannot write file %x.", afsPath, "open", EEXIST);
    const PathString itemKey = itemKeyOrThrow(*this, *volume_, afsPath, L"Cannot write file %x.", "open");
    // A stream never overwrites: the target must be free, whatever the type of the item there.
    if (volume_->items.contains(itemKey))
        throwItemError<kiv::ErrorTargetExisting>(*this, L"Cannot write file %x.", afsPath, "open", EEXIST);

    // Drawn even for an atomic stream, whose item will carry it only after finalize.
    const FingerPrint filePrint = volume_->nextFilePrint++;
    if (!volume_->options.capabilities.atomicWrites) // visible while it is written, as on a local disk
        volume_->items.emplace(itemKey, Node{ItemType::file, {}, 0, filePrint});
    return std::make_unique<MemOutputStream>(*this, volume_, afsPath, itemKey, filePrint, modTime, volume_->options);
}

// ---- traversal

void MemFs::traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const
{
    KIV_CHECK_CONTRACT(parallelOps >= 1);
    using Callback = TraverserCallback;

    // A queue, so folders are visited level by level. All of it runs in the calling thread;
    // parallelOps is checked but not used further.
    std::deque<std::pair<AfsPath, std::shared_ptr<Callback>>> pending(workload.begin(), workload.end());
    while (!pending.empty())
    {
        // Copied out of the queue, since pop_front destroys the element.
        const auto [folderPath, callback] = pending.front();
        pending.pop_front();

        struct Entry
        {
            PathString name;
            Node node;
            // Set for names from listedNames, behind which there is no item.
            bool listedOnly = false;
        };
        std::vector<Entry> entries;
        for (size_t retryNumber = 0;; ++retryNumber)
        {
            try
            {
                // Drops what an earlier failed attempt may have left, so that no entry is reported
                // twice.
                entries.clear();
                // Inside the try, so an injected failure goes to the callback like a real one, and
                // each retry counts as another call.
                enter("traverseFolders", folderPath, L"Cannot read directory %x.");
                // Held only while the entries are copied. The callbacks, including the error
                // report below, run without it and may therefore use the device.
                std::lock_guard guard(volume_->lock);
                const std::variant<PathString, int> key = resolvedKey(*volume_, folderPath.value);
                if (const int* errorCode = std::get_if<int>(&key))
                    throwItemError(*this, L"Cannot open directory %x.", folderPath, "opendir", *errorCode);
                const PathString& folderKey = std::get<PathString>(key);
                if (!folderKey.empty() && volume_->items.at(folderKey).type != ItemType::folder)
                    throwItemError(*this, L"Cannot open directory %x.", folderPath, "opendir", ENOTDIR);

                // Keeps direct children only, those with no separator after the folder's own. For
                // folder "a", the search in "a/b" starts at index 2 and finds none, while "a/b/c"
                // has one at index 3 and is left out.
                for (const auto& [path, node] : volume_->items)
                    if (isBelow(path, folderKey) && path.find(FILE_NAME_SEPARATOR, folderKey.empty() ? 0 : folderKey.length() + 1) == PathString::npos)
                        entries.push_back({getAfsItemName(AfsPath(path)), node});
                if (const auto it = volume_->listedNames.find(folderKey); it != volume_->listedNames.end())
                    for (const PathString& name : it->second)
                        entries.push_back({name, Node{ItemType::file}, true});
                break;
            }
            catch (const FileError& e)
            {
                const Callback::ErrorInfo errorInfo{e.toString(), std::chrono::steady_clock::now(), retryNumber};
                // Any other answer tries again, without a limit here, so the callback must ignore
                // or throw at some point. An ignored folder is treated as empty.
                if (callback->reportFolderError(errorInfo) == Callback::HandleError::ignore)
                {
                    entries.clear();
                    break;
                }
            }
        }

        for (const Entry& entry : entries)
        {
            // Names the check turns down are skipped before a path is built from them.
            if (!acceptListedName(*callback, entry.name, getDisplayPath(folderPath)))
                continue;
            // A name that is only listed may not be fit to form a path, so the folder's path
            // stands in; as these entries are files, it is not used further.
            const AfsPath itemPath = entry.listedOnly ? folderPath : appendAfsPath(folderPath, entry.name);
            switch (entry.node.type)
            {
                case ItemType::file:
                    callback->onFile({entry.name, entry.node.content.size(), entry.node.modTime, entry.node.filePrint, false});
                    break;
                case ItemType::folder:
                    // A null callback means that the folder is not entered.
                    if (std::shared_ptr<Callback> sub = callback->onFolder({entry.name, false}))
                        pending.emplace_back(itemPath, sub);
                    break;
                case ItemType::symlink:
                    if (callback->onSymlink({entry.name, entry.node.modTime}) == Callback::HandleLink::skip)
                        break;
                    for (size_t retryNumber = 0;; ++retryNumber)
                    {
                        std::optional<Node> target;
                        std::wstring errorText;
                        {
                            // Ends with this block, so the callbacks below run unlocked; the
                            // target is copied for that reason.
                            std::lock_guard guard(volume_->lock);
                            const std::variant<PathString, int> key = resolvedKey(*volume_, itemPath.value);
                            if (const int* errorCode = std::get_if<int>(&key))
                                errorText = FileError(formatItemMessage(*this, L"Cannot resolve symbolic link %x.", itemPath),
                                                      kiv::describeSystemError("stat", *errorCode)).toString();
                            else
                                target = volume_->items.at(std::get<PathString>(key));
                        }
                        if (target)
                        {
                            if (target->type == ItemType::folder)
                            {
                                // Queued under the path of the link, not of its target, so the
                                // items below are reported where the link stands. A link to one of
                                // its own ancestors shows up again on each level, until the
                                // callback declines it or the hops run out.
                                if (std::shared_ptr<Callback> sub = callback->onFolder({entry.name, true}))
                                    pending.emplace_back(itemPath, sub);
                            }
                            else
                                callback->onFile({entry.name, target->content.size(), target->modTime, target->filePrint, true});
                            // Leaves the retry loop, not the switch; the break after the loop does
                            // that.
                            break;
                        }
                        const Callback::ErrorInfo errorInfo{errorText, std::chrono::steady_clock::now(), retryNumber};
                        if (callback->reportItemError(errorInfo, entry.name) == Callback::HandleError::ignore)
                            break;
                    }
                    break;
            }
        }
    }
}

void MemFs::flushFile(const AfsPath& afsPath) const
{
    enter("flushFile", afsPath, L"Cannot write file %x.");
    std::lock_guard guard(volume_->lock);
    // There is nothing to flush in memory, but the path is checked as on a disk: a missing item, a
    // folder or a link fails.
    if (findItemOrThrow(*this, *volume_, afsPath, L"Cannot write file %x.", "fsync")->second.type != ItemType::file)
        throwItemError(*this, L"Cannot write file %x.", afsPath, "fsync", EINVAL);
}

int64_t MemFs::getFreeDiskSpace(const AfsPath& afsPath) const
{
    enter("getFreeDiskSpace", afsPath, L"Cannot determine free disk space for %x.");
    // One number for the whole volume; afsPath serves only the log and the error text.
    return getOptions().freeDiskSpace;
}

// ---- recycle bin

namespace
{
class MemRecycleSession : public AbstractFileSystem::RecycleSession
{
public:
    explicit MemRecycleSession(const MemFs& device) : device_(device) {}

    void recycleItemIfExists(const AbstractPath& itemPath, const PathString& /*logicalRelPath*/) override
    {
        // Missing items are passed over in silence. The check is a device call of its own and
        // appears in the log before the recycling.
        if (AbstractFileSystem::getItemTypeIfExists(itemPath))
            AbstractFileSystem::recycleItemAt(itemPath);
    }

    void recycleFileCopyIfExists(const AbstractPath& filePath, const PathString& /*logicalRelPath*/) override
    {
        if (AbstractFileSystem::getItemTypeIfExists(filePath))
            MemFs::of(filePath).keepCopyInRecycleBin(filePath.afsPath);
    }

    void tryCleanup(const std::function<void(const std::wstring& displayPath)>& /*notifyDeletionStatus*/) override
    {
        // There is nothing to clean up; entering the operation lets tests see that it was called
        // and make it fail.
        device_.enter("tryCleanup", AfsPath(), L"Unable to move %x to the Trash.");
    }

private:
    const MemFs device_;
};
}

std::unique_ptr<AbstractFileSystem::RecycleSession> MemFs::createRecyclerSession(const AfsPath& baseFolderPath) const
{
    enter("createRecyclerSession", baseFolderPath, L"Unable to move %x to the Trash.");
    return std::make_unique<MemRecycleSession>(*this);
}

void MemFs::moveToRecycleBin(const AfsPath& afsPath) const
{
    enter("moveToRecycleBin", afsPath, L"Unable to move %x to the Trash.");
    std::lock_guard guard(volume_->lock);
    const auto it = findItemOrThrow(*this, *volume_, afsPath, L"Unable to move %x to the Trash.", "rename");
    // The copy is needed: eraseTree first erases the very entry whose key this is, and a reference
    // to it would dangle.
    eraseTree(*volume_, PathString(it->first));
    volume_->recycled.push_back(afsPath.value);
}

void MemFs::keepCopyInRecycleBin(const AfsPath& afsPath) const
{
    enter("keepCopyInRecycleBin", afsPath, L"Unable to move %x to the Trash.");
    std::lock_guard guard(volume_->lock);
    // Only makes sure that the item exists; it stays where it is and just its path is noted.
    findItemOrThrow(*this, *volume_, afsPath, L"Unable to move %x to the Trash.", "link");
    volume_->recycled.push_back(afsPath.value);
}

void MemFs::createHardLink(const AfsPath& existingFilePath, const AfsPath& linkPath) const
{
    // Logged, and matched by failOn, under the new link and not under the existing file.
    enter("createHardLink", linkPath, L"Cannot create hard link %x.");
    const std::wstring message = kiv::trimCopy(kiv::formatFileMessage(L"Cannot create hard link %x to %y.",
                                                                      L'\n' + kiv::quotePath(getDisplayPath(linkPath)),
                                                                      L'\n' + kiv::quotePath(getDisplayPath(existingFilePath))));
    std::lock_guard guard(volume_->lock);
    const std::variant<PathString, int> keyFrom = canonicalKey(*volume_, existingFilePath.value);
    const std::variant<PathString, int> keyTo = canonicalKey(*volume_, linkPath.value);
    if (const int* errorCode = std::get_if<int>(&keyFrom))
        throw FileError(message, kiv::describeSystemError("linkat", *errorCode));
    if (const int* errorCode = std::get_if<int>(&keyTo))
        throw FileError(message, kiv::describeSystemError("linkat", *errorCode));
    const auto itFrom = volume_->items.find(std::get<PathString>(keyFrom));
    if (itFrom == volume_->items.end())
        throw FileError(message, kiv::describeSystemError("linkat", ENOENT));
    // A folder is refused with the "unsupported" type of error, which callers can tell from a
    // failure of the operation itself.
    if (itFrom->second.type == ItemType::folder)
        throw kiv::ErrorMoveUnsupported(message, kiv::describeSystemError("linkat", EPERM));
    // The node is copied with its print, so both names report the same file print. An item already
    // at the new name is kept.
    if (!volume_->items.try_emplace(std::get<PathString>(keyTo), itFrom->second).second)
        throw kiv::ErrorTargetExisting(message, kiv::describeSystemError("linkat", EEXIST));
}

// ---- identity

bool MemFs::isNullDevice() const
{
    return volumeName_.empty();
}

std::weak_ordering MemFs::compareDeviceSameType(const AbstractFileSystem& other) const
{
    // The cast relies on being called for two devices of this class only. Equal names mean one
    // volume, since devices alive at the same time get it from the same registry entry.
    return volumeName_ <=> static_cast<const MemFs&>(other).volumeName_;
}

// ---- links, moves

bool MemFs::equalSymlinkContentForSameAfsType(const AfsPath& linkPathL, const AbstractPath& linkPathR) const
{
    enter("equalSymlinkContent", linkPathL, L"Cannot resolve symbolic link %x.");

    // Locks one volume at a time and returns a copy of the node. Holding both locks would hang
    // whenever both links are on the same volume.
    const auto readLink = [](const MemFs& device, const AfsPath& afsPath) {
        std::lock_guard guard(device.volume_->lock);
        const auto it = findItemOrThrow(device, *device.volume_, afsPath, L"Cannot resolve symbolic link %x.", "readlink");
        if (it->second.type != ItemType::symlink)
            throwItemError(device, L"Cannot resolve symbolic link %x.", afsPath, "readlink", EINVAL);
        return it->second;
    };
    const Node lhs = readLink(*this, linkPathL);
    const Node rhs = readLink(of(linkPathR), linkPathR.afsPath);
    // Compares the stored target texts and does not resolve them, so links whose targets are
    // missing can be compared too.
    return lhs.linkTarget == rhs.linkTarget && lhs.linkToFolder == rhs.linkToFolder;
}

AbstractFileSystem::MoveAwaited MemFs::startMoveAndRenameForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const
{
    const MemFsOptions options = getOptions();
    // Either option leads to the delayed answers below; with neither, the base class does the
    // move.
    if (!options.movesAnsweredLater && !options.endsAnsweredLater)
        return AbstractFileSystem::startMoveAndRenameForSameAfsType(pathFrom, pathTo);
    Volume::LateEnd end;
    {
        std::lock_guard guard(volume_->lock);
        // The entry is taken out, so the outcome of one stream's end is reported by one move only.
        if (const auto it = volume_->lateEnds.find(pathFrom.value); it != volume_->lateEnds.end())
        {
            end = std::move(it->second);
            volume_->lateEnds.erase(it);
        }
    }
    // The end of the stream failed, so the move is not even tried, and the error comes out when
    // the returned function is called. It was raised for the temporary path, hence the wrapper
    // that is given both paths.
    if (end.failure)
        return [endFailure = end.failure, tempPath = AbstractPath(pathTo.afsDevice, pathFrom), pathTo]() -> std::optional<FileError>
        {
            nameTargetInErrors(tempPath, pathTo, [&] { std::rethrow_exception(endFailure); });
            return std::nullopt;
        };
    std::exception_ptr failure;
    try
    {
        // The move happens right now and only its answer waits: the item is already at its new
        // place before the returned function is called.
        moveAndRenameItemForSameAfsType(pathFrom, pathTo);
    }
    catch (const FileError&)
    {
        failure = std::current_exception();
    }
    return [failure, errorModTime = std::move(end.errorModTime)]
    {
        // A failed move comes before a time that could not be set, as that error matters only for
        // a file that has arrived.
        if (failure)
            std::rethrow_exception(failure);
        return errorModTime;
    };
}

void MemFs::moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const
{
    enter("moveAndRenameItem", pathFrom, L"Cannot move %x.");
    const std::wstring message = generateMoveErrorMessage(*this, pathFrom, pathTo);
    // Checked before locking: past this point both paths lie in one volume, so a single lock
    // covers them.
    if (compareDevice(*this, pathTo.afsDevice.ref()) != 0)
        throw kiv::ErrorMoveUnsupported(message, kiv::translate(L"Operation not supported between different devices."));

    std::lock_guard guard(volume_->lock);
    const std::variant<PathString, int> keyFrom = canonicalKey(*volume_, pathFrom.value);
    const std::variant<PathString, int> keyTo = canonicalKey(*volume_, pathTo.afsPath.value);
    if (const int* errorCode = std::get_if<int>(&keyFrom))
        throw FileError(message, kiv::describeSystemError("rename", *errorCode));
    if (const int* errorCode = std::get_if<int>(&keyTo))
        throw FileError(message, kiv::describeSystemError("rename", *errorCode));
    const PathString& from = std::get<PathString>(keyFrom);
    const PathString& to = std::get<PathString>(keyTo);

    if (from.empty() || !volume_->items.contains(from))
        throw FileError(message, kiv::describeSystemError("rename", from.empty() ? EBUSY : ENOENT));
    // Never replaces. A move of an item onto itself ends here too, since its own key is taken.
    if (to.empty() || volume_->items.contains(to))
        throw kiv::ErrorTargetExisting(message, kiv::describeSystemError("rename", EEXIST));
    // "a" cannot go to "a/b": its items would end up below a folder that no longer exists.
    if (isBelow(to, from))
        throw FileError(message, kiv::describeSystemError("rename", EINVAL));

    // Collected first, because adding to the map during the walk could make it meet the new
    // entries as well.
    std::vector<std::pair<PathString, Node>> moved;
    for (const auto& [path, node] : volume_->items)
        if (path == from || isBelow(path, from))
            moved.emplace_back(to + PathString(path.view().substr(from.length())), node);
    eraseTree(*volume_, from);
    for (auto& [path, node] : moved)
        volume_->items.emplace(path, std::move(node));
}


void MemFs::renameFileReplacing(const AfsPath& pathFrom, const AfsPath& pathTo) const
{
    enter("renameFileReplacing", pathFrom, L"Cannot move %x.");
    const std::wstring message = kiv::formatFileMessage(L"Cannot move %x to %y.", kiv::quotePath(getDisplayPath(pathFrom)),
                                                        kiv::quotePath(getDisplayPath(pathTo)));
    std::lock_guard guard(volume_->lock);
    const std::variant<PathString, int> keyFrom = canonicalKey(*volume_, pathFrom.value);
    const std::variant<PathString, int> keyTo = canonicalKey(*volume_, pathTo.value);
    if (const int* errorCode = std::get_if<int>(&keyFrom))
        throw FileError(message, kiv::describeSystemError("rename", *errorCode));
    if (const int* errorCode = std::get_if<int>(&keyTo))
        throw FileError(message, kiv::describeSystemError("rename", *errorCode));
    const PathString& from = std::get<PathString>(keyFrom);
    const PathString& to = std::get<PathString>(keyTo);

    const auto itFrom = volume_->items.find(from);
    // Only files can be renamed this way: a missing source gives ENOENT, a folder or a link
    // EISDIR.
    if (itFrom == volume_->items.end() || itFrom->second.type != ItemType::file)
        throw FileError(message, kiv::describeSystemError("rename", itFrom == volume_->items.end() ? ENOENT : EISDIR));
    // A file or a link at the target is replaced, a folder is not.
    if (const auto itTo = volume_->items.find(to); itTo != volume_->items.end() && itTo->second.type == ItemType::folder)
        throw FileError(message, kiv::describeSystemError("rename", EISDIR));
    // Stands after the checks, so renaming a missing file to itself still fails.
    if (from == to)
        return;
    // Taken out before the erase destroys it. Time and print go along, so the target afterwards
    // has those of the source.
    Node node = std::move(itFrom->second);
    volume_->items.erase(itFrom);
    volume_->items[to] = std::move(node);
}

MemFs::Snapshot MemFs::getSnapshot() const
{
    std::lock_guard guard(volume_->lock);
    // A copy of the items alone: options, failures, hook, calls, listed names and the recycle bin
    // are not part of it.
    return volume_->items;
}

void MemFs::restoreSnapshot(const Snapshot& snapshot) const
{
    std::lock_guard guard(volume_->lock);
    // nextFilePrint is not set back, so files created later do not get a print that was given out
    // before. A visible output stream whose item is not in the snapshot fails with ESTALE at its
    // next write.
    volume_->items = snapshot;
}

void MemFs::copySymlinkForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions) const
{
    enter("copySymlink", sourcePath, L"Cannot copy symbolic link %x.");

    const std::wstring message = kiv::formatFileMessage(L"Cannot copy symbolic link %x to %y.", L'\n' + kiv::quotePath(getDisplayPath(sourcePath)),
                                                        L'\n' + kiv::quotePath(AbstractFileSystem::getDisplayPath(targetPath)));
    // Copied out so that the source lock is released before the target lock is taken: both paths
    // may lie on one volume, and holding just one lock at a time needs no locking order between
    // two.
    Node link;
    {
        std::lock_guard guard(volume_->lock);
        const std::variant<PathString, int> key = canonicalKey(*volume_, sourcePath.value);
        // The order of the tests counts: the key can be read only if there is no errno, and at()
        // must not run before contains() has confirmed the item.
        const int errorCode = std::holds_alternative<int>(key) ? std::get<int>(key)
                              : !volume_->items.contains(std::get<PathString>(key)) ? ENOENT
                              : volume_->items.at(std::get<PathString>(key)).type != ItemType::symlink ? EINVAL : 0;
        if (errorCode != 0)
            throw FileError(message, kiv::describeSystemError("readlink", errorCode));
        link = volume_->items.at(std::get<PathString>(key));
    }
    // Refused before anything is created at the target, but only after the source has proved to be
    // a link.
    if (copyFilePermissions)
        throw FileError(AbstractFileSystem::formatMessage(L"Cannot write permissions of %x.", targetPath),
                        kiv::translate(L"Operation not supported by device."));

    const MemFs& target = of(targetPath);
    std::lock_guard guard(target.volume_->lock);
    // Resolved in the volume of the target, which may be a different one.
    const std::variant<PathString, int> key = canonicalKey(*target.volume_, targetPath.afsPath.value);
    if (const int* errorCode = std::get_if<int>(&key))
        throw FileError(message, kiv::describeSystemError("symlink", *errorCode));
    // The node is stored unchanged, with its time and target text; on another volume that text
    // then names a path there. The root and any existing item are refused.
    if (std::get<PathString>(key).empty() || !target.volume_->items.try_emplace(std::get<PathString>(key), link).second)
        throw kiv::ErrorTargetExisting(message, kiv::describeSystemError("symlink", EEXIST));
}
}
