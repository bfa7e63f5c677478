#include "kiv/extra_log.h"

#include "kiv/globals.h"
#include "kiv/utf.h"

namespace kiv
{
namespace
{
constinit Global<Protected<impl::ExtraLog>> globalExtraLog;
[[maybe_unused]] const bool extraLogExitRegistered = registerGlobalExit<globalExtraLog>();
}

void logMsg(std::vector<LogEntry>& log, const std::wstring& message, MessageType type, time_t time)
{
    log.push_back({static_cast<int64_t>(time), type, utfConvert<Utf8String>(message)});
}

namespace
{
void logExtra(const std::wstring& message, MessageType type)
{
    if (const std::shared_ptr<Protected<impl::ExtraLog>> extraLog = impl::getExtraLog())
    {
        const time_t now = std::time(nullptr);
        extraLog->access([&](impl::ExtraLog& log) { logMsg(log.entries, message, type, now); });
    }
}
}

void logExtraError(const std::wstring& message) { logExtra(message, MessageType::error); }

void logExtraInfo(const std::wstring& message) { logExtra(message, MessageType::info); }

namespace impl
{
ExtraLog::~ExtraLog()
{
    if (!entries.empty() && consumer)
        try
        {
            consumer(entries);
        }
        catch (...) // at exit there is nowhere left to report a failing consumer
        {
        }
}

std::shared_ptr<Protected<ExtraLog>> getExtraLog()
{
    return globalExtraLog.getOrCreate([] { return std::make_unique<Protected<ExtraLog>>(); });
}

std::vector<LogEntry> fetchExtraLogEntries()
{
    if (const std::shared_ptr<Protected<ExtraLog>> extraLog = getExtraLog())
        return extraLog->access([](ExtraLog& log) { return std::exchange(log.entries, {}); });
    return {};
}

void flushExtraLog()
{
    const std::shared_ptr<Protected<ExtraLog>> extraLog = getExtraLog();
    if (!extraLog)
        return;
    std::vector<LogEntry> pending;
    ExtraLogConsumer consumer;
    extraLog->access([&](ExtraLog& log) {
        if (log.consumer)
        {
            pending.swap(log.entries);
            consumer = log.consumer;
        }
    });
    if (!pending.empty())
        try
        {
            consumer(pending);
        }
        catch (...) // the process ends: there is nowhere left to report it
        {
        }
}

void installExtraLogConsumer(ExtraLogConsumer consumer)
{
    if (const std::shared_ptr<Protected<ExtraLog>> extraLog = getExtraLog())
        extraLog->access([&](ExtraLog& log) { log.consumer.swap(consumer); });
    // the previous consumer, now in `consumer`, is destroyed here, outside the lock
}
}
}
