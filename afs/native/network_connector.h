// Connecting network shares before a folder on them is read: one process-wide NetworkConnector merges
// equal requests made at the same time into one attempt and lets one attempt per server run at a
// time. On Linux the system mounts shares (fstab, autofs, the desktop's GVfs), so the connect step
// itself does nothing and connectNetworkFolder finds no share to connect; the connector keeps its
// merging and ordering for any connect step it is given. Failures are kiv::FileError.
//
//   two threads, equal requests at once   => one attempt; both get its result or its error
//   the same request after it has ended   => a new attempt
#pragma once

#include "kiv/path_string.h"

#include <compare>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>

namespace mrq
{
using kiv::PathString;

struct NetworkConnectRequest
{
    PathString localName;  // where the share is to appear; empty for none
    PathString remoteName; // the share root: \\server\share, //server/share, server:/export
    bool allowUserInteraction = false;

    std::weak_ordering operator<=>(const NetworkConnectRequest& other) const;
    bool operator==(const NetworkConnectRequest& other) const { return (*this <=> other) == 0; }
};

// The remote name up to its last separator ('\' or '/'); the whole name when it has none.
//   \\server\share => \\server      //nas/data => //nas      server => server
PathString getNetworkServerName(const PathString& remoteName);

// The system's connect step: nothing to do, the system mounts network shares.
void addNetworkConnection(const NetworkConnectRequest& request);

class NetworkConnector
{
public:
    using ConnectFunction = std::function<void(const NetworkConnectRequest& request)>; // throws kiv::FileError

    explicit NetworkConnector(ConnectFunction connectStep = addNetworkConnection) : connectStep_(std::move(connectStep)) {}

    // Returns once the share is connected; raises the attempt's error, also to callers that joined it.
    void connect(const NetworkConnectRequest& request);

    // For diagnostics: callers so far that joined an attempt in progress, and the attempts now
    // running or waiting for a server.
    size_t getJoinedCallerCount() const;
    size_t getServerUseCount(const PathString& serverName) const;

private:
    struct ServerLock
    {
        std::mutex attemptLock; // held while an attempt for a share of the server runs
        size_t useCount = 0;
    };
    struct NativeLess
    {
        bool operator()(const PathString& lhs, const PathString& rhs) const;
    };

    const ConnectFunction connectStep_;

    mutable std::mutex lock_; // guards the members below; never held during an attempt or a wait
    std::map<NetworkConnectRequest, std::shared_future<void>> attempts_;
    std::map<PathString, ServerLock, NativeLess> serverLocks_;
    size_t joinedCallerCount_ = 0;
};

// Created at the first call; null once the process has begun to exit.
std::shared_ptr<NetworkConnector> getNetworkConnector();

// Connects the share that a resolved local folder lies on, where one must be connected first. On
// Linux a reachable share is mounted by the system, and a drive or share path of a file written on
// Windows resolves to a folder that never exists: there is nothing to connect.
void connectNetworkFolder(const PathString& folderPath, bool allowUserInteraction);
}
