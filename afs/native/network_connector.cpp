/*
 * Merges equal requests that overlap in time into one attempt and runs the attempts for one server
 * one after the other. A caller of connect() looks its request up under lock_: if it is there, the
 * caller waits on that attempt's future; otherwise it enters a future of its own, runs the connect
 * step under the server's mutex, removes its entry and only then wakes the waiters. The ordering
 * of requests decides which ones count as equal.
 */
#include "afs/native/network_connector.h"

#include "kiv/file_path.h"
#include "kiv/globals.h"

#include <exception>

namespace mrq
{
std::weak_ordering NetworkConnectRequest::operator<=>(const NetworkConnectRequest& other) const
{
    if (const std::weak_ordering cmp = kiv::compareNativePath(localName, other.localName); cmp != 0)
        return cmp;
    if (const std::weak_ordering cmp = kiv::compareNativePath(remoteName, other.remoteName); cmp != 0)
        return cmp;
    // Part of the order, so a request that may ask the user never joins one that may not, even for
    // the same share.
    return allowUserInteraction <=> other.allowUserInteraction;
}

PathString getNetworkServerName(const PathString& remoteName)
{
    // "server:/export" is cut at index 7 and gives "server:".
    const size_t lastSeparator = remoteName.view().find_last_of("\\/");
    return lastSeparator == PathString::npos ? remoteName : remoteName.substr(0, lastSeparator);
}

void addNetworkConnection(const NetworkConnectRequest& /*request*/) {}

bool NetworkConnector::NativeLess::operator()(const PathString& lhs, const PathString& rhs) const
{
    return kiv::compareNativePath(lhs, rhs) < 0;
}

void NetworkConnector::connect(const NetworkConnectRequest& request)
{
    const PathString serverName = getNetworkServerName(request.remoteName);
    std::promise<void> outcome;
    std::shared_future<void> sharedOutcome = outcome.get_future().share();
    ServerLock* serverLock = nullptr;
    {
        std::unique_lock guard(lock_);
        if (const auto it = attempts_.find(request); it != attempts_.end())
        {
            // A copy, since the running attempt may erase the map entry once lock_ is free.
            const std::shared_future<void> attempt = it->second;
            ++joinedCallerCount_;
            guard.unlock();
            attempt.get(); // the attempt's error, rethrown to every caller
            return;
        }
        serverLock = &serverLocks_[serverName]; // map nodes stay where they are
        // Counted before lock_ is released: another attempt ending for this server would otherwise
        // erase the mutex this caller is about to lock.
        ++serverLock->useCount;
        try
        {
            attempts_.emplace(request, std::move(sharedOutcome));
        }
        catch (...)
        {
            if (--serverLock->useCount == 0)
                serverLocks_.erase(serverName);
            throw;
        }
    }

    std::exception_ptr error;
    {
        // Released before the block below, which may erase the map node holding this mutex.
        std::lock_guard serverGuard(serverLock->attemptLock); // shares of one server one after the other
        try
        {
            connectStep_(request);
        }
        catch (...)
        {
            // Kept instead of thrown on, so that the entries are removed first and the waiters get
            // this same error.
            error = std::current_exception();
        }
    }

    // Taken out of the attempts before the waiters wake, so a call after this one returned starts anew.
    {
        std::lock_guard guard(lock_);
        attempts_.erase(request);
        if (--serverLock->useCount == 0)
            serverLocks_.erase(serverName);
    }

    if (error)
    {
        outcome.set_exception(error);
        std::rethrow_exception(error);
    }
    outcome.set_value();
}

size_t NetworkConnector::getJoinedCallerCount() const
{
    std::lock_guard guard(lock_);
    return joinedCallerCount_;
}

size_t NetworkConnector::getServerUseCount(const PathString& serverName) const
{
    std::lock_guard guard(lock_);
    const auto it = serverLocks_.find(serverName);
    return it == serverLocks_.end() ? 0 : it->second.useCount;
}

namespace
{
constinit kiv::Global<NetworkConnector> globalNetworkConnector;
[[maybe_unused]] const bool networkConnectorExitRegistered = kiv::registerGlobalExit<globalNetworkConnector>();
}

std::shared_ptr<NetworkConnector> getNetworkConnector()
{
    return globalNetworkConnector.getOrCreate([] { return std::make_unique<NetworkConnector>(); });
}

void connectNetworkFolder(const PathString& /*folderPath*/, bool /*allowUserInteraction*/) {}
}
