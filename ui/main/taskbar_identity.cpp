/*
 * Forwards an identity call to the replacement held in one function-local static, and does nothing
 * while that replacement is empty.
 */
#include "ui/main/taskbar_identity.h"

#include <utility>

namespace mrq
{
namespace
{
SetAppUserModelIdFunction& replacementForTesting()
{
    static SetAppUserModelIdFunction replacement; // GUI thread only
    return replacement;
}
}

void setWindowAppUserModelId(wxWindow& window, const std::string& appUserModelId, const kiv::PathString& relaunchCommand,
                             const std::wstring& relaunchDisplayName)
{
    // Bound by reference, so the stored function is not copied; an empty std::function tests false
    // here.
    if (const SetAppUserModelIdFunction& replacement = replacementForTesting())
        replacement(window, appUserModelId, relaunchCommand, relaunchDisplayName);
}

void setWindowAppUserModelIdForTesting(SetAppUserModelIdFunction replacement) { replacementForTesting() = std::move(replacement); }
}
