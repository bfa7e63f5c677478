// What the options dialog decides without a window: the fifteen optional confirmation and warning
// dialogs that can be shown again (hidden ones listed first), the count of hidden ones, the age
// limit of logs as check box and number, and sound paths as stored. Plain functions over GlobalConfig;
// nothing fails.
//
//   getHiddenDialogsText(0) => L"(No dialogs hidden)"     getHiddenDialogsText(3) => L"(3 dialogs hidden)"
//   line 2 => L"Do you want to save changes to [configuration]?"
//   getLogAgeControls(-1, 30) => unchecked, 30            getStoredLogAge(false, 12) => -1
#pragma once

#include "base/config/global_config.h"

#include <functional>
#include <string>
#include <vector>

namespace mrq
{
struct OptionalDialogItem
{
    std::wstring text; // translated; a name the dialog would fill in is given in words ("[folder]"), a count as 42
    std::function<bool(const GlobalConfig& cfg)> isShown;
    std::function<void(GlobalConfig& cfg, bool show)> setShown;
};

// In the order of the list, before hidden ones are moved up.
std::vector<OptionalDialogItem> getOptionalDialogItems();
// The dialogs that the settings hide first, each group in its own order.
void putHiddenDialogsFirst(std::vector<OptionalDialogItem>& items, const GlobalConfig& cfg);

std::wstring getHiddenDialogsText(int hiddenCount);

struct LogAgeControls
{
    bool deleteOldLogs = false;
    int maxAgeDays = 0;

    bool operator==(const LogAgeControls&) const = default;
};
// 0 or less keeps every log: the box unchecked and the number at the default.
LogAgeControls getLogAgeControls(int logfilesMaxAgeDays, int defaultMaxAgeDays);
int getStoredLogAge(bool deleteOldLogs, int maxAgeDays);

// Without the spaces and control characters 9 to 13 at both ends.
std::wstring trimSoundPath(const std::wstring& text);
}
