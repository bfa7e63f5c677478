/*
 * Carries out the file operations of one SFTP login. An operation typically turns its AfsPath into
 * a server path, runs a libssh2 command through runOnSharedSession and turns a kiv::SysError into
 * a kiv::FileError that names the path; streams and folder listings are handed on to their own
 * functions. authenticateAccess puts the login, and a password the user types, into the session
 * cache, so it comes before commands that need that password. A move has two halves:
 * startMoveAndRenameForSameAfsType sends the rename, or hangs it on the end of an upload, and the
 * step it returns takes the answer.
 */
#include "afs/sftp/sftp_device.h"

#include "afs/device_factory.h"
#include "afs/path_aliases.h"
#include "afs/sftp/sftp_answer_later.h"
#include "afs/sftp/sftp_phrase.h"
#include "afs/sftp/sftp_session_pool.h"
#include "afs/sftp/sftp_streams.h"
#include "afs/sftp/sftp_upload_end.h"
#include "afs/sftp/sftp_traverser.h"
#include "afs/server_phrase_parts.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <libssh2.h>
#include <libssh2_sftp.h>

namespace mrq
{
namespace
{
// The message is translated while it still holds "%x", and the path goes in afterwards: with the
// path already in it, the text would match no translation. A message passed here therefore needs a
// literal "%x".
std::wstring withPath(const wchar_t* message, const std::wstring& displayPath)
{
    return kiv::replaceCopy(kiv::translate(message), std::wstring(L"%x"), kiv::quotePath(displayPath));
}

std::string serverPathOf(const AfsPath& afsPath) { return kiv::toStdString(toServerPath(afsPath)); }

// libssh2 takes path lengths as unsigned int, without the closing NUL.
unsigned int lengthOf(const std::string& text) { return static_cast<unsigned int>(text.size()); }

// The answers still waiting on the session come first: the command may share libssh2's state with
// one of their requests (a stat with the time of an upload's end).
void runOnSharedSession(const SftpLogin& login, const char* functionName, const SshSession::Command& command)
{
    // The local shared_ptr keeps the session alive through both calls.
    const std::shared_ptr<SshSessionShared> session = getSharedSftpSession(login);
    session->takeWaitingAnswers();
    session->executeBlocking(functionName, command);
}

// The rename that names a file, sent at once or, after an upload's end left under way, once that end
// is known good; its answer is taken later either way.
struct RenameLater
{
    SftpRequest request;
    std::shared_ptr<SftpAnswersLater> answers; // once sent
    // Kept rather than thrown, because send may run while the answers of an upload's end are being
    // taken; await throws it to the one who waits for the rename.
    std::optional<std::wstring> sendFailure;

    void send(SshSessionShared& session)
    {
        try
        {
            answers = sendAnsweredLater(session, {request});
        }
        catch (const kiv::SysError& e)
        {
            sendFailure = e.toString();
        }
    }

    // Throws the refusal (SysErrorSftpProtocol) or the failure (SysError).
    void await(SshSessionShared& session) const
    {
        // Comes first because answers is null after a failed send. For the same reason send must
        // have run before await is called.
        if (sendFailure)
            throw kiv::SysError(*sendFailure);
        awaitAnswers(session, *answers);
        // send passes on a copy of the member request, so the server's refusal is found in
        // answers->requests, which holds exactly that one request.
        if (const std::optional<SysErrorSftpProtocol>& refusal = answers->requests.front().refusal)
            throw *refusal;
    }
};

LIBSSH2_SFTP_ATTRIBUTES statOnServer(const SftpLogin& login, const std::string& serverPath, bool followLink)
{
    // Zeroed so that flags says "nothing given" until the server's answer fills it. Callers must
    // test the flag of a field before they use the field, since a server may leave fields out.
    LIBSSH2_SFTP_ATTRIBUTES attr{};
    runOnSharedSession(login, followLink ? "libssh2_sftp_stat" : "libssh2_sftp_lstat", [&](const SshSession::Details& sd)
    {
        return ::libssh2_sftp_stat_ex(sd.sftpChannel, serverPath.c_str(), lengthOf(serverPath),
                                      followLink ? LIBSSH2_SFTP_STAT : LIBSSH2_SFTP_LSTAT, &attr);
    });
    return attr;
}

LIBSSH2_SFTP_ATTRIBUTES lstatOnServer(const SftpLogin& login, const std::string& serverPath) { return statOnServer(login, serverPath, false); }

// True is certain, false is not: a lost connection or a denied access gives false as well. It asks
// with lstat, so a link whose target is missing counts as existing. Use it to explain a refusal,
// not to prove that a name is free.
bool existsOnServer(const SftpLogin& login, const AfsPath& afsPath)
{
    try
    {
        lstatOnServer(login, serverPathOf(afsPath));
        return true;
    }
    catch (const kiv::SysError&)
    {
        return false;
    }
}

// Shared by readlink and realpath, which differ only in linkType. The command returns the number
// of bytes written, which is kept in length to cut the buffer: for a target of 12 bytes it shrinks
// from 10,000 to 12. The result is the server's bytes, not converted.
std::string readBufferedText(const SftpLogin& login, const char* functionName, const std::string& serverPath, int linkType)
{
    std::string buffer(10'000, '\0');
    int length = 0;
    runOnSharedSession(login, functionName, [&](const SshSession::Details& sd)
    {
        length = ::libssh2_sftp_symlink_ex(sd.sftpChannel, serverPath.c_str(), lengthOf(serverPath), buffer.data(),
                                           static_cast<unsigned int>(buffer.size()), linkType);
        return length;
    });
    // A negative length would turn into a huge size_t here and be rejected as well, so the resize
    // below can only shrink the buffer.
    if (static_cast<size_t>(length) > buffer.size())
        throw kiv::SysError(L"Assertion failed: \"makeUnsigned(rc) <= buf.size()\"");
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}
}

std::wstring SftpFileSystem::getDisplayPath(const AfsPath& afsPath) const { return getSftpDisplayPath(getServerKey(login_), afsPath); }

PathString SftpFileSystem::getPathPhrase(const AfsPath& afsPath) const { return formatSftpPathPhrase(login_, afsPath); }

// The phrase of a key file login contains a local path, and that path can have several spellings.
// A key file with three aliases gives three phrases for the same server folder; other logins have
// just one.
std::vector<PathString> SftpFileSystem::getPathPhraseAliases(const AfsPath& afsPath) const
{
    if (login_.authType != SftpAuthType::keyFile)
        return {getPathPhrase(afsPath)};
    std::vector<PathString> phrases;
    for (const PathString& keyAlias : getFolderPathAliases(login_.keyFilePath))
    {
        SftpLogin alias = login_;
        alias.keyFilePath = keyAlias;
        phrases.push_back(formatSftpPathPhrase(alias, afsPath));
    }
    return phrases;
}

// Connects once without asking, then asks for a password until the login succeeds or something
// other than a refused password is thrown. The server's refusal is handed to the next prompt as
// lastError.
void SftpFileSystem::authenticateAccess(const RequestPasswordFun& requestPassword) const
{
    const std::wstring rootDisplay = getDisplayPath(AfsPath());
    try
    {
        const std::shared_ptr<SftpSessionManager> mgr = getSftpSessionManager();
        if (!mgr)
            throw kiv::SysError(kiv::formatSystemErrorText("getSessionPassword", L"", L"Function call not allowed during init/shutdown."));
        SftpSessionManager::SshSessionCache& cache = mgr->getSessionCache(getServerKey(login_));
        {
            // Locked only while the cache is changed, here and after the prompt: neither
            // connecting nor waiting for the user happens under the lock.
            std::lock_guard lock(cache.lock);
            cache.setActiveLogin(login_);
        }
        // Returns without connecting, as there is nothing to ask for. A wrong password in the
        // login, or an agent without a fitting key, therefore shows up only when a later operation
        // needs a session.
        if (login_.authType == SftpAuthType::agent || login_.password)
            return;
        try
        {
            mgr->getSharedSession(login_);
            return;
        }
        catch (const SysErrorPassword& e)
        {
            // Without a prompt function the refusal becomes final; the added line tells the user
            // why no question came.
            if (!requestPassword)
                throw kiv::SysError(e.toString() + L"\n" + kiv::translate(L"Password prompt not permitted by current settings."));
        }
        std::wstring lastError;
        // There is no limit on the attempts; a prompt that wants to give up has to leave by an
        // exception.
        for (;;)
        {
            std::wstring msg = withPath(L"Please enter your password to connect to %x.", rootDisplay);
            // Shown with the first prompt only; from the second on, lastError holds the reason for
            // asking again.
            if (lastError.empty())
                msg += L"\n" + kiv::translate(L"The password will only be remembered until Mirrorwright is closed.");
            const PathString password = requestPassword(msg, lastError);
            {
                // A key file login stores the input as the key's passphrase, other logins as the
                // account's password. The two are kept apart because logins of both kinds can
                // share the cache of one server key.
                std::lock_guard lock(cache.lock);
                (login_.authType == SftpAuthType::keyFile ? cache.rememberedPassphrase : cache.rememberedPassword) = password;
                cache.setActiveLogin(login_);
            }
            try
            {
                mgr->getSharedSession(login_);
                return;
            }
            catch (const SysErrorPassword& e)
            {
                lastError = e.toString();
            }
        }
    }
    catch (const SysErrorHostKeyChanged& e)
    {
        // Must stand before the kiv::SysError handler, which would catch this derived type too and
        // turn it into an ordinary connection error.
        throw kiv::ErrorAccessRefused(e.toString());
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Unable to connect to %x.", rootDisplay), e.toString());
    }
}

// Lets kiv::SysError through unchanged, so that getItemTypeIfExists can still read the server's
// status code and other callers can add their own message. It asks with lstat: a link is reported
// as a link, whatever it points to. What is neither link nor folder, such as a socket, counts as a
// file.
AbstractFileSystem::ItemType SftpFileSystem::getItemTypeImpl(const AfsPath& afsPath) const
{
    const LIBSSH2_SFTP_ATTRIBUTES attr = lstatOnServer(login_, serverPathOf(afsPath));
    if (!(attr.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS))
        throw kiv::SysError(kiv::formatSystemErrorText("libssh2_sftp_lstat", L"", L"File attributes not available."));
    if (LIBSSH2_SFTP_S_ISLNK(attr.permissions))
        return ItemType::symlink;
    if (LIBSSH2_SFTP_S_ISDIR(attr.permissions))
        return ItemType::folder;
    return ItemType::file;
}

AbstractFileSystem::ItemType SftpFileSystem::getItemType(const AfsPath& afsPath) const
{
    try
    {
        return getItemTypeImpl(afsPath);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Cannot read file attributes of %x.", getDisplayPath(afsPath)), e.toString());
    }
}

// The fields the listing reports (sftp_traverser.cpp); the server gives no identity.
std::optional<AbstractFileSystem::ItemState> SftpFileSystem::getItemStateIfExists(const AfsPath& afsPath, bool followLink) const
{
    try
    {
        LIBSSH2_SFTP_ATTRIBUTES attr{};
        try
        {
            attr = statOnServer(login_, serverPathOf(afsPath), followLink);
        }
        catch (const SysErrorSftpProtocol& e)
        {
            // Just these two codes mean "not there"; a denied access or a lost connection must not
            // look like a missing item. With followLink a link whose target is missing gives none
            // too, because the server then answers for the target.
            if (e.getCode() == LIBSSH2_FX_NO_SUCH_FILE || e.getCode() == LIBSSH2_FX_NO_SUCH_PATH)
                return std::nullopt;
            throw;
        }
        if (!(attr.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS))
            throw kiv::SysError(kiv::formatSystemErrorText("libssh2_sftp_lstat", L"", L"File attributes not available."));
        // The order of the checks keeps the demands on the server low: a folder needs neither time
        // nor size, a link needs a time, and a file needs both.
        if (LIBSSH2_SFTP_S_ISDIR(attr.permissions))
            return ItemState{.type = ItemType::folder};
        if (!(attr.flags & LIBSSH2_SFTP_ATTR_ACMODTIME))
            throw kiv::SysError(kiv::formatSystemErrorText("libssh2_sftp_lstat", L"", L"Modification time not supported."));
        if (LIBSSH2_SFTP_S_ISLNK(attr.permissions))
            return ItemState{.type = ItemType::symlink, .modTime = static_cast<int64_t>(attr.mtime)};
        if (!(attr.flags & LIBSSH2_SFTP_ATTR_SIZE))
            throw kiv::SysError(kiv::formatSystemErrorText("libssh2_sftp_lstat", L"", L"File size not supported."));
        return ItemState{.type = ItemType::file, .fileSize = attr.filesize, .modTime = static_cast<int64_t>(attr.mtime)};
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Cannot read file attributes of %x.", getDisplayPath(afsPath)), e.toString());
    }
}

// Does not take the server's "no such file" at its word: the item counts as missing only if its
// parent is missing or the parent's listing lacks the name. For /a/b with /a missing, the call for
// /a lists the root, does not find "a" and gives none, and /a/b then gives none without a listing
// of its own.
std::optional<AbstractFileSystem::ItemType> SftpFileSystem::getItemTypeIfExists(const AfsPath& afsPath) const
{
    try
    {
        try
        {
            return getItemTypeImpl(afsPath);
        }
        catch (const SysErrorSftpProtocol& e)
        {
            const std::optional<AfsPath> parent = getParentAfsPath(afsPath);
            // The root has no parent to check against, so its error is passed on, as are errors
            // that say nothing about existence.
            if (!parent || (e.getCode() != LIBSSH2_FX_NO_SUCH_FILE && e.getCode() != LIBSSH2_FX_NO_SUCH_PATH))
                throw;
            const std::optional<ItemType> parentType = getItemTypeIfExists(*parent); // FileError passes through
            if (!parentType)
                return std::nullopt;
            // Below a file nothing can exist or be created, so this is an error and not a plain
            // "missing".
            if (*parentType == ItemType::file)
                throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"The name %x is already used by another item."), std::wstring(L"%x"),
                                                     kiv::quotePath(getAfsItemName(*parent))));
            const PathString itemName = getAfsItemName(afsPath);
            // A copy of the refusal for the check below: a name that is listed although the server
            // denied it exists gives an error with this text, so an existing item is never
            // reported as missing.
            const kiv::SysError denial = e;
            const auto check = [&](const PathString& name)
            {
                if (name == itemName)
                    throw kiv::SysError(kiv::translate(L"Temporary access error:") + L" " + denial.toString());
            };
            AbstractFileSystem::traverseFolderFlat(AbstractPath(makeSftpDevice(login_), *parent), //
                                                   [&](const FileInfo& fi) { check(fi.itemName); },
                                                   [&](const FolderInfo& fi) { check(fi.itemName); },
                                                   [&](const SymlinkInfo& si) { check(si.itemName); });
            return std::nullopt;
        }
    }
    catch (const SysErrorHostKeyChanged& e)
    {
        throw kiv::ErrorAccessRefused(e.toString());
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Cannot read file attributes of %x.", getDisplayPath(afsPath)), e.toString());
    }
}

// Resolves links in the parent only and appends the item's own name. Two routes to one folder, one
// of them through a link, thus give the same identity, while a link itself keeps an identity
// different from its target's. When the server cannot resolve the path the answer is none, not an
// error.
std::optional<std::string> SftpFileSystem::getItemIdentity(const AfsPath& afsPath) const
{
    const std::optional<AfsPath> parent = getParentAfsPath(afsPath);
    try
    {
        if (!parent)
            return "/" + std::string(getServerRealPath("/").value.view());
        return "/" + std::string(getServerRealPath(serverPathOf(*parent)).value.view()) + "/" + std::string(getAfsItemName(afsPath).view());
    }
    catch (const kiv::SysError&)
    {
        return std::nullopt;
    }
}

void SftpFileSystem::createFolderPlain(const AfsPath& afsPath) const
{
    const std::string path = serverPathOf(afsPath);
    try
    {
        runOnSharedSession(login_, "libssh2_sftp_mkdir", [&](const SshSession::Details& sd)
        {
            // Asks for mode 0777; the server usually takes bits off according to its umask.
            return ::libssh2_sftp_mkdir_ex(sd.sftpChannel, path.c_str(), lengthOf(path), LIBSSH2_SFTP_S_IRWXU | LIBSSH2_SFTP_S_IRWXG | LIBSSH2_SFTP_S_IRWXO);
        });
    }
    catch (const SysErrorSftpProtocol& e)
    {
        const std::wstring msg = withPath(L"Cannot create directory %x.", getDisplayPath(afsPath));
        // libssh2 speaks SFTP version 3, which has no status for "already exists", so a second
        // request has to find out. It runs only after a refusal by the server, not after a failed
        // connection, and the text reported stays that of the first refusal.
        if (existsOnServer(login_, afsPath))
            throw kiv::ErrorTargetExisting(msg, e.toString());
        throw kiv::FileError(msg, e.toString());
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Cannot create directory %x.", getDisplayPath(afsPath)), e.toString());
    }
}

// On a symbolic link unlink removes the link and leaves its target alone.
void SftpFileSystem::removeFilePlain(const AfsPath& afsPath) const
{
    const std::string path = serverPathOf(afsPath);
    try
    {
        runOnSharedSession(login_, "libssh2_sftp_unlink", [&](const SshSession::Details& sd)
        {
            return ::libssh2_sftp_unlink_ex(sd.sftpChannel, path.c_str(), lengthOf(path));
        });
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Cannot delete file %x.", getDisplayPath(afsPath)), e.toString());
    }
}

void SftpFileSystem::removeSymlinkPlain(const AfsPath& afsPath) const
{
    const std::string path = serverPathOf(afsPath);
    try
    {
        // unlink would remove a file just as well: what is not a link stays
        if (getItemTypeImpl(afsPath) != ItemType::symlink)
            throw kiv::SysError(kiv::formatSystemErrorText("libssh2_sftp_lstat", L"", kiv::translate(L"The item is not a symbolic link.")));
        runOnSharedSession(login_, "libssh2_sftp_unlink", [&](const SshSession::Details& sd)
        {
            return ::libssh2_sftp_unlink_ex(sd.sftpChannel, path.c_str(), lengthOf(path));
        });
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Cannot delete symbolic link %x.", getDisplayPath(afsPath)), e.toString());
    }
}

// rmdir works on empty folders only: the caller has to remove the contents first, and the server
// refuses otherwise.
void SftpFileSystem::removeFolderPlain(const AfsPath& afsPath) const
{
    const std::string path = serverPathOf(afsPath);
    try
    {
        runOnSharedSession(login_, "libssh2_sftp_rmdir", [&](const SshSession::Details& sd)
        {
            return ::libssh2_sftp_rmdir_ex(sd.sftpChannel, path.c_str(), lengthOf(path));
        });
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Cannot delete directory %x.", getDisplayPath(afsPath)), e.toString());
    }
}

// Lets the server resolve links and relative parts. A relative input counts from the folder where
// the login starts, which getSftpHomePath makes use of.
AfsPath SftpFileSystem::getServerRealPath(const std::string& serverPath) const
{
    const std::string real = readBufferedText(login_, "libssh2_sftp_realpath", serverPath, LIBSSH2_SFTP_REALPATH);
    // An AfsPath counts from the server's root. A relative answer such as "home/x" would silently
    // be taken for "/home/x", so it is rejected before normalizing.
    if (real.empty() || real[0] != '/')
        throw kiv::SysError(kiv::replaceCopy(std::wstring(L"Invalid path %x."), std::wstring(L"%x"),
                                             kiv::quotePath(kiv::utfConvert<std::wstring>(real))));
    return normalizeAfsPath(PathString(real));
}

// The text stored in the link, unresolved and byte for byte, for comparing and copying links.
// getSymlinkTargetPath gives the place it leads to instead.
std::string SftpFileSystem::getSymlinkContentImpl(const AfsPath& afsPath) const
{
    return readBufferedText(login_, "libssh2_sftp_readlink", serverPathOf(afsPath), LIBSSH2_SFTP_READLINK);
}

AbstractPath SftpFileSystem::getSymlinkTargetPath(const AfsPath& afsPath) const
{
    try
    {
        return AbstractPath(makeSftpDevice(login_), getServerRealPath(serverPathOf(afsPath)));
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Cannot determine final path for %x.", getDisplayPath(afsPath)), e.toString());
    }
}

std::unique_ptr<AbstractFileSystem::InputStream> SftpFileSystem::openInputStream(const AfsPath& afsPath) const
{
    return openSftpInputStream(login_, afsPath);
}

std::unique_ptr<AbstractFileSystem::OutputStreamImpl> SftpFileSystem::openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> /*streamSize*/,
                                                                                       std::optional<int64_t> modTime) const
{
    // The size hint is not used. The time goes along at opening because it is set as part of the
    // upload's end.
    return openSftpOutputStream(login_, afsPath, modTime);
}

void SftpFileSystem::traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const
{
    traverseSftpFolders(login_, workload, parallelOps);
}

DeviceCapabilities SftpFileSystem::getCapabilities() const
{
    if (isNullDevice())
        return {};
    return {.symlinks = true, .moves = true, .modTimes = true, .itemStates = true};
}

// Server, port and user name decide alone; logins that differ in key file, password or timeout are
// the same device, and a rename between them is allowed. The cast requires that other is an
// SftpFileSystem, which the caller must ensure.
std::weak_ordering SftpFileSystem::compareDeviceSameType(const AbstractFileSystem& other) const
{
    const SftpLogin& rhs = static_cast<const SftpFileSystem&>(other).login_;
    return compareServerIdentity(login_.server.view(), login_.port, login_.userName.view(), rhs.server.view(), rhs.port,
                                 rhs.userName.view(), 22);
}

// Compares the stored texts, so "a/b" and "./a/b" differ although they lead to the same place. The
// two reads have separate handlers so that the error names the link that could not be read.
bool SftpFileSystem::equalSymlinkContentForSameAfsType(const AfsPath& linkPathL, const AbstractPath& linkPathR) const
{
    const auto& deviceR = static_cast<const SftpFileSystem&>(linkPathR.afsDevice.ref());
    std::string contentR;
    try
    {
        contentR = deviceR.getSymlinkContentImpl(linkPathR.afsPath);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Cannot resolve symbolic link %x.", deviceR.getDisplayPath(linkPathR.afsPath)), e.toString());
    }
    try
    {
        return getSymlinkContentImpl(linkPathL) == contentR;
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Cannot resolve symbolic link %x.", getDisplayPath(linkPathL)), e.toString());
    }
}

void SftpFileSystem::moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const
{
    // Runs the step right away, so the server's answer is in when this returns.
    if (const MoveAwaited awaitMove = startMoveAndRenameForSameAfsType(pathFrom, pathTo))
        awaitMove(); // a plain move sets no time
}

// The rename goes out and the requests after it follow at once; its answer is taken by the step. The
// rename of an upload whose end is still under way waits in that end until its answers are in.
AbstractFileSystem::MoveAwaited SftpFileSystem::startMoveAndRenameForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const
{
    std::wstring msg = generateMoveErrorMessage(*this, pathFrom, pathTo);
    if (compareDeviceSameType(pathTo.afsDevice.ref()) != std::weak_ordering::equivalent)
        throw kiv::ErrorMoveUnsupported(msg, kiv::translate(L"Operation not supported between different devices."));
    // Shared, because both the upload's end and the returned step use it after this method has
    // returned.
    const auto rename = std::make_shared<RenameLater>();
    // the request's command runs again on later steps: it owns its arguments
    rename->request = {"libssh2_sftp_rename", [from = serverPathOf(pathFrom), to = serverPathOf(pathTo.afsPath)](const SshSession::Details& sd)
    {
        return ::libssh2_sftp_rename_ex(sd.sftpChannel, from.c_str(), lengthOf(from), to.c_str(), lengthOf(to), LIBSSH2_SFTP_RENAME_ATOMIC);
    }, {}};
    // The end's answers wait on the session the file was written on; the rename goes over the one the
    // thread has now: another one when that session failed meanwhile, and then only once the end's
    // answers came back good all the same.
    const std::shared_ptr<SftpUploadEnd> end = claimUploadEnd(login_, serverPathOf(pathFrom));
    // Moved out of the end: from here on the returned step keeps that session alive until the
    // end's answers are taken.
    const std::shared_ptr<SshSessionShared> endSession = end ? std::exchange(end->heldSession, nullptr) : nullptr;
    // the end's failure is the file's, as the user knows it
    const auto throwEndFailure = [end, tempPath = AbstractPath(pathTo.afsDevice, pathFrom), pathTo]
    {
        nameTargetInErrors(tempPath, pathTo, [&] { throw *end->verdict.failure; });
    };
    // The upload is already known to have failed: stopping here, before the rename goes out, keeps
    // an incomplete file from getting the final name.
    if (end && end->answers->answered && end->verdict.failure)
        throwEndFailure();
    std::shared_ptr<SshSessionShared> session;
    try
    {
        session = getSharedSftpSession(login_);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(msg, e.toString());
    }
    // Without an upload's end, or with one known good (a failed one has thrown above), the rename
    // goes out now. Otherwise onGood sends it once the end's answers are in and good, so a failed
    // upload is never renamed.
    if (!end || end->answers->answered)
        rename->send(*session);
    else // a session holds the end's answers: the step may not hold the session there
        end->onGood = [rename, namingSession = session.get()] { rename->send(*namingSession); };
    // With an upload's end the failure stays recorded instead, and the step throws it through
    // await, after it has looked at the end's own verdict.
    if (!end && rename->sendFailure)
        throw kiv::FileError(msg, *rename->sendFailure);

    // Captures copies and not this, so the step can run after the device object is gone. It has to
    // hold session: onGood keeps only a bare pointer to it.
    return [session, endSession, end, throwEndFailure, rename, msg = std::move(msg), login = login_, to = pathTo.afsPath]
    {
        if (end)
        {
            // Must come before rename->await: taking the end's answers settles the verdict and, if
            // it is good, runs onGood, which sends the rename that await then waits for.
            if (endSession) // (none: its answers were in before the claim)
                takeAnswersThrough(*endSession, *end->answers);
            if (end->verdict.failure)
                throwEndFailure();
        }
        try
        {
            rename->await(*session);
            // A time that could not be set does not fail the move; it is returned for the caller
            // to deal with.
            return end ? end->verdict.errorModTime : std::nullopt;
        }
        catch (const SysErrorSftpProtocol& e)
        {
            // The server keeps an existing target; the caller must be able to tell that case apart.
            if (existsOnServer(login, to))
                throw kiv::ErrorTargetExisting(msg, e.toString());
            throw kiv::FileError(msg, e.toString());
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(msg, e.toString());
        }
    };
}

// Recreates the link from its stored text, so a relative link stays relative and may lead
// elsewhere from its new place.
void SftpFileSystem::copySymlinkForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool /*copyFilePermissions*/) const
{
    const auto& targetDevice = static_cast<const SftpFileSystem&>(targetPath.afsDevice.ref());
    const std::wstring msg = kiv::replaceCopy(kiv::replaceCopy(kiv::translate(L"Cannot copy symbolic link %x to %y."), std::wstring(L"%x"),
                                                               L"\n" + kiv::quotePath(getDisplayPath(sourcePath))),
                                              std::wstring(L"%y"), L"\n" + kiv::quotePath(targetDevice.getDisplayPath(targetPath.afsPath)));
    std::string content;
    try
    {
        content = getSymlinkContentImpl(sourcePath);
        // Needed ahead of the creation: if a link with the same content were already there, the
        // refusal handler below would find it, take it for the new one and report success.
        if (existsOnServer(targetDevice.login_, targetPath.afsPath))
            throw kiv::ErrorTargetExisting(msg, kiv::replaceCopy(kiv::translate(L"The name %x is already used by another item."),
                                                                 std::wstring(L"%x"), kiv::quotePath(getAfsItemName(targetPath.afsPath))));
        const std::string target = serverPathOf(targetPath.afsPath);
        runOnSharedSession(targetDevice.login_, "libssh2_sftp_symlink", [&](const SshSession::Details& sd)
        {
            // libssh2 takes the link's content first, then where the link goes
            std::string contentCopy = content; // non-const buffers
            // Copied inside the command, so a repeated run starts from unchanged text.
            std::string targetCopy = target;
            return ::libssh2_sftp_symlink_ex(sd.sftpChannel, contentCopy.c_str(), lengthOf(contentCopy), targetCopy.data(),
                                             lengthOf(targetCopy), LIBSSH2_SFTP_SYMLINK);
        });
    }
    catch (const SysErrorSftpProtocol& e)
    {
        // libssh2 1.10 can misread the server's answer to a link creation that follows a link read on
        // the same channel; the link is there then, with the content asked for.
        try
        {
            if (targetDevice.getSymlinkContentImpl(targetPath.afsPath) == content)
                return;
        }
        catch (const kiv::SysError&) {}
        // Reached when the link's content differs or could not be read back; the first refusal is
        // reported, not the error of the second read.
        throw kiv::FileError(msg, e.toString());
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(msg, e.toString());
    }
}

AbstractPath parseSftpPathPhrase(const PathString& phrase)
{
    const SftpPathPhrase parsed = readSftpPathPhrase(phrase);
    return AbstractPath(kiv::makeSharedRef<SftpFileSystem>(parsed.login), parsed.afsPath);
}

AfsDevice makeSftpDevice(const SftpLogin& loginIn)
{
    SftpLogin login = loginIn;
    login.server = cleanServerName(loginIn.server);
    login.userName = PathString(kiv::trimCopy(login.userName.view()));
    login.keyFilePath = PathString(kiv::trimCopy(login.keyFilePath.view()));
    login.timeoutSec = std::max(1, login.timeoutSec);
    login.channelsPerConnection = std::max(1, login.channelsPerConnection);
    return kiv::makeSharedRef<SftpFileSystem>(login);
}

// Accepts a device of any type: one that is not SFTP gives a default login instead of an error.
SftpLogin getSftpLoginOfDevice(const AbstractFileSystem& device)
{
    if (const auto* sftp = dynamic_cast<const SftpFileSystem*>(&device))
        return sftp->getLogin();
    return {};
}

AfsPath getSftpHomePath(const AbstractFileSystem& device)
{
    const SftpFileSystem* sftp = dynamic_cast<const SftpFileSystem*>(&device);
    const SftpFileSystem fallback{SftpLogin()};
    // A device of another type is replaced by one with a default login, so the request and its
    // error message take the same path.
    const SftpFileSystem& dev = sftp ? *sftp : fallback;
    try
    {
        return dev.getServerRealPath(".");
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(withPath(L"Cannot determine final path for %x.", dev.getDisplayPath(AfsPath("~"))), e.toString());
    }
}

// Finds the limit by trying: it opens channels on a session of its own until one is refused, and
// the number open by then is the answer. If the eleventh is refused, the result is 10.
int probeSftpChannelLimit(const SftpLogin& login)
{
    try
    {
        // Set before the session is obtained, so connecting counts towards the 30 seconds. It is
        // tested between two channels only; an attempt under way is not cut short.
        const SshClock::time_point deadline = SshClock::now() + std::chrono::seconds(30);
        const std::unique_ptr<SshSessionExclusive> session = getExclusiveSftpSession(login);
        struct MarkCorrupted
        {
            SshSessionExclusive& s;
            ~MarkCorrupted() { s.getSession().markAsCorrupted(); } // not kept in the pool with so many channels
        } markCorrupted{*session};
        while (SshClock::now() <= deadline)
            try
            {
                addSftpChannelToSessions({session.get()});
            }
            catch (const kiv::SysError&)
            {
                // No channel at all means that SFTP does not work here, which is an error and not
                // a limit of 0.
                if (session->getSftpChannelCount() == 0)
                    throw;
                return static_cast<int>(session->getSftpChannelCount());
            }
        // Time ran out with no refusal, so the limit is unknown. The message names the channel
        // that would have been next: with 10 open, number 11.
        throw kiv::SysError(kiv::translatePlural(L"Operation timed out after 1 second.", L"Operation timed out after %x seconds.", 30) + L" " +
                            kiv::replaceCopy(kiv::translate(L"Failed to open SFTP channel number %x."), std::wstring(L"%x"),
                                             kiv::formatNumber(static_cast<int64_t>(session->getSftpChannelCount()) + 1)));
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Unable to connect to %x."), std::wstring(L"%x"),
                                              kiv::quotePath(kiv::utfConvert<std::wstring>(login.server))),
                             e.toString());
    }
}

}
