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

void RecordingCallback::requestUiUpdate(bool /*force*/)
{
    if (cancelRequested)
        throw CancelProcess();
}

void RecordingCallback::updateStatus(std::wstring&& msg)
{
    statusTexts.push_back(std::move(msg));
    requestUiUpdate(false);
}

void RecordingCallback::logMessage(const std::wstring& msg, MsgType type)
{
    if (type == MsgType::warning)
        warnings.push_back(msg);
    requestUiUpdate(false);
}

void RecordingCallback::reportWarning(const std::wstring& msg, bool& /*warningActive*/)
{
    warnings.push_back(msg);
}

PhaseCallback::Response RecordingCallback::reportError(const ErrorInfo& /*errorInfo*/)
{
    return Response::ignore;
}

void RecordingCallback::reportFatalError(const std::wstring& /*msg*/) {}

Utf8String conflictText(const wchar_t* reason)
{
    return getDirectionConflictText(reason);
}
}
