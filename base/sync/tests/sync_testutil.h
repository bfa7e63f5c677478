// Test helpers of the synchronisation engine: a folder pair on two fresh in-memory volumes (and a
// third for versions) with its two deletion handlers, and the run of its three passes through a
// recording callback.
#pragma once

#include "afs/tests/mem_fs_testutil.h"
#include "base/sync/folder_pair_syncer.h"
#include "base/tests/model_testutil.h"

#include <memory>
#include <string>
#include <vector>

namespace mrq::test
{
struct SyncFixture
{
    // versionsOnRight: the versioning folder at that path of the right volume; empty: the root of `versions`.
    explicit SyncFixture(DeletionPolicy policy = DeletionPolicy::permanent, VersioningStyle style = VersioningStyle::replace,
                         CompareVariant cmpVar = CompareVariant::timeAndSize, const MemFsOptions& options = {},
                         const PathString& versionsOnRight = {});

    // The operation writes right (direction right) or left.
    FilePair& fileLeftOnly(const PathString& name, const std::string& content, ContainerObject* parent = nullptr);
    FilePair& fileRightOnly(const PathString& name, const std::string& content, ContainerObject* parent = nullptr);
    FilePair& fileBoth(const PathString& nameL, const std::string& contentL, const PathString& nameR, const std::string& contentR,
                       ContainerObject* parent = nullptr);

    void run(size_t threadCount = 1);

    // Log messages of one type, in order.
    std::vector<std::wstring> logs(PhaseCallback::MsgType type = PhaseCallback::MsgType::info) const;
    bool logged(const std::wstring& text, PhaseCallback::MsgType type = PhaseCallback::MsgType::info) const;

    MemVolume left;
    MemVolume right;
    MemVolume versions;
    std::shared_ptr<BaseFolderPair> base;
    bool recyclerWarned = false;
    bool warnRecyclerMissing = true;
    DeletionHandler delLeft;
    DeletionHandler delRight;
    RecordingCallback callback;
    bool verifyCopiedFiles = false;
    bool failSafeFileCopy = true;
    static constexpr time_t START_TIME = 1772353815; // 2026-03-01 09:30:15 in Berlin
};

// Both sides' items of a volume with their contents ("a=x", folders "d/", links "l->t").
std::vector<std::string> describe(const MemVolume& volume);
}

namespace mrq::test
{
// The process form of the recording callback: phases counted, everything else recorded by `rec`.
struct ProcessRecorder : ProcessCallback
{
    void updateDataProcessed(int items, int64_t bytes) override { rec.updateDataProcessed(items, bytes); }
    void updateDataTotal(int items, int64_t bytes) override { rec.updateDataTotal(items, bytes); }
    void requestUiUpdate(bool force) override { rec.requestUiUpdate(force); }
    void updateStatus(std::wstring&& msg) override { rec.updateStatus(std::move(msg)); }
    void logMessage(const std::wstring& msg, MsgType type) override { rec.logMessage(msg, type); }
    void reportWarning(const std::wstring& msg, bool& warningActive) override { rec.reportWarning(msg, warningActive); }
    Response reportError(const ErrorInfo& errorInfo) override { return rec.reportError(errorInfo); }
    void reportFatalError(const std::wstring& msg) override { rec.reportFatalError(msg); }
    void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase) override
    {
        ++phases;
        rec.total = {itemsTotal, bytesTotal};
        rec.processed = {};
    }
    void forceUiUpdateNoThrow() override {}

    RecordingCallback rec;
    int phases = 0;
};

// A folder pair on two fresh volumes with one file to copy to the right, as the comparison gives it.
std::shared_ptr<BaseFolderPair> makePairWithOneCopy(MemVolume& left, MemVolume& right, const PathString& name = "a");
}
