// ctest-labels: tsan
#include "wx+/icon_buffer.h"

#include "afs/tests/mem_fs_testutil.h"
#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "kiv/sys_error.h"
#include "kiv/tests/polling_testutil.h"
#include "wx+/image_resources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>

using namespace mrq;
using kiv::test::eventually;

namespace
{
kiv::ImageHolder picture(unsigned char value)
{
    // 4 x 4 pixels need 16 * 3 = 48 colour bytes and 16 alpha bytes; another size must change both
    // counts. The value tells the tests which source a picture came from: 10 template, 20 item
    // icon, 30 thumbnail.
    kiv::ImageHolder h(4, 4, true);
    std::memset(h.getRgb(), value, 48);
    std::memset(h.getAlpha(), 255, 16);
    return h;
}

// Canned pictures and a record of every call; the item calls can be held at a gate.
struct FakeSources
{
    // Guards the call lists and gateOpen, which the buffer's worker and the test share. thumbnails
    // is read without it, so tests set the flags before they create the buffer.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> templateCalls;
    std::vector<std::string> itemCalls; // "icon name" / "thumbnail name"
    bool gateOpen = true;
    bool thumbnails = false;
    bool failTemplates = false;

    // The functions keep a pointer to this object, so the fake must outlive the buffer: tests
    // declare it first.
    IconSources sources()
    {
        IconSources s;
        s.iconByTemplate = [this](const kiv::PathString& name, kiv::IconAttribute, int) {
            std::lock_guard guard(lock);
            templateCalls.emplace_back(name.c_str());
            if (failTemplates)
                throw kiv::SysError(L"Icon not available.");
            return picture(10);
        };
        s.itemIcon = [this](const AbstractPath& item, int) { return itemCall("icon", item, picture(20)); };
        s.itemThumbnail = [this](const AbstractPath& item, int) {
            return itemCall("thumbnail", item, thumbnails ? picture(30) : kiv::ImageHolder());
        };
        return s;
    }

    // Records the call before it waits, so a test can see a call that is still held at the gate.
    // The wait gives up the lock meanwhile, which lets itemCallCount() and setGate() in.
    kiv::ImageHolder itemCall(const char* kind, const AbstractPath& item, kiv::ImageHolder result)
    {
        std::unique_lock guard(lock);
        itemCalls.push_back(std::string(kind) + " " + AFS::getItemName(item).c_str());
        changed.notify_all();
        changed.wait(guard, [&] { return gateOpen; });
        return result;
    }

    void setGate(bool open)
    {
        std::lock_guard guard(lock);
        gateOpen = open;
        changed.notify_all();
    }

    size_t itemCallCount()
    {
        std::lock_guard guard(lock);
        return itemCalls.size();
    }

    std::vector<std::string> calls()
    {
        std::lock_guard guard(lock);
        return itemCalls;
    }
};

AbstractPath item(const std::string& name)
{
    return test::MemFs::makePath("icons", kiv::PathString(name.c_str()));
}

// One channel of one pixel is enough, as picture() gives all of them the same value.
int greyOf(const wxImage& img)
{
    return img.GetRed(1, 1);
}

TEST(IconBuffer, namesAndExtensions)
{
    struct Case
    {
        const char* name;
        bool link;
        bool extensionIcon;
    };
    // Case does not matter, and the last extension decides: name.lnk.txt is not a link. A name
    // without an extension, README, still counts as served by an extension icon.
    const Case cases[] = {
        {"report.TXT", false, true}, {"README", false, true}, {"archive.tar.gz", false, true},
        {"setup.EXE", false, false}, {"app.ico", false, false}, {"x.scr", false, false}, {"c.cur", false, false},
        {"a.ani", false, false}, {"m.msc", false, false},
        {"link.lnk", true, false}, {"page.URL", true, false}, {"site.website", true, false}, {"old.pif", true, false},
        {"dir\\name.lnk.txt", false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(hasLinkExtension(kiv::PathString(c.name)), c.link) << c.name;
        EXPECT_EQ(usesExtensionIcon(kiv::PathString(c.name)), c.extensionIcon) << c.name;
    }
}

TEST(IconBuffer, smallExtensionIconsCostOneLookupPerExtension)
{
    FakeSources fake;
    IconBuffer buffer(IconSize::small, fake.sources());
    EXPECT_TRUE(buffer.readyForRetrieval(item("report.TXT")));
    const std::optional<wxImage> first = buffer.retrieveFileIcon(item("report.TXT"));
    const std::optional<wxImage> second = buffer.retrieveFileIcon(item("notes.txt"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(greyOf(*second), 10);
    buffer.getIconByExtension(kiv::PathString("README"));
    buffer.getIconByExtension(kiv::PathString("a.tar.gz"));
    // TXT and txt share one entry, looked up in the spelling that came first; a.tar.gz asks for gz
    // only, and a name without an extension for plain "file".
    EXPECT_EQ(fake.templateCalls, (std::vector<std::string>{"file.TXT", "file", "file.gz"}));
    EXPECT_EQ(fake.itemCallCount(), 0u); // never the worker
}

TEST(IconBuffer, itemsWithIconsOfTheirOwnGoThroughTheWorker)
{
    FakeSources fake;
    IconBuffer buffer(IconSize::small, fake.sources());
    const char* names[] = {"setup.exe", "app.ico", "link.lnk", "page.url", "site.website", "x.scr"};
    for (const char* name : names)
    {
        EXPECT_FALSE(buffer.retrieveFileIcon(item(name))) << name;
        // The miss above queued the item. Waiting for each before asking for the next makes the
        // order of the recorded calls that of names.
        ASSERT_TRUE(eventually([&] { return buffer.readyForRetrieval(item(name)); })) << name;
        const std::optional<wxImage> icon = buffer.retrieveFileIcon(item(name));
        ASSERT_TRUE(icon);
        EXPECT_EQ(greyOf(*icon), 20);
    }
    std::vector<std::string> expected;
    for (const char* name : names)
        expected.push_back(std::string("icon ") + name);
    EXPECT_EQ(fake.calls(), expected); // per path, no thumbnails at the small size
    EXPECT_TRUE(fake.templateCalls.empty());
}

TEST(IconBuffer, lastQueuedIsServedFirstAndADoubleMissLoadsOnce)
{
    FakeSources fake;
    IconBuffer buffer(IconSize::medium, fake.sources());
    fake.setGate(false);
    buffer.setWorkload({item("blocker.doc")});
    // The worker must be held inside the blocker's call before more is queued; otherwise it could
    // take an item early and the order below would vary.
    ASSERT_TRUE(eventually([&] { return fake.itemCallCount() == 1; }));

    buffer.setWorkload({item("a.doc"), item("b.doc"), item("c.doc")});
    EXPECT_FALSE(buffer.retrieveFileIcon(item("miss.doc")));
    EXPECT_FALSE(buffer.retrieveFileIcon(item("miss.doc"))); // queued again
    fake.setGate(true);
    // a.doc was queued first and is served last, so once it is ready the call list is complete.
    // From a, b, c, miss, miss the worker loads miss, c, b, a, and the second miss adds no call.
    ASSERT_TRUE(eventually([&] { return buffer.readyForRetrieval(item("a.doc")); }));
    // Medium size: a thumbnail is tried for every item; documents then use their extension's icon.
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"thumbnail blocker.doc", "thumbnail miss.doc", "thumbnail c.doc",
                                                      "thumbnail b.doc", "thumbnail a.doc"}));
    const std::optional<wxImage> doc = buffer.retrieveFileIcon(item("c.doc"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(greyOf(*doc), 10); // the extension's icon: no picture of its own
}

TEST(IconBuffer, thumbnailsAndFailedLookups)
{
    FakeSources fake;
    fake.thumbnails = true;
    fake.failTemplates = true;
    IconBuffer buffer(IconSize::large, fake.sources());
    EXPECT_FALSE(buffer.retrieveFileIcon(item("photo.jpg")));
    ASSERT_TRUE(eventually([&] { return buffer.readyForRetrieval(item("photo.jpg")); }));
    EXPECT_EQ(greyOf(*buffer.retrieveFileIcon(item("photo.jpg"))), 30);

    // A failed extension lookup gives the generic file icon, kept like a real one.
    buffer.getIconByExtension(kiv::PathString("x.odd"));
    buffer.getIconByExtension(kiv::PathString("y.odd"));
    // x.odd makes the one failing call, recorded before the throw; y.odd finds the stored result.
    // photo.jpg adds none, as its thumbnail was found.
    EXPECT_EQ(fake.templateCalls.size(), 1u);
}

TEST(IconBuffer, leastRecentlyUsedGoesBeyondTheLimit)
{
    FakeSources fake;
    IconBuffer buffer(IconSize::small, fake.sources());
    std::vector<AbstractPath> items;
    // The <= makes one item more than the limit: with 1000, f0 to f1000 are 1001 items.
    for (size_t i = 0; i <= IconBuffer::bufferLimit; ++i)
        items.push_back(item("f" + std::to_string(i) + ".exe"));
    buffer.setWorkload(items);
    ASSERT_TRUE(eventually([&] { return fake.itemCallCount() == items.size(); }));
    // The count is full as soon as the last call starts; its picture is stored only afterwards.
    // items[0] is served last, so its readiness means that the others are in too.
    ASSERT_TRUE(eventually([&] { return buffer.readyForRetrieval(items[0]); }));

    // Served last first: items.back() was inserted first. Retrieving it makes it recent; items[1000 - 1]
    // is then the least recently used.
    ASSERT_TRUE(buffer.retrieveFileIcon(items.back()));
    EXPECT_FALSE(buffer.retrieveFileIcon(item("one-more.exe"))); // a miss trims
    // With a limit of 1000, f1000 was just used and f999 is the oldest: it goes, while f0,
    // inserted last, stays.
    EXPECT_FALSE(buffer.readyForRetrieval(items[items.size() - 2]));
    EXPECT_TRUE(buffer.readyForRetrieval(items.back()));
    EXPECT_TRUE(buffer.readyForRetrieval(items[0]));
}

TEST(IconBuffer, destructionWhileWaitingIsPrompt)
{
    FakeSources fake;
    const auto start = std::chrono::steady_clock::now();
    {
        IconBuffer buffer(IconSize::medium, fake.sources());
        // Gives the worker time to start waiting; the 20 ms are taken off the measured time below,
        // which includes the buffer's destructor at the closing brace.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto elapsed = std::chrono::steady_clock::now() - start - std::chrono::milliseconds(20);
    EXPECT_LT(elapsed, std::chrono::seconds(1)); // a stop request ends the wait at once, no polling
}

TEST(IconBuffer, linkOverlayNamesAtEveryScale)
{
    kiv::setDpiScaleFactor(1.0);
    kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
    for (const double scale : {1.0, 1.25, 2.0})
    {
        kiv::setDpiScaleFactor(scale);
        // IsSameAs compares the shared image data, not pixels: an equal copy would fail. The names
        // keep 16, 48 and 128 at each scale, while the pixel size grows: 128 * 1.25 = 160.
        EXPECT_TRUE(IconBuffer::linkOverlayIcon(IconSize::small).IsSameAs(kiv::loadImage("file_link_16"))) << scale;
        EXPECT_TRUE(IconBuffer::linkOverlayIcon(IconSize::medium).IsSameAs(kiv::loadImage("file_link_48"))) << scale;
        EXPECT_TRUE(IconBuffer::linkOverlayIcon(IconSize::large).IsSameAs(kiv::loadImage("file_link_128"))) << scale;
        EXPECT_EQ(IconBuffer::getPixelSize(IconSize::large), static_cast<int>(128 * scale));
    }
    kiv::releaseImageResources();
    // The scale is global to the process, so it goes back to 1.0 for the tests that follow.
    kiv::setDpiScaleFactor(1.0);
    EXPECT_FALSE(IconBuffer::linkOverlayIcon(IconSize::small).IsOk());
}
}
