// Test helpers of the comparison model: base folder pairs on in-memory devices, a recording phase
// callback, and short builders for file attributes and last-synchronous-state records.
#pragma once

#include "base/file_hierarchy.h"
#include "base/in_sync_state.h"
#include "base/process_callback.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mrq::test
{
// Left on the MemFs volume "left", right on "right"; an empty volume name gives the null device.
std::shared_ptr<BaseFolderPair> makeBaseFolderPair(CompareVariant cmpVar = CompareVariant::timeAndSize,
                                                   int fileTimeTolerance = 2,
                                                   const std::vector<unsigned int>& ignoreTimeShiftMinutes = {},
                                                   const std::string& volumeLeft = "left",
                                                   const std::string& volumeRight = "right");

inline FileAttributes fileAttr(int64_t modTime, uint64_t fileSize, uint64_t filePrint = 0)
{
    return {modTime, fileSize, filePrint, false};
}

// Records every log message and status; cancels (throws CancelProcess) at a UI update on request.
class RecordingCallback : public PhaseCallback
{
public:
    void updateDataProcessed(int, int64_t) override {}
    void updateDataTotal(int, int64_t) override {}
    void requestUiUpdate(bool force) override;
    void updateStatus(std::wstring&& msg) override;
    void logMessage(const std::wstring& msg, MsgType type) override;
    void reportWarning(const std::wstring& msg, bool& warningActive) override;
    Response reportError(const ErrorInfo& errorInfo) override;
    void reportFatalError(const std::wstring& msg) override;

    bool cancelRequested = false;
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> statusTexts;
};

// The texts of the direction conflicts, for comparisons with syncDirConflict.
Utf8String conflictText(const wchar_t* reason);
}
