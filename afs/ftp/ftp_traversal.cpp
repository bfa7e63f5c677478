// Listing FTP folders and walking trees: each folder listing and link look-up is a task on the "FTP
// Traverser" workers, each on a session of its own, while the callbacks run on the calling thread.
#include "afs/ftp/ftp_device.h"
#include "afs/ftp/ftp_session_pool.h"
#include "afs/listed_name.h"
#include "afs/traverser_scheduler.h"
#include "kiv/file_access.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <ctime>

namespace mrq
{
namespace
{
using ItemType = AbstractFileSystem::ItemType;
using TraverserCallback = AbstractFileSystem::TraverserCallback;

// The text is translated before the path goes in, so the look-up sees the constant text with its
// %x and a path is never part of the key.
std::wstring formatFtpMessage(const wchar_t* text, const FtpLogin& login, const AfsPath& afsPath)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(getFtpDisplayPath(login, afsPath)));
}

// Receives one listing. The flag lets readFtpFolder tell an abort for size from other transfer
// errors, since libcurl reports only a failed write.
struct ListingSink
{
    std::string bytes;
    bool tooLarge = false;
};

// The limit is checked before the block is appended, so the collected bytes never exceed
// FTP_LISTING_SIZE_MAX; a listing of exactly that size still passes. Returning a count other than
// the one received makes libcurl end the transfer with an error.
size_t appendListingBytes(const char* data, size_t size, size_t count, void* userData)
{
    auto& sink = *static_cast<ListingSink*>(userData);
    if (sink.bytes.size() + size * count > FTP_LISTING_SIZE_MAX)
    {
        sink.tooLarge = true;
        return 0; // aborts the transfer
    }
    sink.bytes.append(data, size * count);
    return size * count;
}

// Paths that a server would read as a wildcard pattern are listed from inside the folder.
bool needsCwd(std::string_view path)
{
    if (path.find_first_of("*?") != std::string_view::npos)
        return true;
    // Only a bracket pair counts as a pattern: "a[1]" gives true, while "a[1" and "a]b[" give
    // false, because the closing bracket is searched for after the first opening one.
    const size_t open = path.find('[');
    return open != std::string_view::npos && path.find(']', open + 1) != std::string_view::npos;
}
}

void ensureFtpBinaryMode(FtpSession& session)
{
    const std::optional<curl_socket_t> socket = session.getActiveSocket();
    if (socket && socket == session.binaryModeSocket())
        return;
    session.runSingleFtpCommand("TYPE I", false /*requestUtf8*/);
    // Asked again after the command, which may itself have opened the connection; the socket read
    // before it could be missing or out of date.
    const std::optional<curl_socket_t> now = session.getActiveSocket();
    if (!now)
        throw kiv::SysError(L"Curl failed to cache FTP session.");
    session.binaryModeSocket() = now;
}

// Throws kiv::SysError and leaves it to the caller to add the folder's path. The listing is parsed
// inside the access because the decoder uses the borrowed session.
std::vector<FtpItem> readFtpFolder(const FtpLogin& login, const AfsPath& folderPath)
{
    std::vector<FtpItem> items;
    accessFtpSession(login, [&](FtpSession& session)
    {
        ListingSink sink;
        std::vector<kiv::CurlOption> options{{CURLOPT_WRITEDATA, static_cast<const void*>(&sink)},
                                             {CURLOPT_WRITEFUNCTION, appendListingBytes}};
        const bool mlsd = session.getFeatureSupport(&FtpSession::Features::mlsd);
        // Without MLSD the folder is always entered first. With it, the path goes along with the
        // command, which saves the change of folder, unless needsCwd finds a pattern in the path.
        curl_ftpmethod method = CURLFTPMETHOD_SINGLECWD;
        if (mlsd)
        {
            options.emplace_back(CURLOPT_CUSTOMREQUEST, "MLSD");
            if (!needsCwd(folderPath.value.view()))
                method = CURLFTPMETHOD_NOCWD;
        }
        // libcurl lists in ASCII mode ("TYPE A"): SIZE needs "TYPE I" again on this connection.
        session.binaryModeSocket().reset();
        try
        {
            session.perform(folderPath, true /*isDirectory*/, method, options, true /*requestUtf8*/);
        }
        catch (const kiv::SysError&)
        {
            if (sink.tooLarge)
                throw kiv::SysError(kiv::translate(L"Listing too large."));
            throw;
        }

        const FtpNameDecoder decode = [&](std::string_view bytes) { return session.decodeServerText(bytes); };
        // MLSD has a format of its own. Otherwise the first byte decides: a digit, as in a line
        // starting with a date like "01-31-24", selects the DOS parser, and everything else, an
        // empty listing included, goes to the Unix parser.
        if (mlsd)
        {
            for (const std::string_view line : splitLines(sink.bytes))
            {
                FtpItem item = parseMlstLine(line, decode);
                // The entries for the folder itself and its parent are dropped; a traversal that
                // descended into them would never end.
                if (item.itemName != "." && item.itemName != "..")
                    items.push_back(std::move(item));
            }
        }
        else if (!sink.bytes.empty() && kiv::isDigit(sink.bytes.front()))
            items = parseDosListing(sink.bytes, std::time(nullptr), decode);
        else
            items = parseUnixListing(sink.bytes, std::time(nullptr), decode);
    });
    return items;
}

// Uses SIZE to tell what a link leads to: a 550 refusal is taken as a folder, a 213 reply as a
// file whose time is then asked with MDTM. The item carries the link's own name, not the target's.
FtpItem getFtpSymlinkInfo(const FtpLogin& login, const AfsPath& linkPath)
{
    FtpItem item;
    item.itemName = getAfsItemName(linkPath);
    try
    {
        accessFtpSession(login, [&](FtpSession& session)
        {
            ensureFtpBinaryMode(session);
            const std::string pathBytes = session.getServerPathBytes(linkPath);
            // The asterisk lets the command be refused without failing the request, so that a 550
            // reply arrives here as text to be examined.
            const std::string sizeReply = session.runSingleFtpCommand("*SIZE " + pathBytes, true /*requestUtf8*/);
            for (const std::string_view line : splitLines(sizeReply))
            {
                if (line.starts_with("550 "))
                {
                    item.type = ItemType::folder;
                    return;
                }
                if (line.starts_with("213 "))
                {
                    // A 213 line that does not end in a digit holds no usable size and ends in the
                    // error below the loop.
                    if (!kiv::isDigit(line.back()))
                        break;
                    // Takes the digits at the end of the line: for "213 1234" the index moves from
                    // 8 down to 4 and "1234" is converted. The space after the code stops the
                    // walk, so the code never becomes part of the size.
                    size_t digitsStart = line.size();
                    while (digitsStart > 0 && kiv::isDigit(line[digitsStart - 1]))
                        --digitsStart;
                    item.fileSize = kiv::stringTo<uint64_t>(line.substr(digitsStart));
                    item.modTime = parseMdtmResponse(session.runSingleFtpCommand("MDTM " + pathBytes, true /*requestUtf8*/));
                    return;
                }
            }
            throw kiv::SysError(L"Unexpected FTP response. (" + kiv::utfConvert<std::wstring>(sizeReply) + L")");
        });
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatFtpMessage(L"Cannot resolve symbolic link %x.", login, linkPath), e.toString());
    }
    return item;
}

namespace
{
// Task run on a worker: lists one folder. It holds its own copies of login and path, and its
// result goes to the first onResult.
struct GetDirDetails
{
    FtpLogin login;
    AfsPath folderPath;

    std::vector<FtpItem> operator()(const TravContext&) const
    {
        try
        {
            std::vector<FtpItem> items = readFtpFolder(login, folderPath);
            // The uploads of the pass into a folder its scan listed need not ask whether it exists.
            if (const std::shared_ptr<FtpFolderMemo> memo = findFtpFolderMemo(login))
                memo->noteFolderExists(folderPath);
            return items;
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatFtpMessage(L"Cannot read directory %x.", login, folderPath), e.toString());
        }
    }
};

// Task run on a worker: resolves one followed link. getFtpSymlinkInfo already throws a
// kiv::FileError naming the link, so nothing is wrapped here.
struct GetLinkTargetDetails
{
    FtpLogin login;
    AfsPath linkPath;

    FtpItem operator()(const TravContext&) const { return getFtpSymlinkInfo(login, linkPath); }
};

using FtpScheduler = TaskScheduler<TravContext, GetDirDetails, GetLinkTargetDetails>;

// Turns task results into callbacks and schedules the tasks that follow from them; the tree is
// walked by this exchange, not by recursion.
struct FtpResultHandlers
{
    void onResult(FtpScheduler& scheduler, GetDirDetails&& task, TravContext&& context, std::vector<FtpItem>&& items)
    {
        TraverserCallback& callback = *context.callback;
        // Built at the first name that fails the check and reused for the rest of the folder, so
        // ordinary folders don't pay for it.
        std::optional<std::wstring> folderDisplayPath;
        for (FtpItem& item : items)
        {
            if (!isValidListedName(item.itemName.view()))
            {
                if (!folderDisplayPath)
                    folderDisplayPath = getFtpDisplayPath(task.login, task.folderPath);
                if (!acceptListedName(callback, item.itemName, *folderDisplayPath))
                    continue;
            }
            const AfsPath itemPath = appendAfsPath(task.folderPath, item.itemName);
            switch (item.type)
            {
                case ItemType::file:
                    callback.onFile({item.itemName, item.fileSize, item.modTime, item.filePrint, false});
                    break;
                case ItemType::folder:
                    // A null callback means the folder is not entered; otherwise its contents are
                    // reported to the returned callback.
                    if (std::shared_ptr<TraverserCallback> sub = callback.onFolder({item.itemName, false}))
                        scheduler.run(GetDirDetails{task.login, itemPath}, TravContext{{}, 0, std::move(sub)}, false);
                    break;
                case ItemType::symlink:
                    // A link to be followed is reported again once resolved, so its task keeps the
                    // callback of the folder containing it. Otherwise nothing more happens for the
                    // link.
                    if (callback.onSymlink({item.itemName, item.modTime}) == TraverserCallback::HandleLink::follow)
                        scheduler.run(GetLinkTargetDetails{task.login, itemPath}, TravContext{item.itemName, 0, context.callback}, false);
                    break;
            }
        }
    }

    void onResult(FtpScheduler& scheduler, GetLinkTargetDetails&& task, TravContext&& context, FtpItem&& target)
    {
        TraverserCallback& callback = *context.callback;
        const PathString linkName = getAfsItemName(task.linkPath);
        if (target.type == ItemType::folder)
        {
            // The folder is listed under the link's path, so the items below it get paths through
            // the link rather than through its target.
            if (std::shared_ptr<TraverserCallback> sub = callback.onFolder({linkName, true /*isFollowedSymlink*/}))
                scheduler.run(GetDirDetails{task.login, task.linkPath}, TravContext{{}, 0, std::move(sub)}, false);
        }
        else
            callback.onFile({linkName, target.fileSize, target.modTime, target.filePrint, true /*isFollowedSymlink*/});
    }
};
}

void FtpFileSystem::traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const
{
    // A scan starts a pass: what the last pass learnt of the folders is no longer known to hold.
    if (const std::shared_ptr<FtpFolderMemo> memo = findFtpFolderMemo(login_))
        memo->clear();
    // All entries of the workload start in one scheduler, so they share parallelOps instead of
    // each having that many.
    std::vector<std::pair<FtpScheduler::AnyTask, TravContext>> initialTasks;
    for (const auto& [folderPath, callback] : workload)
        initialTasks.emplace_back(GetDirDetails{login_, folderPath}, TravContext{{}, 0, callback});
    FtpResultHandlers handlers;
    FtpScheduler(std::move(initialTasks), parallelOps, "FTP Traverser", handlers);
}
}
