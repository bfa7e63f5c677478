#include "base/db/kept_db_reads.h"

#include "afs/device_factory.h"

#include <cerrno>
#include <map>
#include <mutex>

#include <sys/stat.h>

namespace mrq
{
namespace
{
bool operator==(const timespec& lhs, const timespec& rhs) { return lhs.tv_sec == rhs.tv_sec && lhs.tv_nsec == rhs.tv_nsec; }
bool operator<(const timespec& lhs, const timespec& rhs)
{
    return lhs.tv_sec != rhs.tv_sec ? lhs.tv_sec < rhs.tv_sec : lhs.tv_nsec < rhs.tv_nsec;
}

bool sameFile(const DbFileIdentity& lhs, const DbFileIdentity& rhs)
{
    if (lhs.exists != rhs.exists)
        return false;
    return !lhs.exists || (lhs.deviceId == rhs.deviceId && lhs.inode == rhs.inode && lhs.fileSize == rhs.fileSize &&
                           lhs.modTime == rhs.modTime && lhs.changeTime == rhs.changeTime);
}

// The database file follows a link, as its read does.
std::optional<DbFileIdentity> identifyLocalFile(const PathString& nativePath)
{
    struct stat info{};
    if (::stat(nativePath.c_str(), &info) != 0)
        return errno == ENOENT ? std::optional(DbFileIdentity{}) : std::nullopt;
    return DbFileIdentity{true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), static_cast<uint64_t>(info.st_size),
                          info.st_mtim, info.st_ctim};
}

struct KeptRead
{
    DbFileIdentity beforeRead;
    DbSessionMap sessions;
};

std::mutex keptLock;
std::map<AbstractPath, KeptRead> kept; // guarded by keptLock
}

std::optional<DbFileIdentity> identifyDbFileForKeeping(const AbstractPath& dbPath)
{
    const PathString nativePath = getLocalPath(dbPath);
    if (nativePath.empty())
        return std::nullopt;
    const std::optional<DbFileIdentity> identity = identifyLocalFile(nativePath);
    // The file system stamps changes from this coarse clock: one still in its tick may be followed
    // by another with the very same times.
    timespec now{};
    if (!identity || ::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0 || (identity->exists && !(identity->changeTime < now)))
        return std::nullopt;
    return identity;
}

void forgetKeptDbReads()
{
    std::map<AbstractPath, KeptRead> old;
    std::lock_guard guard(keptLock);
    old.swap(kept);
}

void keepDbRead(const AbstractPath& dbPath, const DbFileIdentity& beforeRead, DbSessionMap&& sessions)
{
    std::lock_guard guard(keptLock);
    kept.insert_or_assign(dbPath, KeptRead{beforeRead, std::move(sessions)});
}

std::optional<DbSessionMap> takeKeptDbRead(const AbstractPath& dbPath)
{
    std::optional<KeptRead> read;
    {
        std::lock_guard guard(keptLock);
        const auto it = kept.find(dbPath);
        if (it == kept.end())
            return std::nullopt;
        read = std::move(it->second);
        kept.erase(it);
    }
    const std::optional<DbFileIdentity> now = identifyLocalFile(getLocalPath(dbPath));
    if (!now || !sameFile(*now, read->beforeRead))
        return std::nullopt;
    return std::move(read->sessions);
}
}
