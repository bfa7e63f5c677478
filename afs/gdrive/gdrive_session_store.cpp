/*
 * Keeps one slot per account, keyed by lower-cased e-mail, and runs callbacks on a slot while its
 * lock is held. Access, sign-in, removal and location listing go through withUserSession, which
 * finds or creates the slot, loads the session file on first use and sets the caller's timeout.
 * There are two lock levels: lock_ guards the map and is released before a slot lock is taken, so
 * a slow request for one account does not hold up another. Sign-in changes memory alone;
 * saveAllSessions writes the files.
 */
#include "afs/gdrive/gdrive_session_store.h"

#include "afs/gdrive/gdrive_session_file.h"
#include "kiv/dir_traverser.h"
#include "kiv/extra_log.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_remove.h"
#include "kiv/folder_create.h"
#include "kiv/i18n.h"
#include "kiv/shutdown.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <algorithm>

namespace mrq
{
namespace
{

std::string asciiLower(std::string text)
{
    for (char& c : text)
        c = kiv::asciiToLower(c);
    return text;
}

std::wstring withoutBlankLines(std::wstring text)
{
    kiv::replace(text, L"\n\n", L"\n");
    return text;
}

[[noreturn]] void throwNoConnection(const std::string& email)
{
    throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"Please add a connection to user account %x first."), L"%x",
                                         kiv::utfConvert<std::wstring>(email)));
}
}

GdriveSessionStore::GdriveSessionStore(const kiv::PathString& sessionFolder)
    : sessionFolder_(sessionFolder), onSystemShutdown_(std::make_shared<std::function<void()>>([this] {
          try
          {
              saveAllSessions();
          }
          catch (const kiv::FileError& e)
          {
              kiv::logExtraError(e.toString());
          }
      }))
{
    kiv::onSystemShutdownRegister(onSystemShutdown_);
}

// Copies the slot pointers so that callers can lock the slots one after another with lock_ already
// released. The shared pointers keep the slots alive during that walk.
std::vector<std::shared_ptr<GdriveSessionStore::SessionSlot>> GdriveSessionStore::allSlots()
{
    std::lock_guard guard(lock_);
    std::vector<std::shared_ptr<SessionSlot>> slots;
    for (const auto& [email, slot] : sessions_)
        slots.push_back(slot);
    return slots;
}

std::optional<GdriveSessionStore::UserSession> GdriveSessionStore::readSession(const std::string& email, const std::shared_ptr<int>& timeout)
{
    std::optional<GdriveStoredSession> stored = readGdriveSessionFile(getGdriveSessionFilePath(sessionFolder_, email));
    if (!stored)
        return std::nullopt;
    stored->accessBuffer->setOperationTimeout(timeout);
    UserSession session{stored->accessBuffer, nullptr};
    try
    {
        session.drivesBuffer = stored->myDrive ? std::make_shared<GdriveDrivesBuffer>(*stored->accessBuffer, std::move(stored->myDrive),
                                                                                      std::move(stored->sharedDrives))
                                               : std::make_shared<GdriveDrivesBuffer>(*stored->accessBuffer); // an older file: tokens only
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot read database file %x."), L"%x",
                                              L"\"" + kiv::utfConvert<std::wstring>(getGdriveSessionFilePath(sessionFolder_, email)) + L"\""),
                             e.toString());
    }
    return session;
}

// The callback runs with the account's lock held and may fill or reset the session through the
// reference, which is the slot's own optional. std::mutex is not recursive, so a callback must not
// call back into the store for the same account; it would wait for itself.
void GdriveSessionStore::withUserSession(const std::string& email, int timeoutSec,
                                         const std::function<void(std::optional<UserSession>& session)>& callback)
{
    const std::string key = asciiLower(email);
    getGdriveSessionFilePath(sessionFolder_, email); // refuses an e-mail that could leave the folder, before any file access
    std::shared_ptr<SessionSlot> slot;
    {
        std::lock_guard guard(lock_);
        std::shared_ptr<SessionSlot>& entry = sessions_[key];
        if (!entry)
            entry = std::make_shared<SessionSlot>();
        slot = entry;
    }
    std::lock_guard slotGuard(slot->lock);
    const auto timeout = std::make_shared<int>(timeoutSec);
    if (!slot->loadAttempted)
    {
        try
        {
            slot->userSession = readSession(email, timeout);
        }
        catch (const kiv::FileError& e)
        {
            throw kiv::SysError(withoutBlankLines(e.toString()));
        }
        // Reached when the file was read or does not exist, so an absent file is not looked for
        // again. A read that throws skips this line, and the next call tries the file once more.
        slot->loadAttempted = true;
    }
    // Each call brings its own timeout, which replaces the one left by the previous call; an empty
    // slot has no buffer to set it on.
    if (slot->userSession)
        slot->userSession->accessBuffer->setOperationTimeout(timeout);
    callback(slot->userSession);
}

AsyncAccessInfo GdriveSessionStore::accessGlobalFileState(const GdriveLogin& login,
                                                          const std::function<void(GdriveFileStateAtLocation& location)>& useFileState)
{
    AsyncAccessInfo result;
    withUserSession(login.email, effectiveTimeoutSec(login), [&](std::optional<UserSession>& session) {
        if (!session)
            throwNoConnection(login.email);
        result.access = session->accessBuffer->obtainAccess();
        if (!session->drivesBuffer->wasSynced())
            session->drivesBuffer->syncWithGoogle();
        GdriveFileStateAtLocation location = session->drivesBuffer->findLocationWithResync(login.locationName);
        if (location.fileState.isChangeSyncDue())
            location.fileState.applyPendingChanges();
        // The watch is taken in the same lock hold as the lookup, before useFileState. The caller
        // passes it back when it applies the result of a request made after the lock was released,
        // so it spans the time between.
        result.changeWatch = location.fileState.watchChanges();
        useFileState(location);
    });
    return result;
}

std::string GdriveSessionStore::addUserSession(const std::string& loginHint, const std::function<void()>& updateGui, int timeoutSec)
{
    // The browser sign-in waits for the user and runs before a slot is locked, so other work on
    // the account goes on meanwhile.
    const GdriveAccessInfo info = gdriveAuthorizeAccess(loginHint, updateGui, timeoutSec);
    const std::string& email = info.userInfo.email;
    // The browser may be signed in to another account than the one asked for: never store it under that name.
    if (!loginHint.empty() && asciiLower(loginHint) != asciiLower(email))
        throw kiv::SysError(L"Signed in as " + kiv::utfConvert<std::wstring>(email) + L", not as the account asked for: " +
                            kiv::utfConvert<std::wstring>(loginHint));
    withUserSession(email, timeoutSec, [&](std::optional<UserSession>& session) {
        if (session)
        {
            if (asciiLower(session->accessBuffer->getUserEmail()) != asciiLower(email))
                throw kiv::SysError(L"The session file of " + kiv::utfConvert<std::wstring>(email) + L" belongs to " +
                                    kiv::utfConvert<std::wstring>(session->accessBuffer->getUserEmail()));
            // Signing in again swaps the tokens and keeps the cached drive trees.
            session->accessBuffer->replaceAccessInfo(info);
            return;
        }
        auto accessBuffer = std::make_shared<GdriveAccessBuffer>(info);
        const auto timeout = std::make_shared<int>(timeoutSec);
        accessBuffer->setOperationTimeout(timeout);
        auto drivesBuffer = std::make_shared<GdriveDrivesBuffer>(*accessBuffer);
        session = UserSession{accessBuffer, drivesBuffer};
    });
    return email;
}

void GdriveSessionStore::removeUserSession(const std::string& email, int timeoutSec)
{
    try
    {
        withUserSession(email, timeoutSec, [&](std::optional<UserSession>& session) {
            if (session)
                gdriveRevokeAccess(session->accessBuffer->obtainAccess());
        });
    }
    catch (const kiv::SysError&) // the account goes anyway
    {
    }
    const kiv::PathString filePath = getGdriveSessionFilePath(sessionFolder_, email);
    try
    {
        kiv::removeFilePlain(filePath);
    }
    catch (const kiv::FileError& e)
    {
        // A file that is not there counts as removed: an account signed in during this run and not
        // saved yet has none.
        if (kiv::getItemTypeIfExists(filePath))
            throw kiv::SysError(withoutBlankLines(e.toString()));
    }
    // Has to follow the deletion: if the session file was unreadable, the slot is still unloaded
    // and withUserSession reads again here; with the file gone it finds none instead of throwing.
    // The slot stays in the map, marked as loaded and empty, so later access reports a missing
    // connection.
    withUserSession(email, timeoutSec, [](std::optional<UserSession>& session) { session.reset(); });
}

std::vector<std::string> GdriveSessionStore::listAccounts()
{
    std::vector<std::string> emails;
    for (const std::shared_ptr<SessionSlot>& slot : allSlots())
    {
        std::lock_guard guard(slot->lock);
        if (slot->userSession)
            emails.push_back(slot->userSession->accessBuffer->getUserEmail());
    }
    try
    {
        kiv::traverseFolder(sessionFolder_, [&](const kiv::FileInfo& file) {
            const std::string_view name = file.itemName.view();
            if (name.size() > 2 && name.ends_with(".db"))
                emails.emplace_back(name.substr(0, name.rfind('.')));
        }, nullptr, nullptr);
    }
    catch (const kiv::FileError&)
    {
        // A missing folder means that no account was saved yet; other failures go on to the
        // caller.
        if (kiv::getItemTypeIfExists(sessionFolder_))
            throw;
    }
    // An account both loaded and on disk occurs twice, perhaps in different case. Sorting and
    // removal compare the same lower-cased form, so such pairs are adjacent when std::unique looks
    // at neighbours.
    std::sort(emails.begin(), emails.end(), [](const std::string& a, const std::string& b) { return asciiLower(a) < asciiLower(b); });
    emails.erase(std::unique(emails.begin(), emails.end(), [](const std::string& a, const std::string& b) { return asciiLower(a) == asciiLower(b); }),
                 emails.end());
    return emails;
}

std::vector<kiv::PathString> GdriveSessionStore::listLocations(const std::string& email, int timeoutSec)
{
    std::vector<kiv::PathString> names;
    withUserSession(email, timeoutSec, [&](std::optional<UserSession>& session) {
        if (!session)
            throwNoConnection(email);
        if (session->drivesBuffer->isDrivesSyncDue())
            session->drivesBuffer->syncWithGoogle();
        names = session->drivesBuffer->listLocations();
    });
    return names;
}

void GdriveSessionStore::saveAllSessions()
{
    const std::vector<std::shared_ptr<SessionSlot>> slots = allSlots();
    if (slots.empty())
        return;
    // One failing account must not keep the others from being saved, so the first error is held
    // back until the loop is done.
    std::optional<kiv::FileError> firstError;
    for (const std::shared_ptr<SessionSlot>& slot : slots)
    {
        std::lock_guard guard(slot->lock);
        // Skips removed accounts too, so their deleted files are not written again.
        if (!slot->userSession)
            continue;
        try
        {
            const UserSession& session = *slot->userSession;
            writeGdriveSessionFile(getGdriveSessionFilePath(sessionFolder_, session.accessBuffer->getUserEmail()),
                                   serializeGdriveSession(*session.accessBuffer, session.drivesBuffer->getMyDrive(),
                                                          session.drivesBuffer->getSharedDrives()));
        }
        catch (const kiv::FileError& e)
        {
            if (!firstError)
                firstError = e;
        }
    }
    if (firstError)
        throw *firstError;
}

AsyncAccessInfo accessGdriveFileState(const GdriveLogin& login, const std::function<void(GdriveFileStateAtLocation& location)>& useFileState)
{
    const std::shared_ptr<GdriveSessionStore> store = globalGdriveSessionStore.get();
    if (!store)
        throw kiv::SysError(kiv::formatSystemErrorText("accessGlobalFileState", L"", L"Function call not allowed during init/shutdown."));
    return store->accessGlobalFileState(login, useFileState);
}
}
