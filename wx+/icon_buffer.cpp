/*
 * Supplies file icons to the main thread while one worker loads the slow ones. A retrieval that
 * misses queues the item; the worker loads its picture into the buffer, and a later retrieval
 * converts it to a wxImage, once, on the main thread. Small icons of ordinary files skip this path
 * and come from a cache by extension, which also stands in when an item has no picture of its own.
 * The buffer is trimmed only when new work is handed over, least recently used first.
 */
#include "wx+/icon_buffer.h"

#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "kiv/string_hash.h"
#include "kiv/sys_error.h"
#include "kiv/thread.h"
#include "wx+/extract_image.h"
#include "wx+/image_resources.h"

#include <condition_variable>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <unordered_map>

namespace mrq
{
namespace
{
std::string_view nameOf(const kiv::PathString& path)
{
    const std::string_view text(path.c_str(), path.size());
    const size_t slash = text.find_last_of("/\\");
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

std::string_view extensionOf(const kiv::PathString& path)
{
    // The dot is sought in the name alone, so a dot in a folder name does not count. "a.tar.gz"
    // gives "gz", ".profile" gives "profile", and a name without a dot gives an empty extension.
    const std::string_view name = nameOf(path);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool extensionIsOneOf(const kiv::PathString& path, std::initializer_list<std::string_view> extensions)
{
    const std::string_view ext = extensionOf(path);
    for (std::string_view e : extensions)
        if (kiv::equalAsciiNoCase(ext, e))
            return true;
    return false;
}

wxImage genericIcon(kiv::IconAttribute attribute, IconSize size)
{
    try
    {
        return kiv::extractWxImage(kiv::getIconByTemplatePath(kiv::PathString(), attribute, IconBuffer::getPixelSize(size)));
    }
    catch (const kiv::SysError&)
    {
        // A failure yields an image that is not Ok, so users of the generic icons have to be ready
        // for one.
        return wxImage();
    }
}
}

bool hasLinkExtension(const kiv::PathString& filePath)
{
    return extensionIsOneOf(filePath, {"lnk", "pif", "url", "website"});
}

// True where files of one extension can share an icon. The listed types and links can each look
// different from file to file, so they are loaded item by item.
bool usesExtensionIcon(const kiv::PathString& filePath)
{
    return !extensionIsOneOf(filePath, {"ani", "cur", "exe", "ico", "msc", "scr"}) && !hasLinkExtension(filePath);
}

struct IconBuffer::Impl
{
    struct Entry
    {
        // Empty if loading found nothing. The entry is kept all the same, so the item is not
        // loaded again and again and the extension icon is used.
        kiv::ImageHolder picture;
        wxImage displayImage; // made on the main thread at the first retrieval; then owns the picture's pixels
        // The item's own place in the recency list. List iterators survive splicing and the
        // removal of other nodes, so it stays valid as long as the entry does.
        std::list<AbstractPath>::iterator recency;
    };

    Impl(IconSize s, IconSources src) : size(s), sources(std::move(src)), directCalls(1, "Icon Buffer: Direct Calls") {}

    // Tries the thumbnail first, except at the small size, then the item's own icon. A FileError
    // only leads to the next attempt; an empty result tells the main thread to use the extension
    // icon.
    kiv::ImageHolder loadPicture(const AbstractPath& item) const
    {
        const int pixels = getPixelSize(size);
        if (size != IconSize::small)
            try
            {
                if (kiv::ImageHolder thumbnail = sources.itemThumbnail(item, pixels))
                    return thumbnail;
            }
            catch (const kiv::FileError&) {}
        if (!usesExtensionIcon(AFS::getItemName(item)))
            try
            {
                if (kiv::ImageHolder icon = sources.itemIcon(item, pixels))
                    return icon;
            }
            catch (const kiv::FileError&) {}
        return kiv::ImageHolder();
    }

    void runWorker()
    {
        kiv::setCurrentThreadName("Icon Buffer");
        for (;;)
        {
            std::optional<AbstractPath> item;
            {
                std::unique_lock lock(queueLock);
                kiv::interruptibleWait(queueChanged, lock, [&] { return !queue.empty(); });
                // Taken from the back, so the latest request is served first and a workload is
                // loaded from its last item to its first.
                item.emplace(std::move(queue.back()));
                queue.pop_back();
            }
            {
                std::lock_guard lock(bufferLock);
                // An item can be queued several times while it waits; later copies are dropped
                // here without loading.
                if (buffered.contains(*item))
                    continue;
            }
            // Loaded with no lock held, so that a slow file does not block the main thread's
            // retrievals.
            kiv::ImageHolder picture = loadPicture(*item);
            std::lock_guard lock(bufferLock);
            if (!buffered.contains(*item)) // else loaded meanwhile: this picture is dropped
                insert(*item, std::move(picture));
        }
    }

    // The item must not be buffered yet: emplace would then do nothing, while the list had already
    // gained a second node that no entry points to.
    void insert(const AbstractPath& item, kiv::ImageHolder&& picture) // bufferLock held
    {
        recency.push_back(item);
        buffered.emplace(item, Entry{std::move(picture), wxImage(), std::prev(recency.end())});
    }

    void trim()
    {
        std::lock_guard lock(bufferLock);
        while (buffered.size() > bufferLimit)
        {
            // The map entry goes first, as its key is read from the list node that is removed
            // next. Both containers hold the same items at all times outside the lock.
            buffered.erase(recency.front());
            recency.pop_front();
        }
    }

    void wakeWorker() { queueChanged.notify_all(); }

    const IconSize size;
    const IconSources sources;

    // Guards queue only, and bufferLock guards buffered and recency. The two are never held
    // together, so no lock order has to be kept.
    std::mutex queueLock;
    std::condition_variable_any queueChanged;
    std::vector<AbstractPath> queue;

    std::mutex bufferLock;
    std::map<AbstractPath, Entry> buffered;
    std::list<AbstractPath> recency; // least recently used first

    std::unordered_map<std::string, wxImage, kiv::StringHashAsciiNoCase, kiv::StringEqualAsciiNoCase> extensionIcons; // main thread only
    kiv::ThreadGroup<std::packaged_task<kiv::FileIconHolder()>> directCalls;
    kiv::InterruptibleThread worker; // last: started when everything it uses exists
};

IconBuffer::IconBuffer(IconSize size, IconSources sources) : impl_(std::make_unique<Impl>(size, std::move(sources)))
{
    // The worker gets a plain pointer to Impl, which lives on the heap; the destructor joins the
    // thread before Impl is released.
    impl_->worker = kiv::InterruptibleThread([impl = impl_.get()] { impl->runWorker(); });
}

IconBuffer::~IconBuffer()
{
    // Emptying the queue first leaves the worker no waiting items to start on before it sees the
    // stop request.
    setWorkload({});
    impl_->worker.requestStop();
    impl_->worker.join();
    impl_->extensionIcons.clear();
}

// True also for an item whose loading found nothing, since retrieveFileIcon then answers with the
// extension icon. At the small size "notes.txt" is ready at once and never enters the buffer.
bool IconBuffer::readyForRetrieval(const AbstractPath& item)
{
    if (impl_->size == IconSize::small && usesExtensionIcon(AFS::getItemName(item)))
        return true;
    std::lock_guard lock(impl_->bufferLock);
    return impl_->buffered.contains(item);
}

// An empty result means the item has been queued and the caller should ask again later.
std::optional<wxImage> IconBuffer::retrieveFileIcon(const AbstractPath& item)
{
    const kiv::PathString name = AFS::getItemName(item);
    if (impl_->size == IconSize::small && usesExtensionIcon(name))
        return getIconByExtension(name);

    {
        std::unique_lock lock(impl_->bufferLock);
        if (auto it = impl_->buffered.find(item); it != impl_->buffered.end())
        {
            Impl::Entry& entry = it->second;
            // Moves the node to the most recently used end without copying, so entry.recency stays
            // valid.
            impl_->recency.splice(impl_->recency.end(), impl_->recency, entry.recency);
            if (!entry.displayImage.IsOk() && entry.picture)
                entry.displayImage = kiv::extractWxImage(std::move(entry.picture));
            // A wxImage copy shares its pixels and is cheap. It lets the lock go before
            // getIconByExtension, which can wait for another thread and would otherwise hold up
            // the worker.
            const wxImage img = entry.displayImage;
            lock.unlock();
            if (img.IsOk())
                return img;
            return getIconByExtension(name);
        }
    }
    // Trimmed before the worker is woken, so that what the new work loads is never trimmed at once.
    impl_->trim();
    {
        std::lock_guard lock(impl_->queueLock);
        impl_->queue.push_back(item);
    }
    impl_->wakeWorker();
    return std::nullopt;
}

// Replaces the queue instead of adding to it, so requests still waiting from earlier retrievals
// are dropped unless they are in the new list.
void IconBuffer::setWorkload(const std::vector<AbstractPath>& items)
{
    impl_->trim();
    {
        std::lock_guard lock(impl_->queueLock);
        impl_->queue = items;
    }
    impl_->wakeWorker();
}

wxImage IconBuffer::getIconByExtension(const kiv::PathString& filePath)
{
    // The cache compares keys without regard to ASCII case, so "TXT" and "txt" share one icon;
    // files without an extension share the empty key.
    const std::string extension(extensionOf(filePath));
    if (auto it = impl_->extensionIcons.find(extension); it != impl_->extensionIcons.end())
        return it->second;

    const kiv::PathString templateName = extension.empty() ? kiv::PathString("file") : kiv::PathString(("file." + extension).c_str());
    // The name is captured by value, but fetch refers into sources. That holds because this
    // function waits for the result before it returns.
    std::packaged_task<kiv::FileIconHolder()> task(
        [templateName, pixels = getPixelSize(impl_->size), &fetch = impl_->sources.iconByTemplate] {
            return fetch(templateName, kiv::IconAttribute::file, pixels);
        });
    std::future<kiv::FileIconHolder> result = task.get_future();
    impl_->directCalls.run(std::move(task));

    kiv::FileIconHolder picture;
    try
    {
        // Blocks until the task has run, and rethrows here whatever it threw.
        picture = result.get();
    }
    catch (const kiv::SysError&) {} // the generic file icon stands in
    wxImage img = kiv::extractWxImage(std::move(picture));
    if (!img.IsOk())
        img = genericFileIcon(impl_->size);
    // The generic icon is stored as well, so an extension whose lookup failed is not looked up
    // again.
    impl_->extensionIcons.emplace(extension, img);
    return img;
}

int IconBuffer::getPixelSize(IconSize size)
{
    switch (size)
    {
        case IconSize::small: return kiv::dipToPixels(16);
        case IconSize::medium: return kiv::dipToPixels(48);
        case IconSize::large: return kiv::dipToPixels(128);
    }
    return 0;
}

wxImage IconBuffer::genericFileIcon(IconSize size)
{
    return genericIcon(kiv::IconAttribute::file, size);
}

wxImage IconBuffer::genericDirIcon(IconSize size)
{
    return genericIcon(kiv::IconAttribute::folder, size);
}

wxImage IconBuffer::linkOverlayIcon(IconSize size)
{
    const int pixels = getPixelSize(size);
    // Compared from the largest down, as a large size would also pass the test for 48. Both sides
    // are scaled, so the choice is the same at every display scale.
    const char* name = pixels >= kiv::dipToPixels(128) ? "file_link_128" : pixels >= kiv::dipToPixels(48) ? "file_link_48" : "file_link_16";
    return kiv::loadImage(name);
}
}
