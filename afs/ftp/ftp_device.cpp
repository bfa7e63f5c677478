#include "afs/ftp/ftp_device.h"

#include "afs/device_factory.h"
#include "afs/ftp/ftp_folder_memo.h"
#include "afs/ftp/ftp_path_phrase.h"
#include "afs/ftp/ftp_session_pool.h"
#include "afs/ftp/ftp_streams.h"
#include "afs/server_phrase_parts.h"
#include "kiv/file_access.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

namespace mrq
{
namespace
{
using ItemType = AbstractFileSystem::ItemType;

std::wstring quoted(const PathString& text) { return kiv::quotePath(kiv::utfConvert<std::wstring>(text)); }

std::wstring formatWithPath(const wchar_t* text, const std::wstring& displayPath)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(displayPath));
}

std::optional<ItemType> findInListing(const std::vector<FtpItem>& items, const PathString& itemName)
{
    for (const FtpItem& item : items)
        if (item.itemName == itemName) // exact: no case folding
            return item.type;
    return std::nullopt;
}

// A failed listing of an item's parent, with its cause on the next line.
kiv::SysError parentListingError(const AfsPath& parent, const kiv::SysError& cause)
{
    const std::wstring name = parent.value.empty() ? L"\"/\"" : quoted(getAfsItemName(parent));
    return kiv::SysError(kiv::replaceCopy(kiv::translate(L"Cannot read directory %x."), L"%x", name) + L'\n' + cause.toString());
}

void testRootConnection(const FtpLogin& login)
{
    try
    {
        accessFtpSession(login, [](FtpSession& session) { session.testConnection(); });
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"Unable to connect to %x."), L"%x", quoted(login.server)) + L'\n' + e.toString());
    }
}

// The item's type as its parent's listing shows it, none when not listed; the root is a folder once the
// server answers. A refusal by the server goes to onRefused (parent, error), which throws or answers.
template <class OnRefused>
std::optional<ItemType> lookUpInParentListing(const FtpLogin& login, const AfsPath& afsPath, OnRefused onRefused)
{
    const std::optional<AfsPath> parent = getParentAfsPath(afsPath);
    if (!parent)
    {
        testRootConnection(login);
        return ItemType::folder;
    }
    std::vector<FtpItem> items;
    try
    {
        items = readFtpFolder(login, *parent);
    }
    catch (const SysErrorFtpProtocol& e)
    {
        return onRefused(*parent, e);
    }
    catch (const kiv::SysError& e)
    {
        throw parentListingError(*parent, e);
    }
    return findInListing(items, getAfsItemName(afsPath));
}

// One item as "MLST" tells it: none when it does not exist (550), unknown (nullopt) when the server
// answers otherwise; the reply stays with the caller that must say why.
template <class DecodeName>
std::optional<std::optional<FtpItem>> askItemAlone(FtpSession& session, const AfsPath& afsPath, std::string& reply, DecodeName decodeName)
{
    reply = session.runSingleFtpCommand("*MLST " + session.getServerPathBytes(afsPath), true /*requestUtf8*/);
    const int code = getLastReplyCode(reply);
    if (code == 550)
        return std::optional<FtpItem>();
    if (code / 100 == 2)
        for (const std::string_view line : splitLines(reply))
            if (line.starts_with(' ')) // the fact line
                return parseMlstLine(line, decodeName);
    return std::nullopt;
}

// The kind of one item as "MLST" tells it, or none when it does not exist: asked for alone, so that
// the check before each rename of an upload's temporary costs no listing of the whole folder (N
// uploads into one folder would list N²/2 entries). Unknown (nullopt) where the server has no MLST
// or does not understand it: the caller lists the parent then.
std::optional<std::optional<ItemType>> askItemTypeAlone(const FtpLogin& login, const AfsPath& afsPath)
{
    std::optional<std::optional<ItemType>> result;
    accessFtpSession(login, [&](FtpSession& session)
    {
        if (!session.getFeatureSupport(&FtpSession::Features::mlsd))
            return;
        std::string reply;
        // Only the type is used: the name needs no decoding.
        if (const std::optional<std::optional<FtpItem>> item = askItemAlone(session, afsPath, reply, [](std::string_view bytes) { return PathString(bytes); }))
            result = *item ? std::optional<ItemType>((*item)->type) : std::nullopt;
    });
    return result;
}

// Where the server has no MLST, the check before a rename looks the target up in the pass's memo of
// its folder, listing the folder only when the memo does not know it. Unknown (nullopt) when the
// listing fails: the caller's own lookup tells why.
std::optional<std::optional<ItemType>> findInFolderMemo(const FtpLogin& login, const AfsPath& afsPath)
{
    const std::shared_ptr<FtpFolderMemo> memo = findFtpFolderMemo(login);
    const std::optional<AfsPath> parent = getParentAfsPath(afsPath);
    if (!memo || !parent)
        return std::nullopt;
    if (const std::optional<std::optional<ItemType>> known = memo->find(afsPath))
        return known;
    const uint64_t listing = memo->beginListing(*parent);
    std::vector<FtpItem> items;
    try
    {
        items = readFtpFolder(login, *parent);
    }
    catch (const kiv::SysError&)
    {
        memo->abandonListing(listing);
        return std::nullopt;
    }
    memo->rememberListing(listing, items);
    if (const std::optional<std::optional<ItemType>> known = memo->find(afsPath))
        return known;
    return findInListing(items, getAfsItemName(afsPath)); // dropped meanwhile: the listing itself answers
}

// Keeps the pass's memo of folders in step with one change the device makes; a failed change may
// have done anything, so it drops the memo.
void noteChange(const FtpLogin& login, const std::function<void()>& change, const std::function<void(FtpFolderMemo&)>& note)
{
    const std::shared_ptr<FtpFolderMemo> memo = findFtpFolderMemo(login);
    try
    {
        change();
    }
    catch (...)
    {
        if (memo)
            memo->clear();
        throw;
    }
    if (memo)
        note(*memo);
}

// Whether the items' states can be asked one at a time: only "MLST" tells one item's size and time
// exactly as the folder listing does (a parent's listing per item would cost N²/2 entries again).
// An unreachable server promises nothing: the run's own requests report why.
bool serverTellsItemsAlone(const FtpLogin& login)
{
    bool mlst = false;
    try
    {
        accessFtpSession(login, [&](FtpSession& session) { mlst = session.getFeatureSupport(&FtpSession::Features::mlsd); });
    }
    catch (const kiv::SysError&)
    {
        return false;
    }
    return mlst;
}

// The login test of the password prompt: connect and log in, nothing else.
void testLogin(const FtpLogin& login)
{
    accessFtpSession(login, [](FtpSession& session)
    {
        session.perform(AfsPath(), true /*isDirectory*/, CURLFTPMETHOD_NOCWD, {{CURLOPT_NOBODY, 1L}, {CURLOPT_SERVER_RESPONSE_TIMEOUT, 0L}},
                        false /*requestUtf8*/);
    });
}
}

std::wstring getFtpDisplayPath(const FtpLogin& login, const AfsPath& afsPath)
{
    return mrq::getFtpDisplayPath(login.server, login.port, login.user, afsPath);
}

std::wstring FtpFileSystem::getDisplayPath(const AfsPath& afsPath) const { return mrq::getFtpDisplayPath(login_, afsPath); }

PathString FtpFileSystem::getPathPhrase(const AfsPath& afsPath) const { return formatFtpPathPhrase(login_, afsPath); }

DeviceCapabilities FtpFileSystem::getCapabilities() const
{
    if (isNullDevice())
        return {};
    return {.moves = true, .modTimes = true, .itemStates = serverTellsItemsAlone(login_)};
}

std::weak_ordering FtpFileSystem::compareDeviceSameType(const AbstractFileSystem& other) const
{
    const FtpLogin& rhs = static_cast<const FtpFileSystem&>(other).login_;
    return FtpSessionId(login_) <=> FtpSessionId(rhs);
}

void FtpFileSystem::authenticateAccess(const RequestPasswordFun& requestPassword) const
{
    const std::wstring rootDisplayPath = getDisplayPath(AfsPath());
    try
    {
        const std::shared_ptr<FtpSessionManager> manager = globalFtpSessionManager.get();
        if (!manager)
            throw kiv::SysError(kiv::formatSystemErrorText("getSessionPassword", L"", L"Function call not allowed during init/shutdown."));
        FtpSessionManager::IdleFtpSessions& entry = manager->getIdleSessions(FtpSessionId(login_));
        {
            std::lock_guard guard(entry.lock);
            FtpSessionManager::setActiveConfig(entry, login_);
        }
        if (login_.password)
            return;

        std::wstring lastError;
        try
        {
            testLogin(login_);
            return;
        }
        catch (const SysErrorPassword& e)
        {
            if (!requestPassword)
                throw kiv::SysError(e.toString() + L'\n' + kiv::translate(L"Password prompt not permitted by current settings."));
        }
        for (;;)
        {
            std::wstring message = formatWithPath(L"Please enter your password to connect to %x.", rootDisplayPath);
            if (lastError.empty())
                message += L'\n' + kiv::translate(L"The password will only be remembered until Mirrorwright is closed.");
            const PathString password = requestPassword(message, lastError);
            {
                std::lock_guard guard(entry.lock);
                entry.sessionPassword = password;
                FtpSessionManager::setActiveConfig(entry, login_);
            }
            try
            {
                testLogin(login_);
                return;
            }
            catch (const SysErrorPassword& e)
            {
                lastError = e.toString();
            }
        }
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatWithPath(L"Unable to connect to %x.", rootDisplayPath), e.toString());
    }
}

std::optional<ItemType> FtpFileSystem::getItemTypeIfExistsImpl(const AfsPath& afsPath) const
{
    // Asked alone where the server has MLST: the check of an overwrite's target costs no listing of
    // its whole folder.
    if (const std::optional<AfsPath> parent = getParentAfsPath(afsPath))
        if (const std::optional<std::optional<ItemType>> asked = askItemTypeAlone(login_, afsPath))
        {
            if (*asked || parent->value.empty())
                return *asked;
            // Not there: a missing parent means the same; a file where the parent should be is named.
            if (getItemTypeIfExistsImpl(*parent) == ItemType::file)
                throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"The name %x is already used by another item."), L"%x",
                                                     quoted(getAfsItemName(*parent))));
            return std::nullopt;
        }
    return lookUpInParentListing(login_, afsPath, [&](const AfsPath& parent, const SysErrorFtpProtocol& e) -> std::optional<ItemType>
    {
        if (e.getCode() != 550)
            throw parentListingError(parent, e);
        // The parent may be missing: then so is the item.
        const std::optional<ItemType> parentType = getItemTypeIfExistsImpl(parent);
        if (!parentType)
            return std::nullopt;
        if (*parentType == ItemType::file)
            throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"The name %x is already used by another item."), L"%x",
                                                 quoted(getAfsItemName(parent))));
        throw; // the server's refusal, as it came
    });
}

std::optional<ItemType> FtpFileSystem::getItemTypeIfExists(const AfsPath& afsPath) const
{
    try
    {
        return getItemTypeIfExistsImpl(afsPath);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatWithPath(L"Cannot read file attributes of %x.", getDisplayPath(afsPath)), e.toString());
    }
}

// One MLST, decoded as the folder listing decodes it, so that size, time and identity compare exactly;
// a link followed is resolved as the traversal resolves it.
std::optional<AbstractFileSystem::ItemState> FtpFileSystem::getItemStateIfExists(const AfsPath& afsPath, bool followLink) const
{
    if (!getParentAfsPath(afsPath))
        return ItemState{.type = ItemType::folder};
    try
    {
        std::optional<FtpItem> item;
        accessFtpSession(login_, [&](FtpSession& session)
        {
            std::string reply;
            const std::optional<std::optional<FtpItem>> asked =
                askItemAlone(session, afsPath, reply, [&](std::string_view bytes) { return session.decodeServerText(bytes); });
            if (!asked)
                throw kiv::SysError(L"Unexpected FTP response. (" + kiv::utfConvert<std::wstring>(reply) + L")");
            item = *asked;
        });
        if (!item)
            return std::nullopt;
        if (item->type == ItemType::symlink && followLink)
            item = getFtpSymlinkInfo(login_, afsPath);
        if (item->type == ItemType::folder)
            return ItemState{.type = ItemType::folder};
        if (item->type == ItemType::symlink)
            return ItemState{.type = ItemType::symlink, .modTime = item->modTime};
        return ItemState{ItemType::file, item->fileSize, item->modTime, item->filePrint};
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatWithPath(L"Cannot read file attributes of %x.", getDisplayPath(afsPath)), e.toString());
    }
}

ItemType FtpFileSystem::getItemType(const AfsPath& afsPath) const
{
    try
    {
        if (getParentAfsPath(afsPath))
            if (const std::optional<std::optional<ItemType>> asked = askItemTypeAlone(login_, afsPath); asked && *asked)
                return **asked;
        // Missing or not asked alone: the parent's listing tells which folder lacks what.
        if (const std::optional<ItemType> type = lookUpInParentListing(login_, afsPath, [](const AfsPath& parent, const SysErrorFtpProtocol& e)
                                                                        -> std::optional<ItemType> { throw parentListingError(parent, e); }))
            return *type;
        throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"%x does not exist."), L"%x", quoted(getAfsItemName(afsPath))));
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatWithPath(L"Cannot read file attributes of %x.", getDisplayPath(afsPath)), e.toString());
    }
}

void FtpFileSystem::runCommand(const char* commandWord, const AfsPath& afsPath, const wchar_t* errorText,
                               const std::function<void(FtpFolderMemo& memo)>& noteSuccess) const
{
    try
    {
        noteChange(login_, [&]
        {
            accessFtpSession(login_, [&](FtpSession& session)
            {
                session.runSingleFtpCommand(commandWord + session.getServerPathBytes(afsPath), true /*requestUtf8*/);
            });
        }, noteSuccess);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatWithPath(errorText, getDisplayPath(afsPath)), e.toString());
    }
}

void FtpFileSystem::createFolderPlain(const AfsPath& afsPath) const
{
    runCommand("MKD ", afsPath, L"Cannot create directory %x.", [&](FtpFolderMemo& memo) { memo.noteCreated(afsPath, ItemType::folder); });
}

void FtpFileSystem::removeFilePlain(const AfsPath& afsPath) const
{
    runCommand("DELE ", afsPath, L"Cannot delete file %x.", [&](FtpFolderMemo& memo) { memo.noteRemoved(afsPath); });
}

void FtpFileSystem::removeSymlinkPlain(const AfsPath& afsPath) const
{
    runCommand("DELE ", afsPath, L"Cannot delete symbolic link %x.", [&](FtpFolderMemo& memo) { memo.noteRemoved(afsPath); });
}

void FtpFileSystem::removeFolderPlain(const AfsPath& afsPath) const
{
    runCommand("RMD ", afsPath, L"Cannot delete directory %x.", [&](FtpFolderMemo& memo) { memo.noteRemoved(afsPath); });
}

std::unique_ptr<AbstractFileSystem::InputStream> FtpFileSystem::openInputStream(const AfsPath& afsPath) const
{
    return makeFtpInputStream(login_, afsPath);
}

std::unique_ptr<AbstractFileSystem::OutputStreamImpl> FtpFileSystem::openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> /*streamSize*/,
                                                                                      std::optional<int64_t> modTime) const
{
    std::unique_ptr<AbstractFileSystem::OutputStreamImpl> stream;
    noteChange(login_, [&] { stream = makeFtpOutputStream(login_, afsPath, modTime); },
               [&](FtpFolderMemo& memo) { memo.noteCreated(afsPath, ItemType::file); });
    return stream;
}

void FtpFileSystem::moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const
{
    const std::wstring message = generateMoveErrorMessage(*this, pathFrom, pathTo);
    if (compareDeviceSameType(pathTo.afsDevice.ref()) != 0)
        throw kiv::ErrorMoveUnsupported(message, kiv::translate(L"Operation not supported between different devices."));

    // RNTO would replace an existing target: refused before anything changes (a racing writer remains).
    std::optional<ItemType> targetType;
    try
    {
        if (const std::optional<std::optional<ItemType>> asked = askItemTypeAlone(login_, pathTo.afsPath))
            targetType = *asked;
        else if (const std::optional<std::optional<ItemType>> known = findInFolderMemo(login_, pathTo.afsPath))
            targetType = *known;
        else
            targetType = getItemTypeIfExistsImpl(pathTo.afsPath);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(message, e.toString());
    }
    if (targetType)
        throw kiv::ErrorTargetExisting(message, kiv::replaceCopy(kiv::translate(L"The name %x is already used by another item."), L"%x",
                                                                 quoted(getAfsItemName(pathTo.afsPath))));
    try
    {
        noteChange(login_, [&]
        {
            accessFtpSession(login_, [&](FtpSession& session)
            {
                kiv::CurlHeaderList commands;
                commands.append("RNFR " + session.getServerPathBytes(pathFrom));
                commands.append("RNTO " + session.getServerPathBytes(pathTo.afsPath));
                session.perform(AfsPath(), true /*isDirectory*/, CURLFTPMETHOD_NOCWD,
                                {{CURLOPT_NOBODY, 1L}, {CURLOPT_QUOTE, static_cast<const void*>(commands.get())}}, true /*requestUtf8*/);
            });
        }, [&](FtpFolderMemo& memo)
        {
            const std::optional<std::optional<ItemType>> movedType = memo.find(pathFrom);
            memo.noteRemoved(pathFrom);
            memo.noteCreated(pathTo.afsPath, movedType && *movedType ? **movedType : ItemType::file);
        });
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(message, e.toString());
    }
}

// ---- creation

AbstractPath parseFtpPathPhrase(const PathString& phrase)
{
    const auto [login, folder] = readFtpPathPhrase(phrase);
    return AbstractPath(kiv::makeSharedRef<FtpFileSystem>(login), folder);
}

AfsDevice makeFtpDevice(const FtpLogin& login)
{
    FtpLogin cleaned = login;
    cleaned.server = cleanServerName(login.server);
    cleaned.user = PathString(kiv::trimCopy(login.user.view()));
    cleaned.timeoutSec = std::max(cleaned.timeoutSec, 1);
    return kiv::makeSharedRef<FtpFileSystem>(cleaned);
}

FtpLogin getFtpLoginOfDevice(const AfsDevice& device)
{
    if (const auto* ftp = dynamic_cast<const FtpFileSystem*>(&device.ref()))
        return ftp->getLogin();
    return FtpLogin();
}

AfsPath getFtpHomePath(const FtpLogin& login)
{
    AfsPath home;
    try
    {
        accessFtpSession(login, [&](FtpSession& session)
        {
            if (session.homePathCache())
            {
                home = *session.homePathCache();
                return;
            }
            if (const std::optional<std::string> entryPath = session.getEntryPath();
                entryPath && std::all_of(entryPath->begin(), entryPath->end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
                home = normalizeAfsPath(PathString(*entryPath));
            else
            {
                session.dropHandle(); // the next command connects again, so libcurl learns nothing stale
                const std::string reply = session.runSingleFtpCommand("PWD", true /*requestUtf8*/);
                const auto unexpected = [&] { return kiv::SysError(L"Unexpected FTP response. (" + kiv::utfConvert<std::wstring>(reply) + L")"); };
                std::optional<std::string> name;
                for (const std::string_view line : splitLines(reply))
                    if (line.starts_with("257 "))
                    {
                        const size_t open = line.find('"');
                        if (open == std::string_view::npos)
                            throw unexpected();
                        std::string text;
                        for (size_t pos = open + 1; pos < line.size(); ++pos)
                        {
                            if (line[pos] != '"')
                                text += line[pos];
                            else if (pos + 1 < line.size() && line[pos + 1] == '"')
                                text += line[pos++]; // a doubled quote is one quote of the name
                            else
                            {
                                name = text;
                                break;
                            }
                        }
                        break;
                    }
                if (!name)
                    throw unexpected();
                home = normalizeAfsPath(session.decodeServerText(*name));
            }
            session.homePathCache() = home;
        });
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatWithPath(L"Cannot determine final path for %x.", getFtpDisplayPath(login, AfsPath("~"))), e.toString());
    }
    return home;
}
}
