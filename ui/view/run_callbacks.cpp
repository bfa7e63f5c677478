/*
 * Wraps a run's status handler in two callbacks that treat a cancel in opposite ways: the password
 * request raises it, the status text absorbs it.
 */
#include "ui/view/run_callbacks.h"

#include <memory>

using namespace mrq;

RequestPasswordFun mrq::makeComparisonPasswordRequest(PasswordPrompt prompt, StatusHandler& handler)
{
    // Shared, because copies of a std::function copy the lambda: all of them must see the last
    // password entered.
    auto password = std::make_shared<PathString>();
    return [prompt = std::move(prompt), password, &handler](const std::wstring& msg, const std::wstring& lastErrorMsg) {
        if (!prompt(msg, lastErrorMsg, *password))
        {
            handler.userRequestCancel();
            handler.requestUiUpdate(true /*force*/); // the cancel check throws CancelProcess
            // Still needed if the update returns normally: a refused prompt must not yield a
            // password.
            throw CancelProcess();
        }
        return *password;
    };
}

NotifyStatusFn mrq::makeStatusTextCallback(StatusHandler& handler)
{
    return [&handler](const std::wstring& msg) {
        try
        {
            handler.updateStatus(std::wstring(msg));
        }
        catch (const CancelProcess&)
        {
        }
    };
}
