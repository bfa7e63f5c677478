/*
 * Gives one text to the callback twice, first as a log message, then as the status.
 */
#include "base/item_progress.h"

#include "kiv/format_unit.h"

#include <algorithm>
#include <cmath>

namespace mrq
{
void logAndShowStatus(PhaseCallback& callback, const std::wstring& text)
{
    callback.logMessage(text, PhaseCallback::MsgType::info);
    callback.updateStatus(std::wstring(text));
}
}
