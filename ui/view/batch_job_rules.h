// What the batch-job dialog decides without a window: the settings it edits as one record, the
// pictures and switches that follow them, and the explanation naming the command line that starts a
// saved job (the launcher, quoted for a shell, and the job file). Pure functions; nothing fails.
//
//   getBatchJobExplanation(L"Start: %x", "/opt/My Sync", L"configuration file")
//       => L"Start: '/opt/My Sync/Mirrorwright' <configuration file>.mwr_batch"
#pragma once

#include "base/settings_enums.h"
#include "kiv/path_string.h"

#include <string>

namespace mrq
{
struct BatchDialogConfig
{
    bool runMinimized = false;
    bool autoClose = false;
    BatchErrorHandling errorHandling = BatchErrorHandling::showPopup;
    PostBatchAction postBatchAction = PostBatchAction::none;
    bool ignoreErrors = false;

    bool operator==(const BatchDialogConfig&) const = default;
};

enum class BatchDialogResult
{
    cancel = 0,
    saveAs,
};

struct BatchDialogLook
{
    bool ignoreErrorsImageInColour = false;
    bool errorHandlingEnabled = false; // with errors ignored there is nothing to decide
    bool runMinimizedImageInColour = false;
};
BatchDialogLook getBatchDialogLook(const BatchDialogConfig& config);

// Every "%x" of the (translated) text becomes the launcher in the installation folder, quoted as one
// shell word, and "<configuration file>.mwr_batch" with the translated word.
std::wstring getBatchJobExplanation(const std::wstring& text, const kiv::PathString& installDir, const std::wstring& configFileWord);
}
