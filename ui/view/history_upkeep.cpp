/*
 * Finds history files that are gone and reads and applies configuration notes. findMissingFiles
 * hands its checks to runPerPath and collects the answers in list order against a single deadline;
 * file errors become plain return values.
 */
#include "ui/view/history_upkeep.h"

#include "base/config/merge_config.h"
#include "kiv/file_access.h"

namespace mrq
{
namespace
{
class SteadyCheckClock : public CheckClock
{
public:
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
    bool waitUntil(const std::future<bool>& result, std::chrono::steady_clock::time_point deadline) const override
    {
        return result.wait_until(deadline) == std::future_status::ready;
    }
};

bool isReady(const std::future<bool>& result)
{
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
}

const CheckClock& steadyCheckClock()
{
    static const SteadyCheckClock clock;
    return clock;
}

bool isItemAvailable(const PathString& itemPath)
{
    try
    {
        kiv::getItemType(itemPath);
        return true;
    }
    catch (const kiv::FileError&)
    {
        return false;
    }
}

std::vector<PathString> findMissingFiles(const std::vector<PathString>& filePaths, const std::function<bool(const PathString&)>& isAvailable,
                                         const CheckClock& clock)
{
    std::vector<std::future<bool>> checks;
    // The lambda runs before runPerPath returns, so checks is filled here, with one future per
    // path at the same index.
    runPerPath<bool>(filePaths, isAvailable, historyUpkeepThreadsMax, [&](std::vector<std::future<bool>>&& futures) { checks = std::move(futures); });
    // One deadline for the whole list: the bound does not add up over many slow files.
    const auto deadline = clock.now() + historyCheckBound;

    std::vector<PathString> missing;
    bool waiting = true;
    for (size_t i = 0; i < checks.size(); ++i)
    {
        // After the first timeout waiting stays false, and the remaining checks are only polled.
        if (waiting)
            waiting = clock.waitUntil(checks[i], deadline);
        // get() would block on an unfinished check, so it is called only once the result is there.
        // Futures of a promise do not wait when destroyed, so checks still running do not delay
        // the return.
        if ((waiting || isReady(checks[i])) && !checks[i].get())
            missing.push_back(filePaths[i]);
    }
    return missing;
}

std::wstring readConfigNotes(const PathString& filePath)
{
    try
    {
        return readMergedConfig({filePath}).config.mainCfg.notes;
    }
    catch (const kiv::FileError&)
    {
        return {};
    }
}

bool applyReadNotes(ConfigView& view, const PathString& filePath, const std::wstring& notes)
{
    const ConfigView::Details* details = view.getItem(filePath).details;
    // Equal notes report no change, which spares the caller a repaint.
    if (!details || details->notes == notes)
        return false;
    view.setNotes(filePath, notes);
    return true;
}
}
