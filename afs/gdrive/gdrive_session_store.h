// The signed-in cloud accounts of the process: each account's tokens and locations are handed out only
// under that account's lock, loaded from its session file on first use and written back at program end
// and at the end of the desktop session. Adding (browser sign-in), removing (revocation, file deleted)
// and listing accounts and an account's locations. Failures are SysError; saving throws FileError.
//
//   access of an account without a session => "Please add a connection to user account anna@x.com first."
//   no store in its holder                 => "Function call not allowed during init/shutdown. [accessGlobalFileState]"
//   sign-in as another account than asked  => "Signed in as b@x.com, not as the account asked for: a@x.com"
#pragma once

#include "afs/gdrive/gdrive_drives_buffer.h"
#include "afs/gdrive/gdrive_paths.h"
#include "kiv/globals.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
struct AsyncAccessInfo
{
    GdriveAccess access;
    std::shared_ptr<ItemChangeWatch> changeWatch;
};

class GdriveSessionStore
{
public:
    explicit GdriveSessionStore(const kiv::PathString& sessionFolder);
    GdriveSessionStore(const GdriveSessionStore&) = delete;
    GdriveSessionStore& operator=(const GdriveSessionStore&) = delete;

    // Signs in with the browser; returns the account's e-mail. A non-empty loginHint must be the
    // account that signs in.
    std::string addUserSession(const std::string& loginHint, const std::function<void()>& updateGui, int timeoutSec);
    void removeUserSession(const std::string& email, int timeoutSec);
    std::vector<std::string> listAccounts();
    std::vector<kiv::PathString> listLocations(const std::string& email, int timeoutSec);

    // Runs useFileState on the location's tree under the account's lock.
    AsyncAccessInfo accessGlobalFileState(const GdriveLogin& login, const std::function<void(GdriveFileStateAtLocation& location)>& useFileState);

    void saveAllSessions(); // throw FileError

    const kiv::PathString& getSessionFolder() const { return sessionFolder_; }

private:
    struct UserSession
    {
        std::shared_ptr<GdriveAccessBuffer> accessBuffer;
        std::shared_ptr<GdriveDrivesBuffer> drivesBuffer;
    };
    struct SessionSlot
    {
        std::mutex lock;
        bool loadAttempted = false;
        std::optional<UserSession> userSession;
    };

    void withUserSession(const std::string& email, int timeoutSec, const std::function<void(std::optional<UserSession>& session)>& callback);
    std::optional<UserSession> readSession(const std::string& email, const std::shared_ptr<int>& timeout);
    std::vector<std::shared_ptr<SessionSlot>> allSlots();

    const kiv::PathString sessionFolder_;
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<SessionSlot>> sessions_; // key: e-mail with A-Z in lower case
    const std::shared_ptr<std::function<void()>> onSystemShutdown_;
};

extern constinit kiv::Global<GdriveSessionStore> globalGdriveSessionStore;

// accessGlobalFileState on the store in the holder.
AsyncAccessInfo accessGdriveFileState(const GdriveLogin& login, const std::function<void(GdriveFileStateAtLocation& location)>& useFileState);
}
