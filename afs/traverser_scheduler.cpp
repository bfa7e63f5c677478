/*
 * Packs a task's failure text, time and retry count (0 at the first failure) into one record,
 * hands it to the callback's folder or item method and returns the answer, by which the scheduler
 * requeues or drops the task.
 */
#include "afs/traverser_scheduler.h"

namespace mrq
{
AbstractFileSystem::TraverserCallback::HandleError reportTaskError(AbstractFileSystem::TraverserCallback& callback,
                                                                    const PathString& errorItemName,
                                                                    const std::wstring& errorText,
                                                                    std::chrono::steady_clock::time_point failTime,
                                                                    size_t retryNumber)
{
    const AbstractFileSystem::TraverserCallback::ErrorInfo errorInfo{errorText, failTime, retryNumber};
    if (errorItemName.empty())
        return callback.reportFolderError(errorInfo);
    return callback.reportItemError(errorInfo, errorItemName);
}
}
