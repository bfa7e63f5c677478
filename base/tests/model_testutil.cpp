/*
 * Builds folder pairs for tests and records what the code under test reports. Both builders supply
 * a NullFilter. In the callback the reporting methods store their argument first and then pass
 * through countCall, which notes thread and order and may throw CancelProcess; status and log
 * calls go on to requestUiUpdate, a second place to cancel. A test sets the answers and cancel
 * switches beforehand and reads the recorded members afterwards.
 */
#include "base/tests/model_testutil.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/algorithm.h"
#include "base/direction_rules.h"
#include "base/path_filter.h"

namespace mrq::test
{
std::shared_ptr<BaseFolderPair> makeBaseFolderPair(CompareVariant cmpVar, int fileTimeTolerance,
                                                   const std::vector<unsigned int>& ignoreTimeShiftMinutes,
                                                   const std::string& volumeLeft, const std::string& volumeRight)
{
    return std::make_shared<BaseFolderPair>(MemFs::makeRoot(volumeLeft), FolderAvailability::available,
                                            MemFs::makeRoot(volumeRight), FolderAvailability::available,
                                            std::make_shared<NullFilter>(), cmpVar, fileTimeTolerance, ignoreTimeShiftMinutes);
}

std::shared_ptr<BaseFolderPair> makeFolderPair(const AbstractPath& left, const AbstractPath& right, FolderAvailability availabilityLeft,
                                               FolderAvailability availabilityRight)
{
    return std::make_shared<BaseFolderPair>(left, availabilityLeft, right, availabilityRight, std::make_shared<NullFilter>(),
                                            CompareVariant::timeAndSize, 2, std::vector<unsigned int>{});
}

void RecordingCallback::countCall(const char* kind)
{
    callingThreads.insert(std::this_thread::get_id());
    if (*kind)
        callOrder.push_back(kind);
    // The counter moves only while cancelAtCall is set. With a value of 3, two reporting calls
    // return and the third throws, after its text and its kind have been recorded.
    if (cancelAtCall && ++callCount_ == *cancelAtCall)
        throw CancelProcess();
}

void RecordingCallback::updateDataProcessed(int items, int64_t bytes)
{
    callingThreads.insert(std::this_thread::get_id());
    processed.items += items;
    processed.bytes += bytes;
}

void RecordingCallback::updateDataTotal(int items, int64_t bytes)
{
    callingThreads.insert(std::this_thread::get_id());
    total.items += items;
    total.bytes += bytes;
}

void RecordingCallback::requestUiUpdate(bool /*force*/)
{
    callingThreads.insert(std::this_thread::get_id());
    if (cancelRequested)
        throw CancelProcess();
}

void RecordingCallback::updateStatus(std::wstring&& msg)
{
    statusTexts.push_back(std::move(msg));
    countCall("status");
    requestUiUpdate(false);
}

void RecordingCallback::logMessage(const std::wstring& msg, MsgType type)
{
    if (type == MsgType::warning)
        warnings.push_back(msg);
    logMessages.emplace_back(msg, type);
    countCall("log");
    requestUiUpdate(false);
}

void RecordingCallback::reportWarning(const std::wstring& msg, bool& warningActive)
{
    warnings.push_back(msg);
    countCall("warning");
    // Not reached when countCall throws, so a cancelling warning leaves the switch as it was.
    if (clearWarningSwitch)
        warningActive = false;
}

PhaseCallback::Response RecordingCallback::reportError(const ErrorInfo& errorInfo)
{
    errors.push_back(errorInfo);
    countCall("error");
    // After retryErrors(2) the first two errors get retry, and the third finds the list empty and
    // gets ignore. A throw in countCall uses up no answer.
    if (errorAnswers.empty())
        return Response::ignore;
    const Response answer = errorAnswers.front();
    errorAnswers.erase(errorAnswers.begin());
    return answer;
}

void RecordingCallback::reportFatalError(const std::wstring& msg)
{
    fatalErrors.push_back(msg);
    countCall("fatal");
}

Utf8String conflictText(const wchar_t* reason)
{
    return getDirectionConflictText(reason);
}
}
