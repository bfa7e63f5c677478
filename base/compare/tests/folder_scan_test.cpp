// ctest-labels: tsan
#include "base/compare/folder_scan.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/compare/tests/compare_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/dir_traverser.h"
#include "kiv/thread.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>

namespace mrq
{
namespace
{
using namespace std::chrono_literals;
using test::MemVolume;

// Counts by walking the whole list, so a name recorded twice gives 2 and the callers can tell it
// from one recorded once.
template <class Attributes>
size_t countScanned(const ScannedItems<Attributes>& items, const char* name)
{
    return static_cast<size_t>(std::count_if(items.begin(), items.end(), [&](const auto& item) { return item.name == name; }));
}

template <class Attributes>
const Attributes& scanned(const ScannedItems<Attributes>& items, const char* name)
{
    // Finds the first item of that name. A missing one throws with its name, so the test fails
    // with a readable cause instead of reading past the end.
    const auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.name == name; });
    if (it == items.end())
        throw std::out_of_range(std::string("not scanned: ") + name);
    return (*it).attributes;
}

// Supplies the two handlers for a scan and records their calls. The handlers hold a pointer to
// this object, so it must stay in place and outlive the scan. The lists have no lock: the handlers
// are expected on the thread that created the recorder, and offThread notes any call that breaks
// this.
struct ScanRecorder
{
    std::thread::id callingThread = std::this_thread::get_id();
    std::vector<PhaseCallback::ErrorInfo> errors;
    std::vector<PhaseCallback::Response> answers; // consumed from the front; ignore once empty
    std::vector<std::pair<std::wstring, int>> statuses;
    bool offThread = false;
    // Runs inside the status handler after the status has been recorded, so an exception thrown
    // here leaves through the status call.
    std::function<void()> onStatusHook;

    ScanErrorHandler errorHandler()
    {
        return [this](const PhaseCallback::ErrorInfo& e)
        {
            offThread |= std::this_thread::get_id() != callingThread;
            errors.push_back(e);
            // Scripted answers are used up in order, then errors are ignored. With {retry, retry}
            // the first two errors are retried and a third would be ignored.
            if (answers.empty())
                return PhaseCallback::Response::ignore;
            const PhaseCallback::Response r = answers.front();
            answers.erase(answers.begin());
            return r;
        };
    }
    ScanStatusHandler statusHandler()
    {
        return [this](const std::wstring& line, int items)
        {
            offThread |= std::this_thread::get_id() != callingThread;
            statuses.emplace_back(line, items);
            if (onStatusHook)
                onStatusHook();
        };
    }
    FolderScanResults scan(const std::set<FolderScanKey>& keys, const DeviceParallelOps& ops = {})
    {
        FolderScanResults r = traverseFoldersParallel(keys, ops, errorHandler(), statusHandler(), 25ms);
        // The handlers can only turn offThread from false to true, so one stray call during the
        // scan is enough to fail here. A scan that throws skips this check.
        EXPECT_FALSE(offThread) << "a handler ran on a worker thread";
        return r;
    }
};

// Builds equal keys for equal arguments, which the tests rely on when they look up a result with a
// newly built key.
FolderScanKey key(const AbstractPath& path, FilterRef filter = test::nullFilter(), SymlinkHandling links = SymlinkHandling::exclude)
{
    return {path, std::move(filter), links};
}

TEST(FolderScan, EmptyKeySetStartsNothingAndReportsOnce)
{
    ScanRecorder rec;
    EXPECT_TRUE(rec.scan({}).empty());
    ASSERT_EQ(rec.statuses.size(), 1u);
    EXPECT_EQ(rec.statuses[0], std::make_pair(std::wstring(), 0));
}

TEST(FolderScan, OneWorkerPerDeviceReadsAllItsKeysInOneTraversal)
{
    MemVolume a("a"), b("b"), c("c");
    a.device.addFile(PathString("x/f1"), "1", 100);
    a.device.addFile(PathString("y/f2"), "22", 200);
    b.device.addFolder(PathString("z"));
    c.device.addFolder(PathString("w"));

    std::mutex lock;
    // Thread names seen per volume: a set, so two traversals by one worker leave a single entry
    // and a second worker shows up as a second.
    std::map<std::string, std::set<std::string>> threadsByVolume;
    for (const MemVolume* v : {&a, &b, &c})
        v->device.setHook([&, v](const std::string& op, const AfsPath&)
        {
            if (op == "traverseFolders")
            {
                // The hook runs on the worker threads, possibly several at a time, and they share
                // the map.
                std::lock_guard g(lock);
                threadsByVolume[v->display(PathString())].insert(test::currentThreadName());
            }
        });

    ScanRecorder rec;
    const FolderScanResults r = rec.scan({key(a.at(PathString("x"))), key(a.at(PathString("y"))), key(b.at(PathString("z"))), key(c.at(PathString("w")))});
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(scanned(r.at(key(a.at(PathString("x")))).content.files, "f1").modTime, 100);
    EXPECT_EQ(scanned(r.at(key(a.at(PathString("y")))).content.files, "f2").fileSize, 2u);

    // workers are numbered in device order
    std::vector<std::string> names;
    for (const auto& [volume, threads] : threadsByVolume)
    {
        ASSERT_EQ(threads.size(), 1u) << volume;
        names.push_back(*threads.begin());
    }
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 3u);
    // "Compare[1/3] " has 13 characters including the trailing space. The sort above puts the
    // names in the order of their worker numbers.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(names[i].substr(0, 13), "Compare[" + std::to_string(i + 1) + "/3] ") << names[i];
    EXPECT_EQ(names[0], "Compare[1/3] " + a.display(PathString())) << "devices ordered by name";
    EXPECT_EQ(rec.statuses.back().second, 2) << "f1 and f2: the base folders are no items";
}

// A name the device lists twice in one folder is recorded once, as its last report says, also deep in the tree.
TEST(FolderScan, NameListedTwiceKeepsItsLastReport)
{
    MemVolume v("twice");
    v.device.addFile(PathString("a.txt"), "three");
    v.device.addFile(PathString("b.txt"), "b");
    v.device.addFile(PathString("sub/c.txt"), "c");
    // Makes the device list a.txt a second time. The first report has the five bytes of "three",
    // the second has size 0, which tells afterwards which of them was kept.
    v.device.addListedName(PathString(), PathString("a.txt"));
    v.device.addListedName(PathString("sub"), PathString("c.txt"));
    ScanRecorder rec;
    const FolderScanResults r = rec.scan({key(v.root)});
    const ScannedFolder& root = r.begin()->second.content;
    ASSERT_EQ(root.files.size(), 2u);
    EXPECT_EQ(countScanned(root.files, "a.txt"), 1u);
    EXPECT_EQ(scanned(root.files, "a.txt").fileSize, 0u) << "the listed name came last";
    EXPECT_EQ(scanned(root.files, "b.txt").fileSize, 1u);
    EXPECT_EQ(countScanned(root.folders.at(ScanString("sub")).content.files, "c.txt"), 1u);
}

TEST(FolderScan, FilterDecidesWhatIsRecordedCountedAndRead)
{
    MemVolume v("filter");
    v.device.addFile(PathString("keep/deep/a.txt"), "a");
    v.device.addFile(PathString("keep/b.dat"), "b");
    v.device.addFile(PathString("drop/c.txt"), "c");
    v.device.addFile(PathString("top.txt"), "t");

    // "keep" itself fails the include but a file below it can pass; "drop" has nothing that could
    ScanRecorder rec;
    const FolderScanResults r = rec.scan({key(v.root, test::nameFilter("/keep/deep/*.txt|/top.txt", ""))});
    const ScannedFolder& root = r.begin()->second.content;
    EXPECT_EQ(countScanned(root.files, "top.txt"), 1u);
    ASSERT_EQ(root.folders.count(ScanString("keep")), 1u);
    EXPECT_EQ(root.folders.count(ScanString("drop")), 0u);
    const ScannedFolder& keep = root.folders.at(ScanString("keep")).content;
    EXPECT_EQ(countScanned(keep.files, "b.dat"), 0u);
    EXPECT_EQ(countScanned(keep.folders.at(ScanString("deep")).content.files, "a.txt"), 1u);
    // Recorded is not the same as counted: keep and deep are in the result, yet only items that
    // pass the filter themselves add to the number.
    EXPECT_EQ(rec.statuses.back().second, 2) << "top.txt and a.txt; the folders fail the filter";
    // The call log tells what was really read; a drop that was read and then thrown away would
    // look the same in the result.
    for (const std::string& line : v.device.getCallLog("traverseFolders"))
        EXPECT_EQ(line.find("drop"), std::string::npos) << "a folder without passing content is not read";
}

TEST(FolderScan, SymlinkHandlingTable)
{
    MemVolume v("links");
    v.device.addFile(PathString("target.txt"), "12345", 50);
    v.device.addFolder(PathString("dir/inner"));
    v.device.addSymlink(PathString("lf"), PathString("target.txt"), false);
    v.device.addSymlink(PathString("ld"), PathString("dir"), true);

    struct Case
    {
        SymlinkHandling handling;
        bool linksListed;
        bool followedFile;
        bool followedFolder;
    };
    // exclude leaves both links out, direct records them as links, and follow records lf as a file
    // and ld as a folder.
    for (const Case& c : {Case{SymlinkHandling::exclude, false, false, false}, Case{SymlinkHandling::direct, true, false, false},
                          Case{SymlinkHandling::follow, false, true, true}})
    {
        ScanRecorder rec;
        // Copied out, because the result map is a temporary that is gone at the end of this
        // statement.
        const ScannedFolder root = rec.scan({key(v.root, test::nullFilter(), c.handling)}).begin()->second.content;
        SCOPED_TRACE(static_cast<int>(c.handling));
        EXPECT_EQ(countScanned(root.symlinks, "lf") == 1, c.linksListed);
        EXPECT_EQ(countScanned(root.symlinks, "ld") == 1, c.linksListed);
        EXPECT_EQ(countScanned(root.files, "lf") == 1, c.followedFile);
        if (c.followedFile)
        {
            EXPECT_TRUE(scanned(root.files, "lf").isFollowedSymlink);
            // Size 5 is that of the target's content "12345", so the attributes come from the file
            // behind the link.
            EXPECT_EQ(scanned(root.files, "lf").fileSize, 5u);
        }
        ASSERT_EQ(root.folders.count(ScanString("ld")) == 1, c.followedFolder);
        if (c.followedFolder)
        {
            // The flag keeps the folder recognisable as a link, and inner proves that the scan
            // went on through it.
            EXPECT_TRUE(root.folders.at(ScanString("ld")).followedLink);
            EXPECT_EQ(root.folders.at(ScanString("ld")).content.folders.count(ScanString("inner")), 1u);
        }
    }
}

TEST(FolderScan, IgnoredErrorsAreRecordedRetriedOnesAreNot)
{
    MemVolume v("errors");
    v.device.addFile(PathString("sub/f"), "x");

    {
        v.device.failOn("traverseFolders", PathString(), 1); // the base folder, once
        ScanRecorder rec;
        // Moves the one result out of the temporary map before the map goes away; a reference into
        // it would be left dangling.
        const FolderScanResult r = std::move(rec.scan({key(v.root)}).begin()->second);
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].retryNumber, 0u);
        ASSERT_EQ(r.folderReadErrors.size(), 1u);
        EXPECT_EQ(r.folderReadErrors.begin()->first, PathString()) << "the base folder under the empty path";
        EXPECT_TRUE(r.content.folders.empty());
    }
    {
        v.device.clearFailures();
        // Two failures against two retries: the third attempt succeeds, so no error may stay
        // recorded although the handler was called twice.
        v.device.failOn("traverseFolders", PathString("sub"), 2);
        ScanRecorder rec;
        rec.answers = {PhaseCallback::Response::retry, PhaseCallback::Response::retry};
        const FolderScanResult r = std::move(rec.scan({key(v.root)}).begin()->second);
        ASSERT_EQ(rec.errors.size(), 2u);
        EXPECT_EQ(rec.errors[1].retryNumber, 1u);
        EXPECT_TRUE(r.folderReadErrors.empty());
        EXPECT_EQ(countScanned(r.content.folders.at(ScanString("sub")).content.files, "f"), 1u);
    }
    {
        v.device.clearFailures();
        v.device.failOn("traverseFolders", PathString("sub"), 1);
        ScanRecorder rec;
        const FolderScanResult r = std::move(rec.scan({key(v.root)}).begin()->second);
        EXPECT_EQ(r.folderReadErrors.count(PathString("sub")), 1u);
        EXPECT_EQ(r.content.folders.count(ScanString("sub")), 1u) << "the folder stays recorded, empty";
    }
}

TEST(FolderScan, ErrorsOfTwoWorkersReachTheCallingThreadOneAfterTheOther)
{
    MemVolume a("erra"), b("errb");
    std::atomic<int> inHandler{0};
    bool overlapped = false;
    a.device.failOn("traverseFolders", PathString(), 1);
    b.device.failOn("traverseFolders", PathString(), 1);

    ScanRecorder rec;
    ScanErrorHandler inner = rec.errorHandler();
    const FolderScanResults r = traverseFoldersParallel({key(a.root), key(b.root)}, {}, [&](const PhaseCallback::ErrorInfo& e)
    {
        // fetch_add returns the count before this call; anything but 0 means that another call had
        // not yet finished.
        overlapped |= inHandler.fetch_add(1) != 0;
        std::this_thread::sleep_for(20ms);
        const PhaseCallback::Response resp = inner(e);
        inHandler.fetch_sub(1);
        return resp;
    }, rec.statusHandler(), 25ms);
    EXPECT_FALSE(rec.offThread);
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(rec.errors.size(), 2u);
    for (const auto& [k, result] : r)
        EXPECT_EQ(result.folderReadErrors.size(), 1u);
}

TEST(FolderScan, EndlessRecursionIsCutBelowLevel101)
{
    MemVolume v("deep");
    PathString chain;
    for (int i = 1; i <= 103; ++i)
        chain += PathString(i == 1 ? "d" : "/d");
    v.device.addFolder(chain);

    ScanRecorder rec;
    rec.answers = {PhaseCallback::Response::retry};
    const FolderScanResult r = std::move(rec.scan({key(v.root)}).begin()->second);

    PathString level102;
    for (int i = 1; i <= 102; ++i)
        level102 += PathString(i == 1 ? "d" : "/d");
    ASSERT_EQ(rec.errors.size(), 2u) << "one retry, then ignored";
    // The error names level 102: that folder is recorded but not read, so level 103 never shows
    // up. It is raised again after the retry, as the depth does not change.
    EXPECT_EQ(rec.errors[0].msg, L"Cannot read directory " + kiv::utfConvert<std::wstring>(v.display(level102)) + L".\n\nEndless recursion.");
    EXPECT_EQ(rec.errors[1].retryNumber, 1u);
    // Filed as an item error, not as a folder read error, under the path of the folder that was
    // not entered.
    ASSERT_EQ(r.itemReadErrors.size(), 1u);
    EXPECT_EQ(r.itemReadErrors.begin()->first, level102);

    const ScannedFolder* f = &r.content;
    for (int i = 1; i <= 102; ++i)
        f = &f->folders.at(ScanString("d")).content;
    EXPECT_TRUE(f->folders.empty()) << "level 102 recorded, empty";
}

TEST(FolderScan, StatusLineCountsTheThreadsOfActiveWorkers)
{
    MemVolume a("st1"), b("st2");
    for (int i = 0; i < 8; ++i)
    {
        a.device.addFile(PathString("f" + std::to_string(i)), "x");
        b.device.addFile(PathString("g" + std::to_string(i)), "x");
    }
    test::MemFsOptions slow;
    // The delay keeps both workers busy while status lines are made; without it the scan could end
    // before a line with both of them.
    slow.latency = 60ms;
    a.device.setOptions(slow);
    b.device.setOptions(slow);
    DeviceParallelOps ops;
    // Two operations for b and the default of one for a make the three threads in the expected
    // prefix.
    setDeviceParallelOps(ops, b.root.afsDevice, 2);

    ScanRecorder rec;
    rec.scan({key(a.root), key(b.root)}, ops);
    bool sawThreeThreads = false;
    // One line with the prefix is enough, because a line made before both workers are active, or
    // after one has finished, may show fewer.
    for (const auto& [line, items] : rec.statuses)
        sawThreeThreads |= line.starts_with(L"[3 threads] ");
    EXPECT_TRUE(sawThreeThreads);

    ScanRecorder single;
    single.scan({key(a.root)});
    for (const auto& [line, items] : single.statuses)
        EXPECT_FALSE(line.starts_with(L"[")) << "one device with one operation: the item alone";
}

TEST(FolderScan, CancelStopsAndJoinsTheWorkersWithinAboutOneInterval)
{
    MemVolume v("cancel");
    v.device.addFolder(PathString("sub"));
    std::atomic<int> workerInside = 0; // hooks entered and not yet left
    v.device.setHook([&](const std::string& op, const AfsPath& path)
    {
        if (op == "traverseFolders" && !path.value.empty())
        {
            ++workerInside;
            // The decrement sits in a destructor, so it takes place also when an exception ends
            // the sleep.
            struct Mark { std::atomic<int>& count; ~Mark() { --count; } } mark{workerInside};
            // Thirty seconds is far beyond the one-second limit below, so a scan that waited the
            // sleep out would fail the test.
            kiv::interruptibleSleep(30s);
        }
    });

    // A type of its own, so that EXPECT_THROW cannot be satisfied by some other exception from the
    // scan.
    struct Cancelled {};
    ScanRecorder rec;
    // The cancel comes from the calling thread, as an exception out of the first status call.
    rec.onStatusHook = [] { throw Cancelled(); };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(rec.scan({key(v.root)}), Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(workerInside, 0) << "the worker was stopped and joined before the scan returned";
}

TEST(FolderScan, UnexpectedWorkerExceptionReachesTheCaller)
{
    MemVolume a("boom"), b("calm");
    b.device.addFolder(PathString("sub"));
    a.device.setHook([](const std::string& op, const AfsPath&)
    {
        if (op == "traverseFolders")
            throw std::logic_error("broken invariant");
    });
    std::atomic<int> calmInside = 0; // hooks entered and not yet left
    b.device.setHook([&](const std::string& op, const AfsPath& path)
    {
        if (op == "traverseFolders" && !path.value.empty())
        {
            ++calmInside;
            struct Mark { std::atomic<int>& count; ~Mark() { --count; } } mark{calmInside};
            // Once in sub, the worker of b would sit here for 30 seconds if the failure of a did
            // not stop it.
            kiv::interruptibleSleep(30s);
        }
    });
    ScanRecorder rec;
    try
    {
        rec.scan({key(a.root), key(b.root)});
        ADD_FAILURE() << "no exception";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "broken invariant");
    }
    EXPECT_EQ(calmInside, 0) << "the other worker was stopped and joined first";
}

// Two disks compared in one run are read at the same time: the local device is one device per
// mounted volume, each with a reader of its own, and two folders of one volume share its reader.
// What the scan records, as "file " / "link " / "folder " lines of relative paths.
void listScanned(const ScannedFolder& folder, const std::string& prefix, std::set<std::string>& lines)
{
    // prefix is empty at the top and ends in a slash below it, so the lines hold whole relative
    // paths. Followed links are marked so that they cannot pass for plain items.
    for (const auto& [name, attr] : folder.files)
        lines.insert("file " + prefix + std::string(name) + (attr.isFollowedSymlink ? " (followed)" : ""));
    for (const auto& [name, attr] : folder.symlinks)
        lines.insert("link " + prefix + std::string(name));
    for (const auto& [name, sub] : folder.folders)
    {
        lines.insert("folder " + prefix + std::string(std::string_view(name)) + (sub.followedLink ? " (followed)" : ""));
        listScanned(sub.content, prefix + std::string(std::string_view(name)) + '/', lines);
    }
}

// The filter asked with the upper case of every whole relative path, one folder after the other.
int listExpected(const std::string& root, const std::string& prefix, const PathFilter& filter, std::set<std::string>& lines)
{
    // The set receives what should be recorded, the return value what should be counted. The two
    // differ by folders that fail the filter but may hold passing items.
    int passing = 0;
    kiv::traverseFolder(
        kiv::test::native(root + '/' + prefix),
        [&](const kiv::FileInfo& fi)
        {
            const std::string relPath = prefix + std::string(fi.itemName.view());
            // The comma joins the insert and the count into one statement, so both depend on the
            // if.
            if (filter.passFileFilter(kiv::getUpperCase(PathString(relPath))))
                lines.insert("file " + relPath), ++passing;
        },
        [&](const kiv::FolderInfo& fi)
        {
            const std::string relPath = prefix + std::string(fi.itemName.view());
            // Starts as true, so a filter that leaves it untouched has the folder walked rather
            // than skipped.
            bool childItemMightMatch = true;
            const bool passed = filter.passDirFilter(kiv::getUpperCase(PathString(relPath)), &childItemMightMatch);
            if (!passed && !childItemMightMatch)
                return;
            lines.insert("folder " + relPath);
            // For a folder that fails the filter with two passing files below, this adds 0 + 2,
            // while the folder's line is still inserted.
            passing += (passed ? 1 : 0) + listExpected(root, relPath + '/', filter, lines);
        },
        [&](const kiv::SymlinkInfo& si)
        {
            const std::string relPath = prefix + std::string(si.itemName.view());
            if (filter.passFileFilter(kiv::getUpperCase(PathString(relPath))))
                lines.insert("link " + relPath), ++passing;
        });
    return passing;
}

// Many folders read by several readers at once, names in both cases, composed and decomposed, and
// not valid UTF-8: the same items as the filter decides for each whole path, the names verbatim.
TEST(FolderScan, LocalTreeOnSeveralReadersKeepsTheFilterDecisionOfEachWholePath)
{
    const kiv::test::TempFolder tmp;
    // The two spellings of ä differ as bytes, and the byte 0xFF is never valid in UTF-8, so the
    // names must come back byte for byte to match.
    const std::vector<std::string> names = {"a.TXT", "b.txt", "c.dat", "\xC3\xA4.txt", "a\xCC\x88.TXT", "bad\xFF.txt", "Keep.Me"};
    for (int d = 0; d < 24; ++d)
    {
        const std::string folder = tmp / ("d" + std::to_string(d));
        // The empty entry comes first because it creates the folder itself, the parent of the
        // other three. 24 times 4 folders with 7 files each make 672 files.
        for (const std::string& sub : {std::string(), std::string("/Sub"), std::string("/\xC3\x84rger"), std::string("/x\xFE")})
        {
            ASSERT_EQ(::mkdir((folder + sub).c_str(), 0755), 0);
            for (const std::string& name : names)
                kiv::test::writeFile(folder + sub + '/' + name, name);
        }
        ASSERT_EQ(::symlink("b.txt", (folder + "/Link.txt").c_str()), 0);
        // The target is relative to the folder of the link, so ../Sub leads to the Sub beside it.
        // The scan takes links directly, so this one is listed, not entered.
        ASSERT_EQ(::symlink("../Sub", (folder + "/\xC3\x84rger/toSub").c_str()), 0);
    }
    const struct { const char* include; const char* exclude; } filters[] = {
        {"*", ""},
        {"*.txt|*/sub/*", "*\xC3\xA4.txt|/d1*/sub/"},
        {"/d2*/\xC3\xA4rger/*|*keep.me", "*\xFF*"},
        {"*", "*/x\xFE/|*/SUB/B.TXT"},
    };
    // In a process of its own: the volumes this process knows stay as the other tests expect them.
    EXPECT_CHILD_PASSES(kiv::test::runInOwnProcess([&]() -> std::string
    {
        for (const auto& f : filters)
        {
            const FilterRef filter = NameFilter::isNullPhrasePair(PathString(f.include), PathString(f.exclude)) ? test::nullFilter()
                                                                                                              : test::nameFilter(f.include, f.exclude);
            std::set<std::string> expected;
            const int passing = listExpected(tmp.path(), "", *filter, expected);

            const AbstractPath root = createAbstractPath(kiv::test::native(tmp.path()));
            DeviceParallelOps ops;
            // Allows four operations at once on the one device, so folders may finish in any
            // order; the sets make the comparison independent of it.
            setDeviceParallelOps(ops, root.afsDevice, 4);
            ScanRecorder rec;
            const FolderScanResults r = rec.scan({key(root, filter, SymlinkHandling::direct)}, ops);
            std::set<std::string> lines;
            listScanned(r.begin()->second.content, "", lines);

            std::string differences;
            // Both directions are compared, so the message names the extra and the missing items
            // instead of only saying that the sets differ.
            for (const std::string& line : lines)
                if (!expected.contains(line))
                    differences += " [more: " + line + "]";
            for (const std::string& line : expected)
                if (!lines.contains(line))
                    differences += " [missing: " + line + "]";
            if (rec.statuses.back().second != passing)
                differences += " [counted " + std::to_string(rec.statuses.back().second) + " of " + std::to_string(passing) + "]";
            if (!rec.errors.empty() || rec.offThread)
                differences += " [errors or a handler off the calling thread]";
            if (!differences.empty())
                return std::string(f.include) + " / " + f.exclude + ":" + differences;
        }
        return "";
    }));
}

TEST(FolderScan, TwoLocalVolumesGetOneReaderEach)
{
    const kiv::test::TempFolder tmp;
    const std::string volA = tmp / "A";
    const std::string volB = tmp / "B";
    ASSERT_EQ(::mkdir(volA.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(volB.c_str(), 0755), 0);

    EXPECT_CHILD_PASSES(kiv::test::runWithTmpfs(volA, "size=1m", [&]() -> std::string
    {
        // The first tmpfs comes from runWithTmpfs; this second mount makes B a volume of its own
        // beside A.
        if (::mount("mwtest", volB.c_str(), "tmpfs", 0, "size=1m") != 0)
            return "SKIP: cannot mount a second tmpfs";
        if (::mkdir((volA + "/a1").c_str(), 0755) != 0 || ::mkdir((volB + "/b").c_str(), 0755) != 0)
            return "cannot create the folders";
        kiv::test::writeFile(volA + "/a1/f", "1");
        kiv::test::writeFile(volB + "/b/g", "22");

        const FolderScanKey a1 = key(createAbstractPath(kiv::test::native(volA + "/a1")));
        const FolderScanKey missingA = key(createAbstractPath(kiv::test::native(volA + "/missing")));
        const FolderScanKey missingB = key(createAbstractPath(kiv::test::native(volB + "/missing")));
        const FolderScanKey b = key(createAbstractPath(kiv::test::native(volB + "/b")));
        // DeviceLess is an ordering, so neither being less than the other means the same device,
        // and the test would have nothing to show.
        if (!DeviceLess()(a1.folderPath.afsDevice, b.folderPath.afsDevice) && !DeviceLess()(b.folderPath.afsDevice, a1.folderPath.afsDevice))
            return "one device for both volumes";

        // Each volume has a folder that cannot be read. Its reader waits for the answer, so while the
        // first question is open, the other reader must come up too unless the volumes are read one
        // after the other.
        std::set<std::string> readers;
        const std::thread::id callingThread = std::this_thread::get_id();
        bool offThread = false;
        const FolderScanResults r = traverseFoldersParallel({a1, missingA, missingB, b}, {}, [&](const PhaseCallback::ErrorInfo&)
        {
            offThread |= std::this_thread::get_id() != callingThread;
            // Once both readers were seen, a second call skips the wait, since the set outlives
            // the handler call. After five seconds the wait is given up, and the comparison below
            // reports the readers found.
            for (auto deadline = std::chrono::steady_clock::now() + 5s; readers.size() < 2 && std::chrono::steady_clock::now() < deadline;)
            {
                // Cleared for each sample, so the set holds the readers of one moment. Collected
                // over time, it would also reach two if one reader followed the other.
                readers.clear();
                for (const kiv::ThreadNameEntry& t : kiv::getThreadNames())
                    if (t.name.starts_with("Compare["))
                        readers.insert(kiv::toStdString(t.name));
                std::this_thread::sleep_for(1ms);
            }
            return PhaseCallback::Response::ignore;
        }, [](const std::wstring&, int) {}, 25ms);

        // Workers are numbered in the order of the volume paths, so the smaller path gets 1/2.
        const std::set<std::string> expected = {"Compare[1/2] " + std::min(volA, volB), "Compare[2/2] " + std::max(volA, volB)};
        if (readers != expected)
        {
            std::string got;
            for (const std::string& name : readers)
                got += "[" + name + "] ";
            return "readers: " + got;
        }
        if (offThread)
            return "the error handler ran on a worker thread";
        // The good folder of each volume must still be read although the other one on it failed.
        if (countScanned(r.at(a1).content.files, "f") != 1 || scanned(r.at(b).content.files, "g").fileSize != 2)
            return "a folder was not read";
        if (r.at(missingA).folderReadErrors.size() != 1 || r.at(missingB).folderReadErrors.size() != 1)
            return "an ignored failure was not recorded";
        return "";
    }));
}
}
}
