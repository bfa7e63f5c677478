// The callback of the engine benchmarks: progress and info messages vanish; warnings (unless switched
// off), errors and fatal errors go to standard error, so that a run that did not do its work says so.
// Every error is ignored.
#pragma once

#include "base/process_callback.h"
#include "kiv/utf.h"

#include <cstdio>
#include <string>

namespace mwbench
{
class QuietCallback : public mrq::ProcessCallback
{
public:
    void initNewPhase(int, int64_t, mrq::ProcessPhase) override {}
    void forceUiUpdateNoThrow() override {}
    void updateDataProcessed(int, int64_t) override {}
    void updateDataTotal(int, int64_t) override {}
    void requestUiUpdate(bool) override {}
    void updateStatus(std::wstring&&) override {}
    void logMessage(const std::wstring& msg, MsgType type) override
    {
        if (type != MsgType::info)
            print("", msg);
    }
    void reportWarning(const std::wstring& msg, bool& warningActive) override
    {
        if (warningActive)
            print("warning: ", msg);
    }
    Response reportError(const ErrorInfo& e) override
    {
        ++errorCount;
        print("error: ", e.msg);
        return Response::ignore;
    }
    void reportFatalError(const std::wstring& msg) override
    {
        ++errorCount;
        print("fatal: ", msg);
    }

    int errorCount = 0;

private:
    static void print(const char* kind, const std::wstring& msg)
    {
        std::fprintf(stderr, "%s%s\n", kind, kiv::utfConvert<std::string>(msg).c_str());
    }
};
}
