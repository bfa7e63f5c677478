#include "afs/mtp/mtp_traverser.h"

#include "afs/listed_name.h"
#include "afs/mtp/mtp_access.h"
#include "afs/mtp/mtp_lookup.h"
#include "afs/traverser_scheduler.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <algorithm>
#include <mutex>

namespace mrq
{
namespace
{
using TraverserCallback = AbstractFileSystem::TraverserCallback;

// The device's session for the whole traversal, opened by the first task that needs it; a failed
// opening is that task's error, and the next task tries again.
class TraversalDevice
{
public:
    explicit TraversalDevice(const PathString& deviceName) : deviceName_(deviceName) {}

    const PathString& deviceName() const { return deviceName_; }

    MtpDevice& get()
    {
        std::lock_guard guard(lock_);
        if (!device_)
            try
            {
                device_ = openMtpDevice(deviceName_);
            }
            catch (const kiv::SysError& e)
            {
                throw kiv::FileError(formatMtpMessage(L"Cannot open directory %x.", {deviceName_, AfsPath()}), e.toString());
            }
        return *device_;
    }

private:
    const PathString deviceName_;
    std::mutex lock_;
    std::shared_ptr<MtpDevice> device_;
};

struct MtpChildEntry
{
    std::optional<PathString> name; // none: the device gives the child no name, it is passed over
    std::optional<MtpItemDetails> details; // none: read again by a task of its own
};

// An empty name fails the folder's listing (SysError).
MtpChildEntry makeChildEntry(const MtpProperties& props, const AfsPath& folderPath)
{
    const std::optional<std::string> name = getMtpItemName(props);
    if (!name)
        return {};
    if (name->empty())
        throw kiv::SysError(kiv::formatSystemErrorText("MtpDevice::readProperties", L"", L"Folder contains an item without name."));

    MtpChildEntry entry{PathString(name->data(), name->size()), std::nullopt};
    try
    {
        entry.details = parseItemDetails(props, folderPath.value.empty());
    }
    catch (const kiv::SysError&) {} // read again by a task whose error names the item
    return entry;
}

struct ListedChild
{
    std::string objectId;
    std::optional<MtpChildEntry> entry; // none: its read failed, a task of its own reads it again
};

struct GetDirDetails
{
    std::optional<std::string> folderObjectId; // none for a base folder: resolved by its path
    std::shared_ptr<TraversalDevice> device;
    AfsPath folderPath;

    // The children's properties are read here, one request each: a task per child would cost more
    // than the request on a fast device.
    std::vector<ListedChild> operator()(const TravContext&) const
    {
        MtpDevice& dev = device->get();
        std::string objectId;
        if (folderObjectId)
            objectId = *folderObjectId;
        else
            try
            {
                const MtpItemLocation location = locateMtpItem(dev, folderPath);
                if (!location.missingNames.empty())
                    throwMtpItemMissing(location);
                objectId = location.objectId;
            }
            catch (const kiv::SysError& e)
            {
                throw kiv::FileError(formatMtpMessage(L"Cannot open directory %x.", {device->deviceName(), folderPath}), e.toString());
            }
        try
        {
            std::vector<ListedChild> children;
            for (MtpListedChild& child : dev.listChildren(objectId))
            {
                std::string& childId = child.objectId;
                MtpProperties props;
                try
                {
                    props = takeMtpProperties(dev, child);
                }
                catch (const kiv::SysError&)
                {
                    children.push_back({std::move(childId), std::nullopt});
                    continue;
                }
                std::optional<MtpChildEntry> entry;
                try
                {
                    entry = makeChildEntry(props, folderPath);
                }
                catch (const kiv::SysError&) {} // an empty name: its own task fails, and only it
                children.push_back({std::move(childId), std::move(entry)});
            }
            return children;
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMtpMessage(L"Cannot read directory %x.", {device->deviceName(), folderPath}), e.toString());
        }
    }
};

struct GetItemName
{
    std::string childObjectId;
    std::shared_ptr<TraversalDevice> device;
    AfsPath folderPath;

    MtpChildEntry operator()(const TravContext&) const
    {
        try
        {
            return makeChildEntry(device->get().readProperties(childObjectId), folderPath);
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMtpMessage(L"Cannot read directory %x.", {device->deviceName(), folderPath}), e.toString());
        }
    }
};

struct GetItemDetails
{
    std::string objectId;
    std::shared_ptr<TraversalDevice> device;
    AfsPath itemPath;

    MtpItemDetails operator()(const TravContext&) const
    {
        try
        {
            return parseItemDetails(device->get().readProperties(objectId), getParentAfsPath(itemPath)->value.empty());
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMtpMessage(L"Cannot read file attributes of %x.", {device->deviceName(), itemPath}), e.toString());
        }
    }
};

using MtpScheduler = TaskScheduler<TravContext, GetDirDetails, GetItemName, GetItemDetails>;

struct MtpResultHandlers
{
    void onResult(MtpScheduler& scheduler, GetDirDetails&& task, TravContext&& context, std::vector<ListedChild>&& children)
    {
        for (ListedChild& child : children)
            if (child.entry)
                onChildEntry(scheduler, child.objectId, task.device, task.folderPath, context, std::move(*child.entry));
        // Each at the front of the queue: from the last to the first, they are read in listing order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (!it->entry)
                scheduler.run(GetItemName{std::move(it->objectId), task.device, task.folderPath}, TravContext{{}, 0, context.callback},
                              true /*insertFront*/);
    }

    void onResult(MtpScheduler& scheduler, GetItemName&& task, TravContext&& context, MtpChildEntry&& entry)
    {
        onChildEntry(scheduler, task.childObjectId, task.device, task.folderPath, context, std::move(entry));
    }

    static void onChildEntry(MtpScheduler& scheduler, const std::string& childObjectId, const std::shared_ptr<TraversalDevice>& device,
                             const AfsPath& folderPath, const TravContext& context, MtpChildEntry&& entry)
    {
        if (!entry.name)
            return;
        if (!isValidListedName(entry.name->view()) &&
            !acceptListedName(*context.callback, *entry.name, getMtpDisplayPath({device->deviceName(), folderPath})))
            return;

        if (entry.details)
            dispatch(scheduler, *entry.details, childObjectId, device, folderPath, *entry.name, context.callback);
        else
            scheduler.run(GetItemDetails{childObjectId, device, appendAfsPath(folderPath, *entry.name)}, TravContext{*entry.name, 0, context.callback},
                          false /*insertFront*/);
    }

    void onResult(MtpScheduler& scheduler, GetItemDetails&& task, TravContext&& context, MtpItemDetails&& details)
    {
        dispatch(scheduler, details, task.objectId, task.device, *getParentAfsPath(task.itemPath), getAfsItemName(task.itemPath), context.callback);
    }

    static void dispatch(MtpScheduler& scheduler, const MtpItemDetails& details, const std::string& objectId,
                         const std::shared_ptr<TraversalDevice>& device, const AfsPath& folderPath, const PathString& itemName,
                         const std::shared_ptr<TraverserCallback>& callback)
    {
        switch (details.itemType)
        {
            case MtpItemType::file:
                callback->onFile({itemName, details.fileSize, details.modTime, details.filePrint, false});
                break;
            case MtpItemType::folder:
                if (std::shared_ptr<TraverserCallback> sub = callback->onFolder({itemName, false}))
                    scheduler.run(GetDirDetails{objectId, device, appendAfsPath(folderPath, itemName)}, TravContext{{}, 0, std::move(sub)},
                                  false /*insertFront*/);
                break;
            case MtpItemType::unsupported:
                break;
        }
    }
};
}

void runMtpTraverser(const PathString& deviceName, const AbstractFileSystem::TraverserWorkload& workload, size_t parallelOps)
{
    const auto device = std::make_shared<TraversalDevice>(deviceName);
    std::vector<std::pair<MtpScheduler::AnyTask, TravContext>> initialTasks;
    for (const auto& [folderPath, callback] : workload)
        initialTasks.emplace_back(GetDirDetails{std::nullopt, device, folderPath}, TravContext{{}, 0, callback});

    MtpResultHandlers handlers;
    MtpScheduler scheduler(std::move(initialTasks), std::max<size_t>(parallelOps, 1), "MTP Traverser", handlers);
}
}
