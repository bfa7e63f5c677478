/*
 * Walks folder trees on an SFTP server and reports files, folders and links to callbacks, reading
 * several folders at once from one loop. SftpTraverser keeps a queue of folders and hands the
 * front one to a TraverserStateMachine whenever an SFTP channel is idle. A machine reads one
 * folder with non-blocking libssh2 commands and adds the subfolders it finds to the same queue.
 * When no machine finishes and no more work can be handed out, the loop waits for network traffic.
 * A FileError is put to a callback, which chooses between retry and ignore; a SysError ends the
 * run, and a retry goes on with the folders still queued.
 */
#include "afs/sftp/sftp_traverser.h"

#include "afs/listed_name.h"
#include "afs/sftp/sftp_session_opener.h"
#include "afs/sftp/sftp_session_pool.h"
#include "kiv/extra_log.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <deque>
#include <list>
#include <optional>
#include <tuple>

namespace mrq
{
namespace
{
using TraverserCallback = AbstractFileSystem::TraverserCallback;
using HandleError = TraverserCallback::HandleError;

// A folder being read and the folders above it, by their canonical paths on the server (empty where
// the server would not tell): a followed link to one of them would repeat the tree below it for ever.
struct FolderChain
{
    std::string canonicalPath;
    // Shared, not copied: sibling folders point to the same parent, which lives as long as a
    // queued or running folder below it.
    std::shared_ptr<const FolderChain> parent;
};
using Ancestry = std::shared_ptr<const FolderChain>;

bool isInAncestry(const Ancestry& folder, const std::string& canonicalPath)
{
    // An empty path would match a folder whose path is unknown, so resolveLink asks only with a
    // non-empty one.
    for (const FolderChain* it = folder.get(); it; it = it->parent.get())
        if (it->canonicalPath == canonicalPath)
            return true;
    return false;
}

// A folder that is no link has the canonical path of its parent with its own name.
Ancestry makeChildChain(const Ancestry& parent, const PathString& name)
{
    // With parent "/" the name "a" gives "/a", with "/home" it gives "/home/a". Below an unknown
    // parent the path stays empty, since the name alone would be no canonical path. The parent
    // must not be null; openDir sees to that before the first entry is read.
    std::string path;
    if (!parent->canonicalPath.empty())
        path = parent->canonicalPath + (parent->canonicalPath.ends_with('/') ? "" : "/") + kiv::toStdString(name);
    return std::make_shared<const FolderChain>(FolderChain{std::move(path), parent});
}

struct WorkItem
{
    AfsPath folderPath;
    std::shared_ptr<TraverserCallback> callback;
    Ancestry chain; // null for a base folder until its canonical path is known
};

// libssh2's REALPATH of a path; false while it would block.
int realPath(const SshSession::Details& sd, const std::string& serverPath, std::string& canonicalPath)
{
    // A negative length is libssh2's error code, would-block included. It is returned as it is,
    // and canonicalPath stays untouched.
    char buffer[4096];
    const int length = ::libssh2_sftp_symlink_ex(sd.sftpChannel, serverPath.c_str(), static_cast<unsigned int>(serverPath.size()), buffer,
                                                 sizeof(buffer), LIBSSH2_SFTP_REALPATH);
    if (length >= 0)
        canonicalPath.assign(buffer, static_cast<size_t>(length));
    return length;
}
using WorkQueue = std::deque<WorkItem>;

std::wstring withPath(const wchar_t* message, const std::wstring& displayPath)
{
    // The message is translated before the path is put in, so a translation has to keep the %x.
    return kiv::replaceCopy(kiv::translate(message), std::wstring(L"%x"), kiv::quotePath(displayPath));
}

// A file's listing must carry its time and size, which the comparison needs; otherwise the error
// with the given message.
void requireFileAttributes(const LIBSSH2_SFTP_ATTRIBUTES& attr, const std::wstring& message)
{
    // The flags tell which fields the server sent. Without this test a missing time or size would
    // pass as the zero that the callers initialise the structure with.
    if (!(attr.flags & LIBSSH2_SFTP_ATTR_ACMODTIME))
        throw kiv::FileError(message, L"Modification time not supported.");
    if (!(attr.flags & LIBSSH2_SFTP_ATTR_SIZE))
        throw kiv::FileError(message, L"File size not supported.");
}

AfsPath childPath(const AfsPath& folder, const PathString& name)
{
    // Below an empty base path the child is the name alone, without a leading slash.
    return AfsPath(folder.value.empty() ? name : folder.value + "/" + name);
}

// Runs the operation; a FileError goes to the callback's reportFolderError: retry runs it again,
// ignore gives the error's text. Success gives an empty text.
template <class Operation>
std::wstring runWithFolderErrorReporting(Operation operation, TraverserCallback& callback)
{
    // The callback sees 0 at the first failure, 1 at the second and so on. Only FileError is
    // caught, so callers turn a SysError into one where a retry is to be offered.
    for (size_t retryNumber = 0;; ++retryNumber)
        try
        {
            operation();
            return {};
        }
        catch (const kiv::FileError& e)
        {
            if (callback.reportFolderError({e.toString(), std::chrono::steady_clock::now(), retryNumber}) == HandleError::ignore)
                return e.toString();
        }
}

// Reads one folder on one channel, with at most one command in flight. A step that would block
// returns false up to the caller, who calls traverse again after traffic. The session and the
// queue are only referenced and must outlive the machine.
class TraverserStateMachine
{
public:
    enum class State
    {
        openDir,
        readDir,
        closeDir,
        followLinks,
        finished,
    };

    TraverserStateMachine(WorkItem&& workItem, SshSessionExclusive& session, size_t channelNo, WorkQueue& workQueue) :
        workItem_(std::move(workItem)), session_(session), channelNo_(channelNo), workQueue_(workQueue)
    {
    }

    // Completes a command in flight (no callback is called for it) and gives an unfinished folder back.
    ~TraverserStateMachine()
    {
        // libssh2 needs an unfinished command repeated until it completes before the channel can
        // serve another. With cancel set, runCommand throws once the command has succeeded,
        // instead of letting the machine go on to the next one.
        if (commandStart_)
            try
            {
                while (!traverseWithException(true))
                    SshSession::waitForTraffic({&session_.getSession()}, session_.getTimeoutSec());
            }
            catch (const kiv::SysError&) {}
            catch (const kiv::FileError&) {}
        // Put at the front, the folder is the next to be taken when the queue is worked on again.
        // A folder that is done with has had workItem_ emptied by traverse and is not given back.
        if (workItem_)
            workQueue_.push_front(std::move(*workItem_));
    }
    TraverserStateMachine(const TraverserStateMachine&) = delete;
    TraverserStateMachine& operator=(const TraverserStateMachine&) = delete;

    SshSessionExclusive& getSession() { return session_; }
    size_t getChannelNo() const { return channelNo_; }

    // One step; folder errors go to the folder's callback. True when the folder is done with.
    bool traverse()
    {
        // After a retry answer the folder starts again at once, on the same channel. An exception
        // other than FileError passes through with workItem_ still set, so the destructor returns
        // the folder to the queue.
        for (;;)
            try
            {
                if (!traverseWithException(false))
                    return false;
                workItem_.reset();
                return true;
            }
            catch (const kiv::FileError& e)
            {
                if (workItem_->callback->reportFolderError({e.toString(), std::chrono::steady_clock::now(), folderRetryNumber_}) ==
                    HandleError::ignore)
                {
                    workItem_.reset();
                    return true;
                }
                ++folderRetryNumber_;
            }
    }

private:
    std::wstring displayPath(const AfsPath& afsPath) const
    {
        return getSftpDisplayPath(session_.getSession().getSessionId().serverKey, afsPath);
    }

    // One libssh2 command; false while it would block.
    bool runCommand(const char* functionName, const SshSession::Command& command, bool cancel)
    {
        // Set at the first try only and handed on unchanged at each repeat, so the time limit is
        // measured from the start of the command and not from the latest call.
        if (!commandStart_)
            commandStart_ = SshClock::now();
        try
        {
            if (!session_.getSession().tryNonBlocking(channelNo_, *commandStart_, functionName, command, session_.getTimeoutSec()))
                return false;
        }
        catch (const SysErrorSftpProtocol&)
        {
            // Without this the destructor would take the refused command for one still in flight.
            // After other exceptions resetAfterFailure does the clearing.
            commandStart_.reset(); // the command completed, with the server's refusal
            throw;
        }
        commandStart_.reset();
        if (cancel)
            throw kiv::FileError(std::wstring(L"Cancellation requested: ") + stateName());
        return true;
    }

    const wchar_t* stateName() const
    {
        switch (state_)
        {
            case State::openDir: return L"openDir";
            case State::readDir: return L"readDir";
            case State::closeDir: return L"closeDir";
            case State::followLinks: return L"followLinks";
            case State::finished: break;
        }
        return L"finished";
    }

    // libssh2 frees the handle once the server has answered, also with a refusal.
    int closeDirHandle()
    {
        const int rc = ::libssh2_sftp_closedir(dirHandle_);
        // On would-block the handle stays, because the same close has to be called again with it.
        // After a refusal it is gone, and a second close would use freed memory.
        if (rc >= 0 || rc == LIBSSH2_ERROR_SFTP_PROTOCOL)
            dirHandle_ = nullptr;
        return rc;
    }

    // Any exception returns the machine to the start of its folder, with no handle and no links.
    void resetAfterFailure() noexcept
    {
        commandStart_.reset();
        if (dirHandle_)
        {
            try
            {
                // Unlike the normal steps this close waits until it is done, with a start time of
                // its own. The machine must not go back to openDir while its old handle is still
                // being closed.
                const SshClock::time_point start = SshClock::now();
                while (!session_.getSession().tryNonBlocking(channelNo_, start, "libssh2_sftp_closedir",
                                                             [this](const SshSession::Details&) { return closeDirHandle(); },
                                                             session_.getTimeoutSec()))
                    SshSession::waitForTraffic({&session_.getSession()}, session_.getTimeoutSec());
            }
            catch (const kiv::SysError&) {}
            dirHandle_ = nullptr;
        }
        linksToFollow_.clear();
        linkAttr_.reset();
        // Only the count for the current link starts anew. folderRetryNumber_ is kept, so that the
        // callback sees it rise over repeated attempts at the same folder.
        itemRetryNumber_ = 0;
        state_ = State::openDir;
    }

    bool traverseWithException(bool cancel)
    {
        // Everything is caught, not only FileError, so that a SysError or a cancellation leaves no
        // open handle or half-followed link behind either.
        try
        {
            return traverseSteps(cancel);
        }
        catch (...)
        {
            resetAfterFailure();
            throw;
        }
    }

    // The states in their order, each going on from where the last step left off; false while a
    // command would block.
    bool traverseSteps(bool cancel)
    {
        // These are separate tests, not a choice of one, so a folder whose answers have already
        // arrived passes through several states in one call. A step that returns false leaves
        // state_ alone and is entered again from its top; what must survive until then has to be
        // in a member.
        if (state_ == State::openDir && !openDir(cancel))
            return false;
        if (state_ == State::readDir && !readDir(cancel))
            return false;
        if (state_ == State::closeDir && !closeDir(cancel))
            return false;
        if (state_ == State::followLinks && !followLinks(cancel))
            return false;
        return true;
    }

    AfsPath currentFolder() const { return workItem_ ? workItem_->folderPath : AfsPath(); }

    // A base folder learns its canonical path first, for the followed links below it.
    bool openDir(bool cancel)
    {
        const AfsPath folderPath = currentFolder();
        const std::string serverPath = kiv::toStdString(toServerPath(folderPath));
        // The chain stays in the work item over retries, so the path is asked for once. If the
        // server refuses, the chain gets an empty path, the folders below inherit that, and links
        // to any of them are not recognised as loops.
        if (!workItem_->chain)
        {
            std::string canonicalPath;
            try
            {
                if (!runCommand("libssh2_sftp_realpath", [&](const SshSession::Details& sd) { return realPath(sd, serverPath, canonicalPath); },
                                cancel))
                    return false;
            }
            catch (const SysErrorSftpProtocol&) {} // opening it tells what is wrong with it
            workItem_->chain = std::make_shared<const FolderChain>(FolderChain{canonicalPath, nullptr});
        }
        try
        {
            if (!runCommand("libssh2_sftp_opendir", [&](const SshSession::Details& sd)
            {
                dirHandle_ = ::libssh2_sftp_open_ex(sd.sftpChannel, serverPath.c_str(), static_cast<unsigned int>(serverPath.size()), 0, 0,
                                                    LIBSSH2_SFTP_OPENDIR);
                // A null handle means either would-block or failure; the session's last error
                // tells which, and gives runCommand the code it needs.
                return dirHandle_ ? 0 : ::libssh2_session_last_errno(sd.sshSession);
            }, cancel))
                return false;
        }
        catch (const SysErrorSftpProtocol& e)
        {
            throw kiv::FileError(withPath(L"Cannot open directory %x.", displayPath(folderPath)), e.toString());
        }
        state_ = State::readDir;
        return true;
    }

    bool readDir(bool cancel)
    {
        // Entries are taken until a read would block or the listing ends. The attributes are
        // cleared for each one, so flags of an earlier entry cannot stand in for missing ones.
        for (;;)
        {
            char buffer[1024];
            LIBSSH2_SFTP_ATTRIBUTES attr{};
            int bytes = 0;
            try
            {
                if (!runCommand("libssh2_sftp_readdir", [&](const SshSession::Details&)
                {
                    bytes = ::libssh2_sftp_readdir_ex(dirHandle_, buffer, sizeof(buffer), nullptr, 0, &attr);
                    return bytes;
                }, cancel))
                    return false;
            }
            catch (const SysErrorSftpProtocol& e)
            {
                throw kiv::FileError(withPath(L"Cannot read directory %x.", displayPath(currentFolder())), e.toString());
            }
            // Zero bytes mark the end of the listing, not an empty name.
            if (bytes == 0)
            {
                state_ = State::closeDir;
                return true;
            }
            const PathString itemName(std::string_view(buffer, static_cast<size_t>(bytes)));
            // The server may list the folder itself and its parent. Queued as subfolders they
            // would be read over and over.
            if (itemName != "." && itemName != "..")
                reportEntry(itemName, attr);
        }
    }

    // A link is only noted here: it is followed once the folder's handle is closed.
    void reportEntry(const PathString& itemName, const LIBSSH2_SFTP_ATTRIBUTES& attr)
    {
        const AfsPath folderPath = currentFolder();
        TraverserCallback& callback = *workItem_->callback;
        // An entry whose name is not accepted is skipped, and the listing goes on.
        if (!acceptListedName(callback, itemName, displayPath(folderPath)))
            return;
        const AfsPath itemPath = childPath(folderPath, itemName);

        // The file type is in the permission bits. Without them a link, a folder and a file cannot
        // be told apart, so the whole folder fails.
        if (!(attr.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS))
            throw kiv::FileError(withPath(L"Cannot read file attributes of %x.", displayPath(itemPath)), L"File attributes not available.");
        // A listing describes the link itself, not its target, so this time is the link's own. A
        // size is not asked for.
        if (LIBSSH2_SFTP_S_ISLNK(attr.permissions))
        {
            if (!(attr.flags & LIBSSH2_SFTP_ATTR_ACMODTIME))
                throw kiv::FileError(withPath(L"Cannot read file attributes of %x.", displayPath(itemPath)), L"Modification time not supported.");
            if (callback.onSymlink({itemName, static_cast<int64_t>(attr.mtime)}) == TraverserCallback::HandleLink::follow)
                linksToFollow_.push_back(itemPath);
        }
        else if (LIBSSH2_SFTP_S_ISDIR(attr.permissions))
        {
            // A null result means that the callback does not want the folder read. Others go to
            // the back of the queue, behind the folders already waiting.
            if (std::shared_ptr<TraverserCallback> sub = callback.onFolder({itemName, false}))
                workQueue_.push_back({itemPath, std::move(sub), makeChildChain(workItem_->chain, itemName)});
        }
        else
        {
            // Whatever is neither link nor folder counts as a file, including devices and pipes.
            requireFileAttributes(attr, withPath(L"Cannot read file attributes of %x.", displayPath(itemPath)));
            callback.onFile({itemName, attr.filesize, static_cast<int64_t>(attr.mtime), 0, false});
        }
    }

    // A failed close loses nothing already read: it is recorded, and the machine goes on.
    bool closeDir(bool cancel)
    {
        try
        {
            if (!runCommand("libssh2_sftp_closedir", [this](const SshSession::Details&) { return closeDirHandle(); }, cancel))
                return false;
        }
        catch (const SysErrorSftpProtocol& e)
        {
            // Only a refusal by the server ends here. A cancellation or a SysError leaves the
            // function and resets the machine.
            kiv::logExtraError(withPath(L"Cannot read directory %x.", displayPath(currentFolder())) + L"\n\n" + e.toString());
        }
        dirHandle_ = nullptr;
        state_ = State::followLinks;
        return true;
    }

    // From the last link noted to the first; a link that cannot be resolved is an item error of its own.
    bool followLinks(bool cancel)
    {
        // A link stays in the vector until it is reported or ignored, so a call that would block,
        // or a retry, comes back to the same one.
        while (!linksToFollow_.empty())
        {
            const AfsPath linkPath = linksToFollow_.back();
            LIBSSH2_SFTP_ATTRIBUTES attr{};
            std::string canonicalPath;
            try
            {
                if (!resolveLink(linkPath, attr, canonicalPath, cancel))
                    return false;
            }
            catch (const kiv::FileError& e)
            {
                // A retry has to ask for the target's attributes again instead of using those
                // saved before the failure.
                linkAttr_.reset();
                if (workItem_->callback->reportItemError({e.toString(), std::chrono::steady_clock::now(), itemRetryNumber_},
                                                         getAfsItemName(linkPath)) == HandleError::ignore)
                {
                    linksToFollow_.pop_back();
                    itemRetryNumber_ = 0;
                }
                else
                    ++itemRetryNumber_;
                continue;
            }
            // Left set, it would give the next link this target's attributes.
            linkAttr_.reset();
            reportLinkTarget(linkPath, attr, canonicalPath);
            linksToFollow_.pop_back();
            itemRetryNumber_ = 0;
        }
        state_ = State::finished;
        return true;
    }

    // The target's attributes, and for a folder its canonical path, which must not lie above it.
    bool resolveLink(const AfsPath& linkPath, LIBSSH2_SFTP_ATTRIBUTES& attr, std::string& canonicalPath, bool cancel)
    {
        const std::string linkServerPath = kiv::toStdString(toServerPath(linkPath));
        try
        {
            // A link to a folder takes two commands, and the function is entered afresh after each
            // would-block. For example, the first call sends the stat, the second receives it and
            // sends the realpath, and the third finds linkAttr_ set and only repeats the realpath.
            if (!linkAttr_)
            {
                if (!runCommand("libssh2_sftp_stat", [&](const SshSession::Details& sd)
                {
                    return ::libssh2_sftp_stat_ex(sd.sftpChannel, linkServerPath.c_str(), static_cast<unsigned int>(linkServerPath.size()),
                                                  LIBSSH2_SFTP_STAT, &attr);
                }, cancel))
                    return false;
                linkAttr_ = attr;
            }
            attr = *linkAttr_;
            // Only a folder can lead back into the tree, so other targets cost no second command.
            if ((attr.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS) && LIBSSH2_SFTP_S_ISDIR(attr.permissions) &&
                !runCommand("libssh2_sftp_realpath", [&](const SshSession::Details& sd) { return realPath(sd, linkServerPath, canonicalPath); },
                            cancel))
                return false;
        }
        catch (const SysErrorSftpProtocol& e)
        {
            throw kiv::FileError(withPath(L"Cannot resolve symbolic link %x.", displayPath(linkPath)), e.toString());
        }
        if (!(attr.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS))
            throw kiv::FileError(withPath(L"Cannot resolve symbolic link %x.", displayPath(linkPath)), L"File attributes not available.");
        // The chain starts with the folder the link stands in. In "/data/a" a link to "/data" is
        // found at the second step and rejected; a link to "/data/b" passes. An unknown path
        // cannot be checked and passes too.
        if (LIBSSH2_SFTP_S_ISDIR(attr.permissions) && !canonicalPath.empty() && isInAncestry(workItem_->chain, canonicalPath))
            throw kiv::FileError(withPath(L"Cannot read directory %x.", displayPath(linkPath)), L"Endless recursion.");
        return true;
    }

    // What the target lacks here is no item error: it fails the folder the link stands in.
    void reportLinkTarget(const AfsPath& linkPath, const LIBSSH2_SFTP_ATTRIBUTES& attr, const std::string& canonicalPath)
    {
        const PathString linkName = getAfsItemName(linkPath);
        TraverserCallback& callback = *workItem_->callback;
        if (LIBSSH2_SFTP_S_ISDIR(attr.permissions))
        {
            // The folder is read through the link's path, but its chain gets the target's
            // canonical path. With a link "/data/l" to "/srv/x", the subfolder "s" is read as
            // "/data/l/s" and has the canonical path "/srv/x/s".
            if (std::shared_ptr<TraverserCallback> sub = callback.onFolder({linkName, true}))
                workQueue_.push_back({linkPath, std::move(sub), std::make_shared<const FolderChain>(FolderChain{canonicalPath, workItem_->chain})});
        }
        else
        {
            requireFileAttributes(attr, withPath(L"Cannot resolve symbolic link %x.", displayPath(linkPath)));
            callback.onFile({linkName, attr.filesize, static_cast<int64_t>(attr.mtime), 0, true});
        }
    }

    State state_ = State::openDir;
    LIBSSH2_SFTP_HANDLE* dirHandle_ = nullptr;
    std::vector<AfsPath> linksToFollow_;
    std::optional<LIBSSH2_SFTP_ATTRIBUTES> linkAttr_; // the link being followed, once its target's attributes are known
    size_t folderRetryNumber_ = 0;
    size_t itemRetryNumber_ = 0;
    // Set exactly while a command waits for its answer; the destructor decides by it whether
    // something has to be completed.
    std::optional<SshClock::time_point> commandStart_;
    std::optional<WorkItem> workItem_;
    SshSessionExclusive& session_;
    const size_t channelNo_;
    WorkQueue& workQueue_;
};

// Reads one base folder with everything below it. At most connectionLimit_ sessions are used,
// opened only when folders wait and no channel is idle.
class SftpTraverser
{
public:
    SftpTraverser(const SftpLogin& login, const AfsPath& baseFolder, const std::shared_ptr<TraverserCallback>& callback, size_t parallelOps) :
        login_(login),
        connectionLimit_(std::max<size_t>(1, parallelOps)),
        channelsPerConnection_(static_cast<size_t>(std::max(1, login.channelsPerConnection))),
        baseFolder_(baseFolder),
        baseCallback_(*callback)
    {
        workQueue_.push_back({baseFolder, callback, nullptr});
    }

    void execute()
    {
        // The sessions and machines of a failed run are gone before the callback is asked, and the
        // unfinished folders are back in workQueue_. A retry therefore goes on from there instead
        // of starting at the base folder.
        runWithFolderErrorReporting([&]
        {
            try
            {
                run();
            }
            catch (const kiv::SysError& e)
            {
                throw kiv::FileError(withPath(L"Cannot read directory %x.", baseDisplayPath()), e.toString());
            }
        }, baseCallback_);
    }

private:
    std::wstring baseDisplayPath() const { return getSftpDisplayPath(getServerKey(login_), baseFolder_); }

    struct RunState
    {
        // destroyed in reverse: machines first (commands completed), then the channels, then the sessions;
        // openings still under way are not waited for: their sessions go to the pool
        std::optional<SftpSessionOpener> opener; // from the second session on
        // Held by pointer because idleChannels and the machines keep the sessions' addresses,
        // which must not change when the vector grows.
        std::vector<std::unique_ptr<SshSessionExclusive>> sessions;
        std::vector<std::pair<SshSessionExclusive*, size_t>> idleChannels;
        std::list<std::unique_ptr<TraverserStateMachine>> machines;
        // Once false it stays so for the rest of the run; a retry begins with a new RunState.
        bool growthAllowed = true;
    };

    static size_t pendingOpenings(const RunState& rs) { return rs.opener ? rs.opener->getPendingCount() : 0; }

    static void adoptSession(RunState& rs, std::unique_ptr<SshSessionExclusive>&& session)
    {
        rs.sessions.push_back(std::move(session));
        SshSessionExclusive* s = rs.sessions.back().get();
        // A session can bring more than one channel, and each of them can serve a machine.
        for (size_t i = 0; i < s->getSftpChannelCount(); ++i)
            rs.idleChannels.emplace_back(s, i);
    }

    // The first session at once, since nothing can go on without it; the others in the background while
    // the scan goes on with those it has.
    void addExclusiveSession(RunState& rs)
    {
        // Openings under way count as well: with a limit of 3, one session and two openings allow
        // no further one.
        if (rs.sessions.size() + pendingOpenings(rs) >= connectionLimit_)
            return;
        try
        {
            if (rs.sessions.empty())
                adoptSession(rs, getExclusiveSftpSession(login_));
            else
            {
                if (!rs.opener)
                    rs.opener.emplace(login_);
                rs.opener->start();
            }
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(withPath(L"Cannot read directory %x.", baseDisplayPath()), e.toString());
        }
    }

    void takeOpenedSessions(RunState& rs)
    {
        if (!rs.opener)
            return;
        try
        {
            for (std::unique_ptr<SshSessionExclusive>& session : rs.opener->takeOpened())
                adoptSession(rs, std::move(session));
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(withPath(L"Cannot read directory %x.", baseDisplayPath()), e.toString());
        }
    }

    void run()
    {
        RunState rs;
        for (;;)
        {
            // An empty queue alone is not the end, since a running machine may still add
            // subfolders.
            if (rs.machines.empty() && workQueue_.empty())
                return;

            const auto growthMark = [&] { return std::tuple(rs.sessions.size(), rs.idleChannels.size(), pendingOpenings(rs)); };
            // Taken before opened sessions are adopted, so that new sessions, channels and
            // openings all count as growth in this pass.
            const auto growthBefore = growthMark();
            if (!runWithFolderErrorReporting([&] { takeOpenedSessions(rs); }, baseCallback_).empty())
            {
                // Machines still running are destroyed on return and may put their folders back,
                // but nothing reads the queue after that.
                workQueue_.clear(); // ignored: the rest of this base folder is not read
                return;
            }
            if (!workQueue_.empty() && rs.idleChannels.empty() && rs.growthAllowed)
            {
                if (!runWithFolderErrorReporting([&] { addExclusiveSession(rs); }, baseCallback_).empty())
                {
                    workQueue_.clear();
                    return;
                }
                // While a further session is being opened, each session with room gets one more
                // channel. A SysError from this leaves run and is reported by execute.
                if (rs.idleChannels.empty())
                {
                    std::vector<SshSessionExclusive*> candidates;
                    std::vector<size_t> counts;
                    for (auto& s : rs.sessions)
                        if (s->getSftpChannelCount() < channelsPerConnection_)
                        {
                            candidates.push_back(s.get());
                            counts.push_back(s->getSftpChannelCount());
                        }
                    if (!candidates.empty())
                    {
                        addSftpChannelToSessions(candidates);
                        for (size_t i = 0; i < candidates.size(); ++i)
                        {
                            // The new channel's number is the old count: a session with channels 0
                            // and 1 gets number 2. The check guards that sum, since a wrong number
                            // would address a channel that is missing or in use.
                            if (candidates[i]->getSftpChannelCount() != counts[i] + 1)
                                throw std::logic_error("Contract violation! " + std::string(__FILE__) + ":" + std::to_string(__LINE__));
                            rs.idleChannels.emplace_back(candidates[i], counts[i]);
                        }
                    }
                    // Openings under way are not yet sessions, so growth remains possible until
                    // they are adopted and their channels filled up. The candidates are those that
                    // had room before this pass added to them.
                    if (rs.sessions.size() >= connectionLimit_ && candidates.empty())
                        rs.growthAllowed = false;
                }
            }
            const bool grew = growthMark() != growthBefore;

            while (!workQueue_.empty() && !rs.idleChannels.empty())
            {
                const auto [session, channelNo] = rs.idleChannels.back();
                rs.idleChannels.pop_back();
                WorkItem item = std::move(workQueue_.front());
                workQueue_.pop_front();
                rs.machines.push_back(std::make_unique<TraverserStateMachine>(std::move(item), *session, channelNo, workQueue_));
            }

            bool anyFinished = false;
            for (auto it = rs.machines.begin(); it != rs.machines.end();)
                if ((*it)->traverse())
                {
                    // The session and channel number are read before erase destroys the machine
                    // that holds them.
                    rs.idleChannels.emplace_back(&(*it)->getSession(), (*it)->getChannelNo());
                    it = rs.machines.erase(it);
                    anyFinished = true;
                }
                else
                    ++it;

            // Openings under way are waited for together with the traffic.
            if (!anyFinished && (workQueue_.empty() || (rs.idleChannels.empty() && !grew)))
            {
                std::vector<SshSession*> waiting;
                int timeoutSec = 0;
                for (auto& m : rs.machines)
                {
                    SshSession* s = &m->getSession().getSession();
                    // Several machines may share a session, which is waited for once, with the
                    // longest time limit among them.
                    if (std::find(waiting.begin(), waiting.end(), s) == waiting.end())
                        waiting.push_back(s);
                    timeoutSec = std::max(timeoutSec, m->getSession().getTimeoutSec());
                }
                SshSession::waitForTraffic(waiting, timeoutSec, pendingOpenings(rs) > 0 ? rs.opener->getWakeUpHandle() : -1);
            }
        }
    }

    const SftpLogin login_;
    const size_t connectionLimit_;
    const size_t channelsPerConnection_;
    const AfsPath baseFolder_;
    // The caller's workload keeps the callback alive; the queue drops its own share once the base
    // folder is read.
    TraverserCallback& baseCallback_;
    // A member and not part of RunState, so that it outlives a failed run and can take back the
    // machines' folders.
    WorkQueue workQueue_;
};
}

void traverseSftpFolders(const SftpLogin& login, const AbstractFileSystem::TraverserWorkload& workload, size_t parallelOps)
{
    // Base folders are read one after the other, each with its own queue and limits. An ignored
    // error in one does not keep the next from being read.
    for (const auto& [folderPath, callback] : workload)
        SftpTraverser(login, folderPath, callback, parallelOps).execute();
}
}
