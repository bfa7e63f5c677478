/*
 * Checks on background threads whether folders exist, while the calling thread updates the status,
 * answers password prompts and sorts the outcomes into a FolderStatus. Each device has its own
 * thread group and, if asked for, one authentication that its checks wait for. Prompts travel
 * through a queue that the authentication side holds weakly, so a thread left behind when the call
 * ends does not wait for an answer.
 */
#include "base/compare/folder_status.h"

#include "kiv/i18n.h"
#include "kiv/protected.h"
#include "kiv/ring_buffer.h"
#include "kiv/string_tools.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <future>
#include <memory>
#include <vector>

namespace mrq
{
namespace
{
using namespace std::chrono_literals;

// Paces the UI updates and prompt look-ups while a check is pending: at most about 40 rounds a
// second.
constexpr std::chrono::milliseconds WAIT_STEP = 25ms;

struct AsyncPrompt
{
    std::wstring msg;
    std::wstring lastErrorMsg;
    std::promise<PathString> password;
};

using PromptQueue = kiv::Protected<kiv::RingBuffer<AsyncPrompt>>;

// Called on a device's authentication thread: queues the prompt for the calling thread and waits for
// its answer. Once the queue is gone (the check ended), the prompt fails at once.
RequestPasswordFun makePasswordForwarder(const std::weak_ptr<PromptQueue>& weakQueue)
{
    return [weakQueue](const std::wstring& msg, const std::wstring& lastErrorMsg)
    {
        std::future<PathString> password;
        {
            // This strong reference goes before the wait below. Held longer, it would keep the
            // queue alive, and the promise could not break when the caller leaves.
            const std::shared_ptr<PromptQueue> queue = weakQueue.lock();
            if (!queue)
                throw std::future_error(std::future_errc::broken_promise);
            queue->access([&](kiv::RingBuffer<AsyncPrompt>& prompts)
            {
                AsyncPrompt& prompt = prompts.emplace_back(AsyncPrompt{msg, lastErrorMsg, {}});
                // Taken inside the access: afterwards the calling thread may answer and remove the
                // prompt, and the reference would dangle.
                password = prompt.password.get_future();
            });
        }
        return password.get();
    };
}
}

FolderStatus getFolderStatusParallel(const std::set<AbstractPath>& folderPaths, const DeviceParallelOps& deviceParallelOps, bool authenticate,
                                     const RequestPasswordFun& requestPassword, PhaseCallback& callback)
{
    std::map<AfsDevice, std::vector<AbstractPath>, DeviceLess> perDevice;
    // Paths on the null device are dropped and appear in no set of the result.
    for (const AbstractPath& folderPath : folderPaths)
        if (!AbstractFileSystem::isNullDevice(folderPath))
            perDevice[folderPath.afsDevice].push_back(folderPath);

    std::shared_ptr<PromptQueue> promptQueue;
    if (requestPassword)
        promptQueue = std::make_shared<PromptQueue>();

    using CheckTask = std::packaged_task<bool()>;
    std::vector<std::unique_ptr<kiv::ThreadGroup<CheckTask>>> groups; // destroyed first: they refer to nothing of ours
    std::vector<std::pair<AbstractPath, std::future<bool>>> waitList;

    for (const auto& [device, devicePaths] : perDevice)
    {
        const size_t parallelOps = getDeviceParallelOps(deviceParallelOps, device);
        const std::wstring rootDisplay = device.ref().getDisplayPath(AfsPath());
        auto& group = groups.emplace_back(std::make_unique<kiv::ThreadGroup<CheckTask>>(parallelOps, kiv::utfConvert<PathString>(L"DirExist: " + rootDisplay)));
        group->detach(); // a hanging check must not hold up the caller

        // Stays invalid without authentication, which the checks test for. It is shared because
        // several checks may call get on it.
        std::shared_future<void> authenticated;
        if (authenticate)
        {
            RequestPasswordFun forwarder = promptQueue ? makePasswordForwarder(promptQueue) : RequestPasswordFun();
            authenticated = kiv::runAsync([device, forwarder = std::move(forwarder), threadName = kiv::utfConvert<PathString>(L"Auth: " + rootDisplay)]
            {
                kiv::setCurrentThreadName(threadName);
                device.ref().authenticateAccess(forwarder);
            }).share();
        }

        for (const AbstractPath& folderPath : devicePaths)
        {
            // Captures by value, as the detached group may run the task after this function has
            // returned.
            CheckTask task([folderPath, authenticated]
            {
                if (authenticated.valid())
                    authenticated.get(); // its failure is the failure of every check of the device
                return AbstractFileSystem::getItemTypeIfExists(folderPath).has_value();
            });
            // The future must be taken before the task is moved into the group.
            waitList.emplace_back(folderPath, task.get_future());
            group->run(std::move(task));
        }
    }

    FolderStatus status;
    for (auto& [folderPath, result] : waitList)
    {
        callback.updateStatus(kiv::replaceCopy(kiv::translate(L"Searching for folder %x..."), L"%x",
                                               L"\"" + AbstractFileSystem::getDisplayPath(folderPath) + L"\""));

        // Results are collected in queue order, so a slow check delays the collecting of later
        // ones but not their running. Prompts of all devices are served here, at most one per
        // step.
        while (result.wait_for(WAIT_STEP) != std::future_status::ready)
        {
            callback.requestUiUpdate(false);
            if (promptQueue)
                promptQueue->access([&](kiv::RingBuffer<AsyncPrompt>& prompts)
                {
                    if (!prompts.empty())
                    {
                        AsyncPrompt& prompt = prompts.front();
                        // If requestPassword throws, the prompt is still queued; the exception
                        // ends the call, the queue goes with it, and the waiting thread gets a
                        // broken promise.
                        prompt.password.set_value(requestPassword(prompt.msg, prompt.lastErrorMsg));
                        prompts.pop_front();
                    }
                });
        }

        try
        {
            if (result.get())
                status.existing.insert(folderPath);
            else
                status.notExisting.insert(folderPath);
        }
        catch (const kiv::ErrorAccessRefused& e)
        {
            // A refused access is entered twice, as a failed check and as a refusal.
            status.failedChecks.emplace(folderPath, e);
            status.refusedAccess.insert(folderPath);
        }
        catch (const kiv::FileError& e)
        {
            status.failedChecks.emplace(folderPath, e);
        }
    }
    return status;
}
}
