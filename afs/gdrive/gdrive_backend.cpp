/*
 * Connects the Google Drive device to the program. Start-up builds the HTTPS pool and the session
 * store from the given folders, then registers the working phrase handler; teardown saves the
 * sessions and empties both holders. The account functions share one wrapper, which fetches the
 * store and turns a SysError into a FileError with a message for the user. The login and web
 * address lookups test the path's device type and give an empty value for a device of another
 * kind.
 */
#include "afs/gdrive/gdrive_backend.h"

#include "afs/gdrive/gdrive_device.h"
#include "afs/gdrive/gdrive_https.h"
#include "afs/gdrive/gdrive_oauth.h"
#include "afs/gdrive/gdrive_session_store.h"
#include "afs/path_macros.h"
#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <unistd.h>

namespace mrq
{
// Static initialisation in this order; each holder registers its exit function before the next object,
// so static destruction ends the store and the pool (whose sessions hold cookies), then the initialiser
// (waiting for the last cookie), then the counter.
constinit kiv::Global<UniSessionCounter> globalGdriveLibCounter;
namespace
{
// The constant exists for its initialiser, which makes the call a part of static initialisation,
// ahead of the initialiser object below that uses the counter.
const bool gdriveLibCounterCreated = createLibCounter<globalGdriveLibCounter>();
UniInitializer gdriveLibInitializer(globalGdriveLibCounter);
}
constinit kiv::Global<GdriveHttpsPool> globalGdriveHttpsPool;
namespace
{
const bool gdriveHttpsPoolRegistered = kiv::registerGlobalExit<globalGdriveHttpsPool>();
}
constinit kiv::Global<GdriveSessionStore> globalGdriveSessionStore;
namespace
{
const bool sessionStoreRegistered = kiv::registerGlobalExit<globalGdriveSessionStore>();

std::wstring googleDriveMessage(const wchar_t* text) { return kiv::replaceCopy(kiv::translate(text), L"%x", L"Google Drive"); }

std::wstring accountMessage(const wchar_t* text, const std::string& email)
{
    // An empty AfsPath is the root of the account, so the message shows the account itself and not
    // a folder in it.
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(getGdriveDisplayPath({{email, {}, 10}, AfsPath()})));
}

// The store of the process for one account function; its SysError becomes a FileError with the message.
template <class Function>
auto withSessionStore(const char* functionName, const std::wstring& message, Function function)
{
    try
    {
        // The shared pointer keeps the store alive until the function returns, even if teardown
        // empties the global holder meanwhile.
        const std::shared_ptr<GdriveSessionStore> store = globalGdriveSessionStore.get();
        if (!store)
            throw kiv::SysError(kiv::formatSystemErrorText(functionName, L"", L"Function call not allowed during init/shutdown."));
        return function(*store);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(message, e.toString());
    }
}

void startUp(const BackEndFolders& folders)
{
    setGdriveClientRegistrationFile(kiv::appendPath(folders.resourceFolder, "gdrive-client.json"));
    const PathString caCertFile = kiv::appendPath(folders.resourceFolder, "cacert.pem");
    // F_OK asks for mere existence. An empty path tells the pool that there is no certificate file
    // of our own.
    globalGdriveHttpsPool.set(std::make_unique<GdriveHttpsPool>(::access(caCertFile.c_str(), F_OK) == 0 ? caCertFile : PathString()));
    globalGdriveSessionStore.set(std::make_unique<GdriveSessionStore>(kiv::appendPath(folders.configFolder, "GoogleDrive")));
    // Comes last, once the pool and the store are in place: from here on phrases can create
    // devices that need both. Until then the entry from gdriveBackEnd holds the placeholder
    // handler.
    registerBackEnd({DeviceKind::gdrive, gdrivePhraseHandler(), startUp, gdriveTeardown});
}
}

bool acceptsItemPathPhraseGdrive(const PathString& phrase)
{
    const PathString expanded = expandMacros(phrase);
    const std::string_view text = kiv::trimCopy(expanded.view());
    // With the prefix "gdrive:", a phrase "  GDrive:/x" passes: trimmed, its first 7 characters
    // match but for letter case. "gdriv" is too short and fails on the size test.
    return text.size() >= gdrivePrefix.size() && kiv::equalAsciiNoCase(text.substr(0, gdrivePrefix.size()), gdrivePrefix);
}

AbstractPath createItemPathGdrive(const PathString& phrase)
{
    const GdrivePath path = parseGdrivePathPhrase(phrase);
    return AbstractPath(kiv::makeSharedRef<GdriveFileSystem>(path.login), path.itemPath);
}

PathPhraseHandler gdrivePhraseHandler() { return {acceptsItemPathPhraseGdrive, createItemPathGdrive}; }

GdriveLogin getGdriveLogin(const AbstractPath& ap)
{
    if (const auto* device = dynamic_cast<const GdriveFileSystem*>(&ap.afsDevice.ref()))
        return device->getLogin();
    return {};
}

std::wstring getGdriveFolderUrl(const AbstractPath& ap)
{
    if (const auto* device = dynamic_cast<const GdriveFileSystem*>(&ap.afsDevice.ref()))
        return device->getFolderUrl(ap.afsPath);
    return {};
}

std::string gdriveAddUser(const std::function<void()>& updateGui, int timeoutSec)
{
    // The empty e-mail leaves the choice of account to the user, whereas
    // GdriveFileSystem::authenticateAccess passes the one it needs.
    return withSessionStore("gdriveAddUser", googleDriveMessage(L"Unable to connect to %x."),
                            [&](GdriveSessionStore& store) { return store.addUserSession("", updateGui, timeoutSec); });
}

void gdriveRemoveUser(const std::string& email, int timeoutSec)
{
    withSessionStore("gdriveRemoveUser", accountMessage(L"Unable to disconnect from %x.", email),
                     [&](GdriveSessionStore& store) { store.removeUserSession(email, timeoutSec); });
}

std::vector<std::string> gdriveListAccounts()
{
    return withSessionStore("gdriveListAccounts", googleDriveMessage(L"Unable to connect to %x."),
                            [](GdriveSessionStore& store) { return store.listAccounts(); });
}

std::vector<PathString> gdriveListLocations(const std::string& email, int timeoutSec)
{
    return withSessionStore("gdriveListLocations", accountMessage(L"Unable to connect to %x.", email),
                            [&](GdriveSessionStore& store) { return store.listLocations(email, timeoutSec); });
}

void gdriveTeardown()
{
    // The local pointer ends with this if statement, so it no longer holds the store when the
    // global is emptied below. A failed save is logged and the release goes on.
    if (const std::shared_ptr<GdriveSessionStore> store = globalGdriveSessionStore.get())
        try
        {
            store->saveAllSessions();
        }
        catch (const kiv::FileError& e)
        {
            kiv::logExtraError(e.toString());
        }
    globalGdriveSessionStore.set(nullptr);
    globalGdriveHttpsPool.set(nullptr);
}

BackEnd gdriveBackEnd()
{
    // startUp stands here as a function to be called later; it registers the same device kind
    // again with the real phrase handler.
    return {DeviceKind::gdrive,
            unavailablePhrases(DeviceKind::gdrive),
            startUp,
            gdriveTeardown};
}
}
