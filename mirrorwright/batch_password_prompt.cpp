#include "mirrorwright/batch_password_prompt.h"

#include "mirrorwright/batch_dialogs.h"
#include "mirrorwright/batch_status_handler.h"

#include "kiv/utf.h"

#include <memory>

namespace mrq
{
RequestPasswordFun makeBatchPasswordPrompt(BatchStatusHandler& statusHandler, BatchDialogs& dialogs)
{
    // Kept only in memory, for this run's next question.
    auto lastPassword = std::make_shared<std::wstring>();
    return [&statusHandler, &dialogs, lastPassword](const std::wstring& msg, const std::wstring& lastErrorMsg) {
        std::wstring password = *lastPassword;
        if (dialogs.showPasswordPrompt(statusHandler.getWindowIfVisible(), msg, lastErrorMsg, password) != kiv::ConfirmationButton::accept)
            statusHandler.cancelProcessNow(CancelReason::userRequest);
        *lastPassword = password;
        return kiv::utfConvert<PathString>(password);
    };
}
}
