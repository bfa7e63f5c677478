/*
 * Holds a folder through a lock file whose header names the owner and which grows by one byte per
 * life sign. A request goes to a process-wide registry, which shares a live lock of this process
 * or creates the file exclusively. If another file is in the way, the request waits until it
 * vanishes or counts as abandoned, removes an abandoned one under a deletion lock and tries again.
 * Each lock has a background thread for its life signs, which is stopped before the last holder's
 * release deletes the file.
 */
#include "base/db/dir_lock.h"

#include "base/db/db_crc.h"
#include "kiv/extra_log.h"
#include "kiv/file_access.h"
#include "kiv/file_io.h"
#include "kiv/file_path.h"
#include "kiv/file_remove.h"
#include "kiv/guid.h"
#include "kiv/i18n.h"
#include "kiv/serialize.h"
#include "kiv/string_hash.h"
#include "kiv/string_tools.h"
#include "kiv/sys_info.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mrq
{
namespace
{
// The explicit length keeps the zero byte at the end: 12 letters and the zero make 13 bytes.
constexpr std::string_view LOCK_FILE_MAGIC{"Mirrorwright\0", 13};
constexpr int32_t LOCK_FILE_VERSION = 3;
// A lock file is a few dozen bytes and one byte per life sign; a foreign file in its place is not read whole.
constexpr size_t LOCK_FILE_READ_LIMIT = 1024 * 1024;
const std::wstring DASH_SEPARATOR = L" \u2013 ";

enum class LockOwnerState
{
    notRunning = 0,
    running,
    thisProcess,
    foreign,
};

uint64_t getLockFileSize(const PathString& lockFilePath)
{
    // lstat measures a link itself and does not follow it. A missing file gets its own exception
    // type, because waitOnDirLock takes it as a released lock and not as a failure.
    struct stat info{};
    if (::lstat(lockFilePath.c_str(), &info) != 0)
    {
        const int ec = errno;
        const std::wstring message = kiv::formatFileMessage(L"Cannot read file attributes of %x.", lockFilePath);
        if (ec == ENOENT)
            throw ErrorFileNotExisting(message, kiv::describeSystemError("lstat", ec));
        throw kiv::FileError(message, kiv::describeSystemError("lstat", ec));
    }
    return static_cast<uint64_t>(info.st_size);
}

std::optional<kiv::FileId> getFileIdNoThrow(const PathString& path)
{
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return kiv::makeFileId(info);
}

std::string readLockFileContent(const PathString& lockFilePath)
{
    const int fd = ::open(lockFilePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        kiv::throwFileError(L"Cannot open file %x.", lockFilePath, "open", errno);
    kiv::FileInput input(fd, lockFilePath);
    std::string content;
    while (content.size() < LOCK_FILE_READ_LIMIT)
    {
        const size_t pos = content.size();
        // Each round offers up to 4096 bytes more, then cuts the string back to what was read.
        // Short reads can leave an uneven size, so min keeps the last round within the limit.
        content.resize(std::min(pos + 4096, LOCK_FILE_READ_LIMIT));
        const size_t bytesRead = input.tryRead(content.data() + pos, content.size() - pos);
        content.resize(pos + bytesRead);
        if (bytesRead == 0)
            break;
    }
    return content;
}

LockOwnerInfo readLockOwner(const PathString& lockFilePath)
{
    const std::string content = readLockFileContent(lockFilePath);
    try
    {
        return impl::readLockFileHeader(content);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(kiv::formatFileMessage(L"Cannot read file %x.", lockFilePath), e.toString());
    }
}

std::string readLockGuid(const PathString& lockFilePath) { return readLockOwner(lockFilePath).lockGuid; }

LockOwnerState getLockOwnerState(const LockOwnerInfo& owner)
{
    // The GUID in self is newly generated and plays no part here. Process ids are compared only
    // when computer and user match, since an id from another machine says nothing about processes
    // on this one.
    const LockOwnerInfo self = impl::getLockOwnerInfo();
    if (owner.computerName != self.computerName || owner.userName != self.userName)
        return LockOwnerState::foreign;
    if (owner.parentProcessId == self.parentProcessId && owner.processId == self.processId)
        return LockOwnerState::thisProcess;
    // An orphan gets a new parent on Linux, so another parent does not tell a reused id: the life
    // signs decide then. Only a missing process is known to be gone.
    return kiv::isProcessRunning(owner.processId) ? LockOwnerState::running : LockOwnerState::notRunning;
}

// The identity of the file created, or none when a lock file exists already.
std::optional<kiv::FileId> tryCreateLockFile(const PathString& lockFilePath, const LockOwnerInfo& owner)
{
    // O_EXCL makes the check and the creation one step: of several processes trying at once, one
    // gets the file and the others see EEXIST.
    const int fd = ::open(lockFilePath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
    {
        const int ec = errno;
        if (ec == EEXIST)
            return std::nullopt;
        kiv::throwFileError(L"Cannot write file %x.", lockFilePath, "open", ec);
    }
    kiv::FileOutput output(fd, lockFilePath); // deletes the file again unless closed successfully
    // Taken from the open descriptor and not from the path, so it describes the file just created
    // even if the path is replaced meanwhile.
    const kiv::FileId fileId = kiv::makeFileId([&] {
        struct stat info{};
        if (::fstat(fd, &info) != 0)
            kiv::throwFileError(L"Cannot write file %x.", lockFilePath, "fstat", errno);
        return info;
    }());
    const std::string header = impl::writeLockFileHeader(owner);
    output.write(header.data(), header.size());
    output.close();
    return fileId;
}

// Runs on the lock's background thread with its own copies of path, identity and interval. Waiters
// watch the file size, so the byte written matters for its length, though it must not be an 'x',
// the header's end mark.
class LifeSignEmitter
{
public:
    LifeSignEmitter(const PathString& lockFilePath, const kiv::FileId& fileId, std::chrono::milliseconds interval) :
        lockFilePath_(lockFilePath), fileId_(fileId), interval_(interval)
    {
    }

    void operator()() const
    {
        const std::optional<PathString> folderPath = kiv::getParentFolderPath(lockFilePath_);
        kiv::setCurrentThreadName(PathString("DirLock: ") + (folderPath ? *folderPath : PathString()));
        for (;;)
        {
            kiv::interruptibleSleep(interval_);
            if (!emitLifeSign())
                return;
        }
    }

private:
    // False once the path holds another file than ours: a life sign would keep that one alive.
    bool emitLifeSign() const
    {
        // Opened anew for each life sign and without O_CREAT, so a deleted lock file is not
        // brought back. O_APPEND puts the byte at the end, which makes the size grow by one.
        const int fd = ::open(lockFilePath_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
        {
            const int ec = errno;
            logFailure("open", ec);
            // ENOENT means the file is gone and ELOOP that a symbolic link stands in its place:
            // both end the life signs. Other errors may pass, so the next interval tries again.
            return ec != ENOENT && ec != ELOOP;
        }
        struct stat info{};
        // The identity is checked on the descriptor that is then written to, so a change of the
        // path between check and write cannot redirect the byte.
        if (::fstat(fd, &info) != 0 || kiv::makeFileId(info) != fileId_)
        {
            ::close(fd);
            kiv::logExtraError(kiv::formatFileMessage(L"Cannot write file %x.", lockFilePath_) + L"\n\n" +
                               L"The lock file was replaced by another file; its life signs end.");
            return false;
        }
        const ssize_t bytesWritten = ::write(fd, " ", 1);
        const int ec = errno;
        ::close(fd);
        if (bytesWritten < 0)
            logFailure("write", ec);
        else if (bytesWritten < 1)
            kiv::logExtraError(kiv::formatFileMessage(L"Cannot write file %x.", lockFilePath_) + L"\n\n" + kiv::translate(L"Incomplete write."));
        return true;
    }

    void logFailure(const char* functionName, int errorCode) const
    {
        kiv::logExtraError(kiv::formatFileMessage(L"Cannot write file %x.", lockFilePath_) + L"\n\n" +
                           kiv::describeSystemError(functionName, errorCode));
    }

    const PathString lockFilePath_;
    const kiv::FileId fileId_;
    const std::chrono::milliseconds interval_;
};

// Returns when a new attempt is worthwhile: the file has vanished, another lock has replaced it, a
// late life sign has come or the abandoned file has been removed. The path need not be free then,
// so the caller must try the creation again. Exceptions of onStatus pass through and end the wait.
void waitOnDirLock(const PathString& lockFilePath, const DirLockStatusCallback& onStatus, std::chrono::milliseconds callbackInterval,
                   const DirLockTiming& timing)
{
    using Clock = std::chrono::steady_clock;
    std::wstring statusText = kiv::translate(L"Waiting while directory is in use:") + L" " + kiv::quotePath(lockFilePath);
    if (onStatus)
        onStatus(statusText);

    std::string firstGuid;
    bool ownerGone = false;
    try
    {
        const LockOwnerInfo owner = readLockOwner(lockFilePath);
        statusText += DASH_SEPARATOR + kiv::translate(L"Username:") + L" " + kiv::utfConvert<std::wstring>(owner.userName);
        firstGuid = owner.lockGuid;
        const LockOwnerState state = getLockOwnerState(owner);
        // A header with this process's ids counts as gone too: the caller has just found no live
        // lock of this process for the path, so the file is a leftover of an earlier process with
        // the same ids or is just being released.
        ownerGone = state == LockOwnerState::notRunning || state == LockOwnerState::thisProcess;
    }
    catch (const kiv::FileError&) {} // still being written, or not ours to read: the life signs decide

    // Starting from 0, the first look at a non-empty file counts as a life sign, so the full
    // abandonedAfter runs from there. A file that stays empty is timed from the start of the wait.
    uint64_t lastSize = 0;
    Clock::time_point lastLifeSign = Clock::now();
    for (;;)
    {
        uint64_t size = 0;
        try
        {
            size = getLockFileSize(lockFilePath);
        }
        catch (const ErrorFileNotExisting&)
        {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (size != lastSize)
        {
            lastSize = size;
            lastLifeSign = now;
        }
        // The size is read before this test in each round, so a life sign in the last moment still
        // resets the clock, and lastSize is already set when a gone owner ends the loop at once.
        if (ownerGone || now >= lastLifeSign + timing.abandonedAfter)
            break;

        // The earlier of abandonment and next size check. If abandonedAfter were 30 s, the poll
        // interval 4 s and the last life sign 28 s old, this would wait 2 s and not 4.
        const Clock::time_point deadline = std::min(lastLifeSign + timing.abandonedAfter, Clock::now() + timing.sizePollInterval);
        while (Clock::now() < deadline)
        {
            if (onStatus)
            {
                if (now < lastLifeSign + timing.countdownAfter)
                    onStatus(statusText);
                else
                {
                    const int64_t remaining = std::chrono::duration_cast<std::chrono::seconds>(lastLifeSign + timing.abandonedAfter - Clock::now()).count();
                    onStatus(statusText + DASH_SEPARATOR + kiv::translate(L"Lock file apparently abandoned...") + L" " +
                             kiv::translatePlural(L"1 sec", L"%x sec", remaining));
                }
            }
            std::this_thread::sleep_for(callbackInterval);
        }
    }

    // One waiter at a time removes an abandoned lock file.
    const std::optional<PathString> folderPath = kiv::getParentFolderPath(lockFilePath);
    // Getting this lock can itself meet an abandoned deletion lock, which leads back into this
    // function one level deeper. It is held to the end of the function, so it covers both the
    // checks and the removal below.
    const DirLock deletionGuard(folderPath ? *folderPath : PathString(), impl::makeDeletionLockName(lockFilePath), onStatus, callbackInterval, timing);
    if (timing.beforeTakeover)
        timing.beforeTakeover();

    std::string currentGuid;
    try
    {
        currentGuid = readLockGuid(lockFilePath);
    }
    catch (const kiv::FileError&) {}
    // The wait for the deletion lock may have taken time, so the file is checked again. If the
    // header could be read neither before nor now, both GUIDs are empty and the size check
    // decides; if it became readable meanwhile, they differ and the file stays.
    if (currentGuid != firstGuid)
        return; // a new lock took the old one's place
    try
    {
        if (getLockFileSize(lockFilePath) != lastSize)
            return; // a late life sign
    }
    catch (const ErrorFileNotExisting&)
    {
        return;
    }
    try
    {
        kiv::removeFilePlain(lockFilePath);
    }
    catch (const kiv::FileError&)
    {
        // If the file is gone, the aim is reached and the error is dropped; if it is still there,
        // the bare throw passes on the removal's error.
        try
        {
            getLockFileSize(lockFilePath);
        }
        catch (const ErrorFileNotExisting&)
        {
            return; // its owner in this process let go of it meanwhile
        }
        throw;
    }
}

// Guards the registry, the creation of lock files and their release: a thread that finds no lock of
// this process for a path either creates the file and registers it before any other thread looks, or
// finds the file complete and registered. Recursive, since dropping the last holder of a lock while
// the registry is being read releases that lock on the same thread.
std::recursive_mutex& getRegistryMutex()
{
    static std::recursive_mutex* const mutex = new std::recursive_mutex;
    return *mutex;
}
}

class DirLock::SharedDirLock
{
public:
    // The lock file has just been created with the owner's header.
    SharedDirLock(const PathString& lockFilePath, const LockOwnerInfo& owner, const kiv::FileId& fileId, const DirLockTiming& timing) :
        lockFilePath_(lockFilePath), owner_(owner), fileId_(fileId)
    {
        try
        {
            lifeSignThread_ = kiv::InterruptibleThread(LifeSignEmitter(lockFilePath, fileId_, timing.lifeSignInterval));
        }
        catch (...)
        {
            // The destructor does not run when the constructor throws, so the file is removed
            // here; otherwise it would stay behind without life signs.
            releaseLockFile();
            throw;
        }
    }

    ~SharedDirLock()
    {
        lifeSignThread_ = kiv::InterruptibleThread(); // stopped and joined before the file goes
        // Taken after the join, so other threads can use the registry while the life sign thread
        // ends.
        std::lock_guard guard(getRegistryMutex());
        releaseLockFile();
    }

    SharedDirLock(const SharedDirLock&) = delete;
    SharedDirLock& operator=(const SharedDirLock&) = delete;

    const std::string& getLockGuid() const { return owner_.lockGuid; }

private:
    // Only while the path still holds our file: a run that took over a lock it found abandoned keeps its own.
    void releaseLockFile() noexcept
    {
        try
        {
            // Two tests, since a file system can give a deleted file's inode number to a new file:
            // the identity may then match while the GUID differs. A GUID that cannot be read
            // counts as not ours, and the file is left in place.
            const std::optional<kiv::FileId> fileId = getFileIdNoThrow(lockFilePath_);
            bool stillOurs = fileId && *fileId == fileId_;
            if (stillOurs)
                try
                {
                    stillOurs = readLockGuid(lockFilePath_) == owner_.lockGuid;
                }
                catch (const kiv::FileError&)
                {
                    stillOurs = false;
                }
            if (!stillOurs)
            {
                kiv::logExtraError(kiv::formatFileMessage(L"Cannot delete file %x.", lockFilePath_) + L"\n\n" +
                                   L"The lock was lost: another process has taken over the lock file.");
                return;
            }
            kiv::removeFilePlain(lockFilePath_);
        }
        catch (const kiv::FileError& e)
        {
            kiv::logExtraError(e.toString());
        }
        catch (...)
        {
        }
    }

    const PathString lockFilePath_;
    const LockOwnerInfo owner_;
    const kiv::FileId fileId_;
    kiv::InterruptibleThread lifeSignThread_;
};

namespace
{
// One per process, never destroyed: locks may still be released during static destruction.
class DirLockRegistry
{
public:
    // Tries to share first, so nothing is reported for a lock this process already holds. The
    // owner info is made once per request, so each attempt offers the same GUID; the loop ends
    // with a lock or an exception.
    std::shared_ptr<DirLock::SharedDirLock> acquire(const PathString& lockFilePath, const DirLockStatusCallback& onStatus,
                                                    std::chrono::milliseconds callbackInterval, const DirLockTiming& timing)
    {
        {
            std::lock_guard guard(getRegistryMutex());
            if (std::shared_ptr<DirLock::SharedDirLock> live = findShared(lockFilePath))
                return live;
        }
        if (onStatus)
            onStatus(kiv::replaceCopy(kiv::translate(L"Creating file %x"), L"%x", kiv::quotePath(lockFilePath)));

        const LockOwnerInfo owner = impl::getLockOwnerInfo();
        for (;;)
        {
            if (std::shared_ptr<DirLock::SharedDirLock> lock = shareOrCreate(lockFilePath, owner, timing))
                return lock;
            // Waits outside the registry's lock: a deletion lock taken meanwhile comes back here, and
            // the status callback may take its time or cancel.
            waitOnDirLock(lockFilePath, onStatus, callbackInterval, timing);
        }
    }

private:
    // The registry's mutex is held.
    std::shared_ptr<DirLock::SharedDirLock> findShared(const PathString& lockFilePath)
    {
        pruneExpired();
        // The path lookup spares reading the file. If it finds nothing, the GUID in the file's
        // header is looked up, and a match is stored as a further path of the same lock for later
        // requests.
        if (const auto it = guidByPath_.find(lockFilePath); it != guidByPath_.end())
            if (std::shared_ptr<DirLock::SharedDirLock> live = findLive(it->second))
                return live;
        try
        {
            // The same lock file reached through another path.
            const std::string lockGuid = readLockGuid(lockFilePath);
            if (std::shared_ptr<DirLock::SharedDirLock> live = findLive(lockGuid))
            {
                guidByPath_[lockFilePath] = lockGuid;
                return live;
            }
        }
        catch (const kiv::FileError&) {}
        return nullptr;
    }

    // Null when a lock file that is not this process's lives in the way.
    std::shared_ptr<DirLock::SharedDirLock> shareOrCreate(const PathString& lockFilePath, const LockOwnerInfo& owner, const DirLockTiming& timing)
    {
        std::lock_guard guard(getRegistryMutex());
        // Looked up again, since acquire let go of the mutex after its first look and another
        // thread may have registered the lock meanwhile.
        if (std::shared_ptr<DirLock::SharedDirLock> live = findShared(lockFilePath))
            return live;
        const std::optional<kiv::FileId> fileId = tryCreateLockFile(lockFilePath, owner);
        if (!fileId)
            return nullptr;
        // If the life sign thread cannot be started, the constructor has removed the file when the
        // exception gets here, and nothing is registered yet.
        auto newLock = std::make_shared<DirLock::SharedDirLock>(lockFilePath, owner, *fileId, timing);
        guidByPath_[lockFilePath] = owner.lockGuid;
        lockByGuid_[owner.lockGuid] = newLock;
        return newLock;
    }

    void pruneExpired()
    {
        // The order matters: a path is kept while its GUID is still listed, so expired GUIDs must
        // go first.
        std::erase_if(lockByGuid_, [](const auto& entry) { return entry.second.expired(); });
        std::erase_if(guidByPath_, [this](const auto& entry) { return !lockByGuid_.contains(entry.second); });
    }

    std::shared_ptr<DirLock::SharedDirLock> findLive(const std::string& lockGuid) const
    {
        const auto it = lockByGuid_.find(lockGuid);
        return it == lockByGuid_.end() ? nullptr : it->second.lock();
    }

    std::unordered_map<PathString, std::string, kiv::StringHash, kiv::StringEqual> guidByPath_;
    // Weak pointers, so that the registry does not keep a lock alive: the file goes when the last
    // outside holder does.
    std::unordered_map<std::string, std::weak_ptr<DirLock::SharedDirLock>> lockByGuid_;
};

DirLockRegistry& getDirLockRegistry()
{
    static DirLockRegistry* const registry = new DirLockRegistry;
    return *registry;
}
}

DirLock::DirLock(const PathString& folderPath, const PathString& lockFileName, const DirLockStatusCallback& onStatus,
                 std::chrono::milliseconds callbackInterval, const DirLockTiming& timing) :
    sharedLock_(getDirLockRegistry().acquire(kiv::appendPath(folderPath, lockFileName), onStatus, callbackInterval, timing))
{
}

std::string impl::writeLockFileHeader(const LockOwnerInfo& owner)
{
    kiv::MemoryStreamOut out;
    kiv::writeArray(out, LOCK_FILE_MAGIC.data(), LOCK_FILE_MAGIC.size());
    kiv::writeNumber<int32_t>(out, LOCK_FILE_VERSION);
    kiv::writeContainer(out, owner.lockGuid);
    kiv::writeContainer(out, owner.computerName);
    kiv::writeContainer(out, owner.userName);
    kiv::writeNumber<uint64_t>(out, owner.parentProcessId);
    kiv::writeNumber<uint64_t>(out, owner.processId);
    // The checksum covers all bytes written so far, the magic included. The 'x' comes last and
    // shows readers that the header was written to its end.
    kiv::writeNumber<uint32_t>(out, getCrc32(out.ref()));
    kiv::writeNumber<char>(out, 'x');
    return std::move(out.ref());
}

LockOwnerInfo impl::readLockFileHeader(std::string_view bytes)
{
    if (bytes.size() < LOCK_FILE_MAGIC.size())
        kiv::throwUnexpectedEos();
    if (bytes.substr(0, LOCK_FILE_MAGIC.size()) != LOCK_FILE_MAGIC)
        throw kiv::SysError(kiv::translate(L"File content is corrupted.") + L" (invalid header)");

    kiv::MemoryStreamIn versionStream(bytes.substr(LOCK_FILE_MAGIC.size()));
    const auto version = kiv::readNumber<int32_t>(versionStream);
    // Tested before the checksum, so a file of another version is reported as such and not as
    // corrupted.
    if (version != LOCK_FILE_VERSION)
        throw kiv::SysError(kiv::translate(L"Unsupported data format.") + L" " +
                            kiv::replaceCopy(kiv::translate(L"Version: %x"), L"%x", kiv::numberTo<std::wstring>(version)));

    // The last 'x' is the end mark, since life signs append spaces and a name may hold an 'x' too.
    // With the mark at offset 100, the checksum lies at 96 to 99 and covers 0 to 95; the least
    // offset accepted is 13 + 4 + 4 = 21. In a half-written header an earlier 'x' may be found,
    // which the checksum test is there to refuse.
    const size_t endMark = bytes.rfind('x');
    if (endMark == std::string_view::npos || endMark < LOCK_FILE_MAGIC.size() + sizeof(int32_t) + sizeof(uint32_t))
        kiv::throwUnexpectedEos();
    const size_t crcPos = endMark - sizeof(uint32_t);
    kiv::MemoryStreamIn crcStream(bytes.substr(crcPos, sizeof(uint32_t)));
    if (kiv::readNumber<uint32_t>(crcStream) != getCrc32(bytes.substr(0, crcPos)))
        throw kiv::SysError(kiv::translate(L"File content is corrupted.") + L" (invalid checksum)");

    kiv::MemoryStreamIn in(bytes.substr(LOCK_FILE_MAGIC.size() + sizeof(int32_t), crcPos - LOCK_FILE_MAGIC.size() - sizeof(int32_t)));
    LockOwnerInfo owner;
    owner.lockGuid = kiv::readContainer(in);
    owner.computerName = kiv::readContainer(in);
    owner.userName = kiv::readContainer(in);
    owner.parentProcessId = static_cast<uint32_t>(kiv::readNumber<uint64_t>(in));
    owner.processId = static_cast<uint32_t>(kiv::readNumber<uint64_t>(in));
    return owner;
}

// A deletion lock may need a deletion lock of its own, so the level in the name grows: "a.lock"
// gives "Delete.0.a.lock", and that gives "Delete.1.a.lock". For "Delete.9.a.lock" the level would
// be 10 and the call throws, which bounds the recursion through waitOnDirLock.
PathString impl::makeDeletionLockName(const PathString& lockFilePath)
{
    const PathString fileName = kiv::getItemName(lockFilePath);
    const std::string_view name = fileName.view();
    constexpr std::string_view prefix = "Delete.";

    int level = 0;
    std::string_view baseName = name;
    if (const size_t pos = name.find(prefix); pos != std::string_view::npos)
    {
        const std::string_view rest = name.substr(pos + prefix.size());
        size_t digits = 0;
        while (digits < rest.size() && '0' <= rest[digits] && rest[digits] <= '9')
            ++digits;
        if (digits > 0 && digits < rest.size() && rest[digits] == '.')
        {
            // More digits than any real level has: as deep as it can get.
            level = digits > 3 ? 10 : static_cast<int>(kiv::stringToInt64(rest.substr(0, digits))) + 1;
            baseName = rest.substr(digits + 1);
        }
    }
    if (level >= 10)
        throw kiv::FileError(kiv::formatFileMessage(L"Cannot delete file %x.", lockFilePath), L"Endless recursion.");
    return PathString(prefix) + PathString(std::to_string(level).c_str()) + "." + PathString(baseName);
}

LockOwnerInfo impl::getLockOwnerInfo()
{
    LockOwnerInfo owner;
    owner.lockGuid = kiv::generateGuid();
    owner.userName = kiv::utfConvert<std::string>(kiv::getUserName());
    // getLockOwnerState compares this text with the one in the header, so a changed prefix would
    // make lock files written before look foreign.
    owner.computerName = "Linux " + kiv::utfConvert<std::string>(kiv::getComputerName());
    owner.processId = static_cast<uint32_t>(::getpid());
    owner.parentProcessId = static_cast<uint32_t>(::getppid()); // what the process table says, asked of this process alone
    return owner;
}
}
