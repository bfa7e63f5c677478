// Test helpers of the comparison model: base folder pairs on in-memory devices, a recording phase
// callback, and short builders for file attributes and last-synchronous-state records.
#pragma once

#include "base/file_hierarchy.h"
#include "base/in_sync_state.h"
#include "base/process_callback.h"

#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace mrq::test
{
constexpr SelectSide L = SelectSide::left;
constexpr SelectSide R = SelectSide::right;

// Left on the MemFs volume "left", right on "right"; an empty volume name gives the null device.
std::shared_ptr<BaseFolderPair> makeBaseFolderPair(CompareVariant cmpVar = CompareVariant::timeAndSize,
                                                   int fileTimeTolerance = 2,
                                                   const std::vector<unsigned int>& ignoreTimeShiftMinutes = {},
                                                   const std::string& volumeLeft = "left",
                                                   const std::string& volumeRight = "right");

// Any two folders, compared by time and size (2 s tolerance) without a filter.
std::shared_ptr<BaseFolderPair> makeFolderPair(const AbstractPath& left, const AbstractPath& right,
                                               FolderAvailability availabilityLeft = FolderAvailability::available,
                                               FolderAvailability availabilityRight = FolderAvailability::available);

inline FileAttributes fileAttr(int64_t modTime, uint64_t fileSize, uint64_t filePrint = 0)
{
    return {modTime, fileSize, filePrint, false};
}

// Records every message, status, error and fatal error and the thread of each call. Answers errors
// from a script (then ignore), and cancels (throws CancelProcess) at a UI update on request or at the
// given call.
class RecordingCallback : public PhaseCallback
{
public:
    void updateDataProcessed(int items, int64_t bytes) override;
    void updateDataTotal(int items, int64_t bytes) override;
    void requestUiUpdate(bool force) override;
    void updateStatus(std::wstring&& msg) override;
    void logMessage(const std::wstring& msg, MsgType type) override;
    void reportWarning(const std::wstring& msg, bool& warningActive) override;
    Response reportError(const ErrorInfo& errorInfo) override;
    void reportFatalError(const std::wstring& msg) override;
    const RunPause* getRunPause() const override { return runPause; }

    // Answers "retry" `times` times, then ignore.
    void retryErrors(size_t times) { errorAnswers.assign(times, Response::retry); }

    bool cancelRequested = false;
    std::optional<size_t> cancelAtCall; // 1 for the first reporting call (not the amounts)
    std::vector<Response> errorAnswers; // consumed from the front; ignore once empty
    bool clearWarningSwitch = false;    // the user asks not to see the warning again
    const RunPause* runPause = nullptr; // the pause the run's workers honour

    std::vector<std::wstring> warnings;
    std::vector<std::wstring> statusTexts;
    std::vector<std::pair<std::wstring, MsgType>> logMessages;
    std::vector<ErrorInfo> errors;
    std::vector<std::wstring> fatalErrors;
    std::vector<std::string> callOrder; // "log", "error", "warning", "fatal", "status" in call order
    std::set<std::thread::id> callingThreads;
    ProgressStats processed;
    ProgressStats total;

private:
    void countCall(const char* kind);
    size_t callCount_ = 0;
};

// The texts of the direction conflicts, for comparisons with syncDirConflict.
Utf8String conflictText(const wchar_t* reason);
}
