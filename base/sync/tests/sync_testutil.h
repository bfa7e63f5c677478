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
    explicit SyncFixture(DeletionPolicy policy = DeletionPolicy::permanent, VersioningStyle style = VersioningStyle::replace,
                         CompareVariant cmpVar = CompareVariant::timeAndSize, const MemFsOptions& options = {});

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
