#include "base/compare/lock_holder.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"

namespace mrq
{
LockHolder::LockHolder(const std::set<PathString>& folderPaths, bool& warnDirectoryLockFailed, PhaseCallback& callback)
{
    using namespace std::chrono_literals;

    std::wstring failures;
    for (const PathString& folderPath : folderPaths)
        try
        {
            lockHolder_.emplace_back(folderPath, PathString("sync.mwr_lock"), [&](const std::wstring& statusText) { callback.updateStatus(std::wstring(statusText)); },
                                     25ms);
        }
        catch (const kiv::FileError& e)
        {
            failures += L"\n\n" + kiv::replaceCopy(e.toString(), L"\n\n", L"\n");
        }

    if (!failures.empty())
        callback.reportWarning(kiv::translate(L"Cannot set directory locks for the following folders:") + failures, warnDirectoryLockFailed);
}
}
