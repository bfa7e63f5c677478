/*
 * Keeps in-memory volumes and the folder pair model in step, so that a test can run the real sync
 * engine on them. The file helpers of the fixture store an item on its volume and add a matching
 * row with a direction; run then hands the model to the syncer with the fixture's deletion
 * handlers and callback. Afterwards the log queries read what the callback recorded, and describe
 * turns a volume into strings to compare.
 */
#include "base/sync/tests/sync_testutil.h"

#include "base/path_filter.h"

namespace mrq::test
{
// Members are initialised in the order of their declaration, not of this list. The volumes and the
// two recycler flags must stay declared before the deletion handlers, which are built from them.
// Both handlers get the same versioning folder.
SyncFixture::SyncFixture(DeletionPolicy policy, VersioningStyle style, CompareVariant cmpVar, const MemFsOptions& options,
                         const PathString& versionsOnRight)
    : left("left", options), right("right", options), versions("versions", options),
      base(std::make_shared<BaseFolderPair>(left.root, FolderAvailability::available, right.root, FolderAvailability::available,
                                            std::make_shared<NullFilter>(), cmpVar, 2, std::vector<unsigned int>())),
      delLeft(left.root, recyclerWarned, warnRecyclerMissing, policy, versionsOnRight.empty() ? versions.root : right.at(versionsOnRight),
              style, START_TIME),
      delRight(right.root, recyclerWarned, warnRecyclerMissing, policy, versionsOnRight.empty() ? versions.root : right.at(versionsOnRight),
               style, START_TIME)
{
}

namespace
{
// A container may be named differently on the two sides, such as D and d, so the path has to be
// taken from the side the file is stored on.
PathString joinRel(ContainerObject& parent, SelectSide side, const PathString& name)
{
    return appendAfsPath(AfsPath(side == SelectSide::left ? parent.getContainerRelPath<SelectSide::left>()
                                                          : parent.getContainerRelPath<SelectSide::right>()), name).value;
}
}

// A null parent means the base pair. Time and size of the row are those of the stored file, as a
// comparison would have found them. With the direction right this is a creation.
FilePair& SyncFixture::fileLeftOnly(const PathString& name, const std::string& content, ContainerObject* parent)
{
    ContainerObject& con = parent ? *parent : *base;
    left.device.addFile(joinRel(con, SelectSide::left, name), content, 1000);
    FilePair& file = con.addFileLeftOnly(name, fileAttr(1000, content.size()));
    file.setSyncDir(SyncDirection::right);
    return file;
}

FilePair& SyncFixture::fileRightOnly(const PathString& name, const std::string& content, ContainerObject* parent)
{
    ContainerObject& con = parent ? *parent : *base;
    right.device.addFile(joinRel(con, SelectSide::right, name), content, 1000);
    FilePair& file = con.addFileRightOnly(name, fileAttr(1000, content.size()));
    // The right side has the item and the left has not, so this direction deletes it.
    file.setSyncDir(SyncDirection::right);
    return file;
}

// The left file gets the later time, 2000 against 1000, which fits the result leftNewer set below.
FilePair& SyncFixture::fileBoth(const PathString& nameL, const std::string& contentL, const PathString& nameR, const std::string& contentR,
                                ContainerObject* parent)
{
    ContainerObject& con = parent ? *parent : *base;
    left.device.addFile(joinRel(con, SelectSide::left, nameL), contentL, 2000);
    right.device.addFile(joinRel(con, SelectSide::right, nameR), contentR, 1000);
    FilePair& file = con.addFile(nameL, fileAttr(2000, contentL.size()), nameR, fileAttr(1000, contentR.size()));
    // Only equal contents under different names count as equal, which leaves a rename to do. Equal
    // contents under one name still become leftNewer, so that the row is an overwrite.
    file.setContentResult(contentL == contentR && nameL != nameR ? ContentResult::equal : ContentResult::leftNewer);
    file.setSyncDir(SyncDirection::right);
    return file;
}

void SyncFixture::run(size_t threadCount)
{
    // Built anew for each run, so a test can change verifyCopiedFiles or failSafeFileCopy after
    // constructing the fixture.
    const SyncCtx ctx{verifyCopiedFiles, false, failSafeFileCopy, nullptr, delLeft, delRight, threadCount};
    FolderPairSyncer::runSync(ctx, *base, callback);
}

std::vector<std::wstring> SyncFixture::logs(PhaseCallback::MsgType type) const
{
    std::vector<std::wstring> out;
    for (const auto& [msg, msgType] : callback.logMessages)
        if (msgType == type)
            out.push_back(msg);
    return out;
}

bool SyncFixture::logged(const std::wstring& text, PhaseCallback::MsgType type) const
{
    // The whole message has to match; a part of it is not enough.
    for (const std::wstring& msg : logs(type))
        if (msg == text)
            return true;
    return false;
}

std::vector<std::string> describe(const MemVolume& volume)
{
    std::vector<std::string> out;
    // The strings keep the order of the snapshot, and tests compare the whole vector, so their
    // expected lists must follow that order.
    for (const auto& [path, node] : volume.device.getSnapshot())
    {
        const std::string name = toStdString(path);
        // The volume's root has an empty path and is not listed.
        if (name.empty())
            continue;
        switch (node.type)
        {
            case kiv::ItemType::file:
                out.push_back(name + "=" + node.content);
                break;
            case kiv::ItemType::folder:
                out.push_back(name + "/");
                break;
            case kiv::ItemType::symlink:
                out.push_back(name + "->" + toStdString(node.linkTarget));
                break;
        }
    }
    return out;
}
}

namespace mrq::test
{
std::shared_ptr<BaseFolderPair> makePairWithOneCopy(MemVolume& left, MemVolume& right, const PathString& name)
{
    auto base = std::make_shared<BaseFolderPair>(left.root, FolderAvailability::available, right.root, FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
    left.device.addFile(name, "data", 1000);
    // The size 4 is the length of "data", and the time is that of the stored file.
    base->addFileLeftOnly(name, fileAttr(1000, 4)).setSyncDir(SyncDirection::right);
    return base;
}
}
