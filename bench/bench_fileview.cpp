// The file view over a generated comparison tree: construction plus the first filter, and every column's
// sort, each against std::sort (std::stable_sort for the stable orders) of the same keys in a plain
// vector, measured in the same run; also the heap the view takes per row.
#include "bench/bench_timing.h"
#include "bench/bench_registry.h"
#include "bench/generated_tree.h"

#include "afs/device_factory.h"
#include "base/path_filter.h"
#include "kiv/unicode_compare.h"
#include "ui/view/file_view.h"
#include "ui/view/sorting.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using mwbench::generateComparisonTree;
using mwbench::secondsOf;

using namespace mrq;

// Times a FileView over two generated base folder pairs, each step against a standard sort of
// plain keys. runFileView builds the view and applies the first filter in one timed block, which
// also takes the heap difference, and then works through a table of sort cases. For each case the
// keys are read in the view's present order, the copy is sorted, and then the view is, so both
// start from the same order. The view stays sorted from case to case, which makes the sequence of
// the table part of what is measured.
size_t heapInUse()
{
    // A vector with one entry per row can be large enough for malloc to map it separately. Such
    // blocks appear in hblkhd and not in uordblks, so without it the view's heap would come out
    // too small.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Each vector has one entry per row, at the same index in all of them. A peer sorts only the
// vector of its own case, after which the indexes no longer line up.
struct Keys
{
    std::vector<std::string> names;
    std::vector<std::string> relativePaths;
    std::vector<std::string> extensions;
    std::vector<uint64_t> sizes;
    std::vector<int64_t> times;
    std::vector<int32_t> categories;
    std::vector<int32_t> operations;
};

// The left-side keys of the view's rows in their current order: the peers sort the same input.
Keys extractKeys(const FileView& view)
{
    Keys keys;
    for (const FileView::RowRef& row : view.getSortedRows())
    {
        // The item must still exist here. runFileView holds both base folder pairs until it
        // returns, and with them the objects the rows refer to.
        const std::shared_ptr<FileSystemObject> item = row.lock();
        const PathString& name = item->getItemName<SelectSide::left>();
        keys.names.emplace_back(name.view());
        keys.relativePaths.push_back(kiv::toStdString(item->getRelativePath<SelectSide::left>()));
        keys.extensions.emplace_back(getExtension(name.view()));
        // Folders keep 0 for both values, and links get a time but keep size 0, so that every row
        // still adds an entry to each vector.
        uint64_t size = 0;
        int64_t time = 0;
        visitFSObject(*item, [](const FolderPair&) {}, [&](const FilePair& file)
        {
            size = file.getFileSize<SelectSide::left>();
            time = file.getLastWriteTime<SelectSide::left>();
        }, [&](const SymlinkPair& link) { time = link.getLastWriteTime<SelectSide::left>(); });
        keys.sizes.push_back(size);
        keys.times.push_back(time);
        keys.categories.push_back(static_cast<int32_t>(item->getCategory()));
        keys.operations.push_back(static_cast<int32_t>(item->getSyncOperation()));
    }
    return keys;
}

// Turns the three-way result into the strict order std::sort requires. With <= two equal names
// would each come before the other, which the sort does not allow.
bool lessNatural(const std::string& a, const std::string& b) { return kiv::compareNatural(a, b) < 0; }

struct Row
{
    double view;
    double peer;
};

void printRow(const char* label, const Row& row, const char* peer)
{
    // The ratio is view time over peer time: 1.2 s against 0.8 s prints 1.50, so a value above 1
    // means the view is slower.
    std::printf("%-26s view %7.3f s   %-34s %7.3f s   ratio %5.2f\n", label, row.view, peer, row.peer, row.view / row.peer);
}

int runFileView(const std::vector<std::string>& args)
{
    size_t itemCount = 1'000'000;
    // The assignment inside the condition runs only when there is exactly one argument. Text
    // without a leading number is read as 0 and rejected together with a real 0.
    if (args.size() > 1 || (args.size() == 1 && (itemCount = std::strtoull(args[0].c_str(), nullptr, 10)) == 0))
    {
        std::fprintf(stderr, "usage: mwbench fileview [ITEMS]\n");
        return 2;
    }

    // Local folders that the benchmark never touches; the second pair makes the path orders rank pairs.
    auto base = std::make_shared<BaseFolderPair>(createAbstractPath("/tmp/mwbench-left"), FolderAvailability::available,
                                                 createAbstractPath("/tmp/mwbench-right"), FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>{});
    auto small = std::make_shared<BaseFolderPair>(createAbstractPath("/tmp/mwbench-a"), FolderAvailability::available,
                                                  createAbstractPath("/tmp/mwbench-b"), FolderAvailability::available,
                                                  std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>{});
    generateComparisonTree(*base, itemCount - 100);
    generateComparisonTree(*small, 100);
    const FolderComparison folderCmp{base, small};

    // Declared outside the timed block because the view is sorted and read long after that block
    // ends.
    std::unique_ptr<FileView> view;
    size_t viewBytes = 0;
    FileView::DifferenceViewStats stats;
    const double construction = secondsOf([&]
    {
        const size_t heapBefore = heapInUse();
        view = std::make_unique<FileView>(folderCmp);
        stats = view->applyDifferenceFilter(true, true, true, true, true, true, true, true);
        // Read after the filter and while the view is alive, so the figure covers what both steps
        // still hold, not memory they freed on the way.
        viewBytes = heapInUse() - heapBefore;
    });
    const size_t rows = view->rowsTotal();

    Keys keys = extractKeys(*view);
    // Copied before the clock starts, which keeps the copying out of the peer's time.
    std::vector<std::string> names = keys.names;
    const double namePeer = secondsOf([&] { std::sort(names.begin(), names.end(), lessNatural); });

    std::printf("rows %zu (%zu shown; %d equal, %d left newer, %d right newer, %d different, %d left only, %d right only)\n", rows,
                view->rowsOnView(), stats.equal, stats.leftNewer, stats.rightNewer, stats.different, stats.leftOnly, stats.rightOnly);
    std::printf("view heap %zu bytes: %.1f bytes per row (sizeof RowRef %zu, ViewRow %zu)\n", viewBytes,
                static_cast<double>(viewBytes) / static_cast<double>(rows), sizeof(FileView::RowRef), sizeof(FileView::ViewRow));
    printRow("construction + filter", {construction, namePeer}, "std::sort names, compareNatural");

    struct SortCase
    {
        const char* label;
        std::function<void()> sortView;
        // Sorts one vector of the keys in place, through a reference, so no copy of the keys falls
        // into the timed part.
        std::function<void(Keys&)> sortPeer;
        const char* peer;
    };
    // The full path case has relative paths as its peer, without the base folders in front. The
    // cases marked stable use std::stable_sort, so that the peer gives the same guarantee for
    // equal keys as the view's order. Each view sort begins with the order the case before it
    // left: size, for example, starts from rows in full path order. Moving a case changes the
    // input of those after it.
    const SortCase cases[] = {
        {"name", [&] { view->sortRows(ColumnTypeRim::path, ItemPathFormat::itemName, true, true); },
         [](Keys& k) { std::sort(k.names.begin(), k.names.end(), lessNatural); }, "std::sort names, compareNatural"},
        {"relative path", [&] { view->sortRows(ColumnTypeRim::path, ItemPathFormat::relativePath, true, true); },
         [](Keys& k) { std::sort(k.relativePaths.begin(), k.relativePaths.end(), lessNatural); }, "std::sort paths, compareNatural"},
        {"full path", [&] { view->sortRows(ColumnTypeRim::path, ItemPathFormat::fullPath, true, false); },
         [](Keys& k) { std::sort(k.relativePaths.begin(), k.relativePaths.end(), lessNatural); }, "std::sort paths, compareNatural"},
        {"size", [&] { view->sortRows(ColumnTypeRim::size, ItemPathFormat::itemName, true, false); },
         [](Keys& k) { std::sort(k.sizes.begin(), k.sizes.end()); }, "std::sort sizes"},
        {"date", [&] { view->sortRows(ColumnTypeRim::date, ItemPathFormat::itemName, true, true); },
         [](Keys& k) { std::sort(k.times.begin(), k.times.end()); }, "std::sort times"},
        {"extension (stable)", [&] { view->sortRows(ColumnTypeRim::extension, ItemPathFormat::itemName, true, true); },
         [](Keys& k) { std::stable_sort(k.extensions.begin(), k.extensions.end(), lessNatural); }, "std::stable_sort exts, compareNatural"},
        {"category (stable)", [&] { view->sortRows(ColumnTypeCenter::category, true); },
         [](Keys& k) { std::stable_sort(k.categories.begin(), k.categories.end()); }, "std::stable_sort categories"},
        {"action (stable)", [&] { view->sortRows(ColumnTypeCenter::action, false); },
         [](Keys& k) { std::stable_sort(k.operations.begin(), k.operations.end()); }, "std::stable_sort operations"},
    };
    for (const SortCase& c : cases)
    {
        keys = extractKeys(*view); // the view's current order is the input of both
        // The peer works on its own copy, so the view still has the order the keys were read in
        // when its turn comes.
        const double peer = secondsOf([&] { c.sortPeer(keys); });
        const double sorted = secondsOf(c.sortView);
        printRow(c.label, {sorted, peer}, c.peer);
    }

    // What no sort by operation can avoid: the model computes each row's operation on request.
    int64_t sum = 0;
    const double readOps = secondsOf([&]
    {
        for (const FileView::RowRef& row : view->getSortedRows())
            sum += static_cast<int64_t>(row.get()->getSyncOperation());
    });
    // Printing the sum makes use of every value read, so the compiler cannot drop the loop as
    // having no effect.
    std::printf("reading every row's operation once (no sort): %.3f s (checksum %lld)\n", readOps, static_cast<long long>(sum));

    // Uses the same eight flags as the first filter, so the count printed next can be held against
    // the shown rows in the first line of output: a difference would mean that rows were lost or
    // doubled in between.
    view->applyDifferenceFilter(true, true, true, true, true, true, true, true);
    std::printf("rows after the sorts %zu\n", view->rowsOnView());
    return 0;
}

const mwbench::BenchCommand fileViewCommand{"fileview", "[ITEMS]: file view construction, filter and sorts over a generated tree",
                                            runFileView};
}
