// Test helpers of the comparison engine: filters in one call, the name of the calling thread, and a
// scripted ProcessCallback that records everything and notes any call made off its owner's thread.
#pragma once

#include "afs/device_factory.h"
#include "base/folder_pair_cfg.h"
#include "base/path_filter.h"
#include "base/tests/model_testutil.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace mrq::test
{
inline FilterRef nullFilter() { return std::make_shared<NullFilter>(); }
inline FilterRef nameFilter(const char* include, const char* exclude) { return std::make_shared<NameFilter>(PathString(include), PathString(exclude)); }

// The full name the calling thread was given, as UTF-8.
std::string currentThreadName();

// Forwards to a RecordingCallback (rec) and counts the calls made on another thread than the one
// that created it; initNewPhase is recorded too.
class ScriptedProcessCallback : public ProcessCallback
{
public:
    void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase) override;
    void forceUiUpdateNoThrow() override { check(); }
    void updateDataProcessed(int items, int64_t bytes) override { check(); rec.updateDataProcessed(items, bytes); }
    void updateDataTotal(int items, int64_t bytes) override { check(); rec.updateDataTotal(items, bytes); }
    void requestUiUpdate(bool force) override { check(); rec.requestUiUpdate(force); }
    void updateStatus(std::wstring&& msg) override
    {
        check();
        if (onStatus)
            onStatus(msg);
        rec.updateStatus(std::move(msg));
    }
    void logMessage(const std::wstring& msg, MsgType type) override { check(); rec.logMessage(msg, type); }
    void reportWarning(const std::wstring& msg, bool& warningActive) override { check(); rec.reportWarning(msg, warningActive); }
    Response reportError(const ErrorInfo& errorInfo) override { check(); return rec.reportError(errorInfo); }
    void reportFatalError(const std::wstring& msg) override { check(); rec.reportFatalError(msg); }
    const RunPause* getRunPause() const override { return rec.getRunPause(); }

    RecordingCallback rec;
    std::vector<std::tuple<int, int64_t, ProcessPhase>> phases;
    int callsOffThread = 0;
    std::function<void(const std::wstring&)> onStatus; // may throw

private:
    void check()
    {
        if (std::this_thread::get_id() != owner_)
            ++callsOffThread;
    }
    const std::thread::id owner_ = std::this_thread::get_id();
};

// "mem:<volume>/<path>" phrases name MemFs paths while the object lives; each resolution can be slowed.
class MemPhrases
{
public:
    explicit MemPhrases(std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    ~MemPhrases();
    MemPhrases(const MemPhrases&) = delete;
    MemPhrases& operator=(const MemPhrases&) = delete;

    std::atomic<int> resolved{0};

private:
    BackEnd previous_;
};

// A pair configuration with the defaults of a new folder pair.
FolderPairCfg makePairCfg(CompareVariant variant, FilterRef hardFilter = nullFilter(), SymlinkHandling links = SymlinkHandling::exclude);
// The same with two folder phrases.
FolderPairCfg makePairCfg(const std::string& left, const std::string& right, CompareVariant variant = CompareVariant::timeAndSize);
}
