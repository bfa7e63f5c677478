// Fixtures of the operations on selected items: two base folders on the in-memory device or on the
// local file system, a comparison tree over them, and a process callback that records what the
// operation reports and answers errors as the test says.
#pragma once

#include "afs/native/native.h"
#include "afs/tests/mem_fs_testutil.h"
#include "afs/native/tests/native_paths.h"
#include "base/direction_map.h"
#include "base/file_hierarchy.h"
#include "base/path_filter.h"
#include "base/process_callback.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mrq::seltest
{
constexpr SelectSide L = SelectSide::left;
constexpr SelectSide R = SelectSide::right;

using test::MemFs;

class RecordingCallback : public ProcessCallback
{
public:
    struct LogEntry
    {
        std::wstring text;
        MsgType type;
    };

    ProgressStats processed{};
    ProgressStats total{};
    std::vector<std::wstring> statuses;
    std::vector<LogEntry> log;
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> fatalErrors;

    // The answer to each reportError; the default ignores.
    std::function<Response(const ErrorInfo&)> onError = [](const ErrorInfo&) { return Response::ignore; };
    // Runs at every status update; may throw CancelProcess.
    std::function<void(const std::wstring& status)> onStatus;
    // Runs at every refresh request (where a long copy looks for a cancel); may throw CancelProcess.
    std::function<void()> onUiUpdate;
    bool switchOffWarning = false; // the user asks not to be warned again

    void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase) override
    {
        processed = {};
        total = {itemsTotal, bytesTotal};
    }
    void forceUiUpdateNoThrow() override {}

    void updateDataProcessed(int itemsDelta, int64_t bytesDelta) override
    {
        processed.items += itemsDelta;
        processed.bytes += bytesDelta;
    }
    void updateDataTotal(int itemsDelta, int64_t bytesDelta) override
    {
        total.items += itemsDelta;
        total.bytes += bytesDelta;
    }
    void requestUiUpdate(bool /*force*/) override
    {
        if (onUiUpdate)
            onUiUpdate();
    }
    void updateStatus(std::wstring&& text) override
    {
        statuses.push_back(text);
        if (onStatus)
            onStatus(statuses.back());
    }
    void logMessage(const std::wstring& text, MsgType type) override { log.push_back({text, type}); }
    void reportWarning(const std::wstring& text, bool& warningActive) override
    {
        warnings.push_back(text);
        if (switchOffWarning)
            warningActive = false;
    }
    Response reportError(const ErrorInfo& errorInfo) override
    {
        errors.push_back(errorInfo.msg);
        return onError(errorInfo);
    }
    void reportFatalError(const std::wstring& text) override { fatalErrors.push_back(text); }

    std::vector<std::wstring> logTexts(MsgType type) const
    {
        std::vector<std::wstring> texts;
        for (const LogEntry& entry : log)
            if (entry.type == type)
                texts.push_back(entry.text);
        return texts;
    }
};

using kiv::test::ScopedEnv;

enum class Storage
{
    memory,
    local,
};

inline std::string storageName(const testing::TestParamInfo<Storage>& info)
{
    return info.param == Storage::memory ? "Memory" : "Local";
}

// Two base folders "L" and "R" with content put there through the device interface, so that both
// kinds of storage are set up by the same code.
class TwoFolders
{
public:
    explicit TwoFolders(Storage storage)
    {
        if (storage == Storage::memory)
        {
            const std::string volume = test::uniqueVolumeName("sel");
            left_ = std::make_unique<AbstractPath>(test::MemFs::makeRoot(volume + "L"));
            right_ = std::make_unique<AbstractPath>(test::MemFs::makeRoot(volume + "R"));
            other_ = std::make_unique<AbstractPath>(test::MemFs::makeRoot(volume + "T"));
        }
        else
        {
            tempFolder_ = std::make_unique<kiv::test::TempFolder>();
            left_ = std::make_unique<AbstractPath>(test::nativePath(*tempFolder_ / "L"));
            right_ = std::make_unique<AbstractPath>(test::nativePath(*tempFolder_ / "R"));
            other_ = std::make_unique<AbstractPath>(test::nativePath(*tempFolder_ / "T"));
        }
        AFS::createMissingFolders(*left_);
        AFS::createMissingFolders(*right_);
        base_ = std::make_shared<BaseFolderPair>(*left_, FolderAvailability::available, *right_, FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2,
                                                 std::vector<unsigned int>{});
    }

    BaseFolderPair& base() { return *base_; }
    const AbstractPath& root(SelectSide side) const { return side == SelectSide::left ? *left_ : *right_; }
    AbstractPath path(SelectSide side, const PathString& relPath) const { return AFS::appendRelPath(root(side), relPath); }
    // The item's display path in quotes, as the operations' texts show it.
    std::wstring quoted(SelectSide side, const PathString& relPath) const { return kiv::quotePath(AFS::getDisplayPath(path(side, relPath))); }
    // A third folder "T" on the same kind of storage, not created.
    AbstractPath other(const PathString& relPath = {}) const { return AFS::appendRelPath(*other_, relPath); }
    // The local folder of a local storage, else empty.
    std::string localFolder() const { return tempFolder_ ? tempFolder_->path() : std::string(); }
    bool isMemory() const { return !tempFolder_; }

    void putFolder(SelectSide side, const PathString& relPath) const { AFS::createMissingFolders(path(side, relPath)); }

    void putFile(SelectSide side, const PathString& relPath, const std::string& content, int64_t modTime = 1'600'000'000) const
    {
        putFile(path(side, relPath), content, modTime);
    }
    static void putFile(const AbstractPath& filePath, const std::string& content, int64_t modTime = 1'600'000'000)
    {
        if (const std::optional<AbstractPath> parent = AFS::getParentPath(filePath))
            AFS::createMissingFolders(*parent);
        std::unique_ptr<AFS::OutputStream> stream = AFS::openOutputStream(filePath, content.size(), modTime);
        stream->write(content.data(), content.size(), nullptr);
        stream->finalize(nullptr);
    }

    // A link to a folder or file beside it, given by its name.
    void putSymlink(SelectSide side, const PathString& relPath, const PathString& targetRelPath, bool toFolder) const
    {
        if (isMemory())
            test::MemFs::of(root(side)).addSymlink(relPath, targetRelPath, toFolder);
        else
        {
            const PathString linkPath = getNativeItemPath(path(side, relPath));
            ASSERT_EQ(::symlink(getNativeItemPath(path(side, targetRelPath)).c_str(), linkPath.c_str()), 0);
        }
    }

    // A file put on storage and added to the tree below parent at once: on one side, or on both with
    // the same content.
    FilePair& fileLeftOnly(ContainerObject& parent, const PathString& name, const std::string& content) const;
    FilePair& fileRightOnly(ContainerObject& parent, const PathString& name, const std::string& content) const;
    FilePair& equalFile(ContainerObject& parent, const PathString& name, const std::string& content) const;

    bool exists(SelectSide side, const PathString& relPath) const { return exists(path(side, relPath)); }
    static bool exists(const AbstractPath& itemPath) { return AFS::getItemTypeIfExists(itemPath).has_value(); }

    std::string content(SelectSide side, const PathString& relPath) const { return content(path(side, relPath)); }
    static std::string content(const AbstractPath& filePath)
    {
        std::unique_ptr<AFS::InputStream> stream = AFS::openInputStream(filePath);
        std::string data;
        char buffer[4096];
        while (const size_t bytesRead = stream->tryRead(buffer, sizeof(buffer), nullptr))
            data.append(buffer, bytesRead);
        return data;
    }

private:
    std::unique_ptr<kiv::test::TempFolder> tempFolder_;
    std::unique_ptr<AbstractPath> left_;
    std::unique_ptr<AbstractPath> right_;
    std::unique_ptr<AbstractPath> other_;
    std::shared_ptr<BaseFolderPair> base_;
};

inline FileAttributes fileAttr(uint64_t size, int64_t modTime = 1'600'000'000)
{
    return {modTime, size, 0, false};
}

// A file pair present on both sides with equal content.
inline FilePair& addEqualFile(ContainerObject& folder, const PathString& name, uint64_t size)
{
    FilePair& file = folder.addFile(name, fileAttr(size), name, fileAttr(size));
    file.setContentResult(ContentResult::equal);
    return file;
}
inline PathString childPath(const ContainerObject& parent, SelectSide side, const PathString& name)
{
    const PathString& folder = side == L ? parent.getContainerRelPath<L>() : parent.getContainerRelPath<R>();
    return folder.empty() ? name : folder + "/" + name;
}

inline FilePair& TwoFolders::fileLeftOnly(ContainerObject& parent, const PathString& name, const std::string& content) const
{
    putFile(L, childPath(parent, L, name), content);
    return parent.addFileLeftOnly(name, fileAttr(content.size()));
}

inline FilePair& TwoFolders::fileRightOnly(ContainerObject& parent, const PathString& name, const std::string& content) const
{
    putFile(R, childPath(parent, R, name), content);
    return parent.addFileRightOnly(name, fileAttr(content.size()));
}

inline FilePair& TwoFolders::equalFile(ContainerObject& parent, const PathString& name, const std::string& content) const
{
    putFile(L, childPath(parent, L, name), content);
    putFile(R, childPath(parent, R, name), content);
    return addEqualFile(parent, name, content.size());
}

// A suite run on each storage (instantiate it with allStorages and storageName): both folders, a
// recording callback and the default directions of a variant for the pair.
class StorageTest : public testing::TestWithParam<Storage>
{
protected:
    FolderPairDirections directions(SyncVariant variant) { return {{&folders.base(), getDefaultDirections(variant)}}; }

    TwoFolders folders{GetParam()};
    RecordingCallback callback;
};

inline const auto allStorages = testing::Values(Storage::memory, Storage::local);
}
