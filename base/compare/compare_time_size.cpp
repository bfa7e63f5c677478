// Categorisation of the items on both sides by modification time and size, and by size alone.
#include "base/compare/comparison_buffer.h"

#include "base/item_progress.h"
#include "base/time_compare.h"
#include "kiv/file_error.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

namespace mrq
{
namespace
{
// The outcome of comparing two times. An invalid result names the side whose date goes into the
// message.
enum class TimeResult
{
    match,
    leftNewer,
    rightNewer,
    leftInvalid,
    rightInvalid,
};

// Both limits are valid times themselves; a time before 1970 is negative and therefore invalid.
bool isValidTime(int64_t modTime) { return 0 <= modTime && modTime <= getFileTimeLimit(); }

// Equal times match without a look at their validity.
TimeResult compareFileTimes(int64_t timeLeft, int64_t timeRight, int tolerance, const std::vector<unsigned int>& ignoreTimeShiftMinutes)
{
    if (fileTimesMatch(timeLeft, timeRight, tolerance, ignoreTimeShiftMinutes))
        return TimeResult::match;
    // The left side is tested first, so with two different invalid times only the left one is
    // reported.
    if (!isValidTime(timeLeft))
        return TimeResult::leftInvalid;
    if (!isValidTime(timeRight))
        return TimeResult::rightInvalid;
    // A match is ruled out by now, so a plain comparison is enough: 100 on the left and 5000 on
    // the right, with a tolerance of 2 and no ignored shifts, give rightNewer.
    return timeLeft < timeRight ? TimeResult::rightNewer : TimeResult::leftNewer;
}

std::wstring dateText(int64_t modTime) { return kiv::translate(L"Date:") + L" " + kiv::utcToLocalTimeString(static_cast<time_t>(modTime)); }

Utf8String invalidDateText(const AbstractPath& itemPath, int64_t modTime)
{
    return kiv::utfConvert<Utf8String>(kiv::replaceCopy(kiv::translate(L"File %x has an invalid date."), L"%x",
                                                        kiv::quotePath(AbstractFileSystem::getDisplayPath(itemPath))) +
                                       L"\n" + dateText(modTime));
}

// Shows time and size of both sides, the arrow pointing to the side meant. The two dates can
// differ slightly or by an ignored shift, since such times match as well.
Utf8String sameDateText(const FilePair& file)
{
    const auto sideLine = [](int64_t modTime, uint64_t fileSize, const wchar_t* arrow)
    {
        return dateText(modTime) + L"    " + kiv::translate(L"Size:") + L" " + kiv::formatNumber(static_cast<int64_t>(fileSize)) + L" " + arrow;
    };
    return kiv::utfConvert<Utf8String>(kiv::translate(L"Files have the same date but a different size.") + L"\n" +
                                       sideLine(file.getLastWriteTime<SelectSide::left>(), file.getFileSize<SelectSide::left>(), L"<-") + L"\n" +
                                       sideLine(file.getLastWriteTime<SelectSide::right>(), file.getFileSize<SelectSide::right>(), L"->"));
}
}

// Used by the comparisons by content and by size, on the calling thread. It compares what the
// links themselves hold, not their dates.
void categoriseLinkByContent(SymlinkPair& link, PhaseCallback& callback)
{
    const AbstractPath pathLeft = link.getAbstractPath<SelectSide::left>();
    const AbstractPath pathRight = link.getAbstractPath<SelectSide::right>();
    // Both paths are announced before either link is read.
    for (const AbstractPath* path : {&pathLeft, &pathRight})
        callback.updateStatus(kiv::replaceCopy(kiv::translate(L"Resolving symbolic link %x"), L"%x", kiv::quotePath(AbstractFileSystem::getDisplayPath(*path))));

    bool equalContent = false;
    const std::wstring errorMsg = runWithErrorRetry([&] { equalContent = AbstractFileSystem::equalSymlinkContent(pathLeft, pathRight); }, callback);
    // After an ignored error equalContent is still false only by its initial value, so the link
    // becomes a conflict with the error text instead of different.
    if (!errorMsg.empty())
        link.markCategoryConflict(kiv::utfConvert<Utf8String>(errorMsg));
    else
        link.setContentResult(equalContent ? ContentResult::equal : ContentResult::different);
}

// The tree owns the items; toCompare holds plain pointers into it to those still without a
// category. Each of them gets one in the two loops.
std::shared_ptr<BaseFolderPair> ComparisonBuffer::compareByTimeAndSize(const ResolvedFolderPair& folderPair, const FolderPairCfg& cfg)
{
    ItemsToCompare toCompare;
    std::shared_ptr<BaseFolderPair> tree = buildFolderPairTree(folderPair, cfg, toCompare);
    const std::vector<unsigned int>& shifts = cfg.ignoreTimeShiftMinutes;

    // For links a matching time alone means equal: neither size nor target is looked at.
    for (SymlinkPair* link : toCompare.symlinks)
    {
        const int64_t timeLeft = link->getLastWriteTime<SelectSide::left>();
        const int64_t timeRight = link->getLastWriteTime<SelectSide::right>();
        switch (compareFileTimes(timeLeft, timeRight, fileTimeTolerance_, shifts))
        {
            case TimeResult::match:
                link->setContentResult(ContentResult::equal);
                break;
            case TimeResult::leftNewer:
                link->setContentResult(ContentResult::leftNewer);
                break;
            case TimeResult::rightNewer:
                link->setContentResult(ContentResult::rightNewer);
                break;
            case TimeResult::leftInvalid:
                // The message names the path and date of the offending side, here the left one.
                link->markCategoryInvalidDate(invalidDateText(link->getAbstractPath<SelectSide::left>(), timeLeft));
                break;
            case TimeResult::rightInvalid:
                link->markCategoryInvalidDate(invalidDateText(link->getAbstractPath<SelectSide::right>(), timeRight));
                break;
        }
    }

    for (FilePair* file : toCompare.files)
    {
        const int64_t timeLeft = file->getLastWriteTime<SelectSide::left>();
        const int64_t timeRight = file->getLastWriteTime<SelectSide::right>();
        switch (compareFileTimes(timeLeft, timeRight, fileTimeTolerance_, shifts))
        {
            case TimeResult::match:
                // The size matters only when the times match. Two files of 10 and 12 bytes with
                // matching times have no newer side, so they get the invalid-date category with
                // both sides listed. With times that do not match, the newer side decides, even if
                // the sizes are equal.
                if (file->getFileSize<SelectSide::left>() == file->getFileSize<SelectSide::right>())
                    file->setContentResult(ContentResult::equal);
                else
                    file->markCategoryInvalidDate(sameDateText(*file));
                break;
            case TimeResult::leftNewer:
                file->setContentResult(ContentResult::leftNewer);
                break;
            case TimeResult::rightNewer:
                file->setContentResult(ContentResult::rightNewer);
                break;
            case TimeResult::leftInvalid:
                file->markCategoryInvalidDate(invalidDateText(file->getAbstractPath<SelectSide::left>(), timeLeft));
                break;
            case TimeResult::rightInvalid:
                file->markCategoryInvalidDate(invalidDateText(file->getAbstractPath<SelectSide::right>(), timeRight));
                break;
        }
    }
    return tree;
}

// No file is opened and no date is consulted: two files of 10 bytes are equal whatever they
// contain, and 10 against 12 bytes is different, with no newer side.
std::shared_ptr<BaseFolderPair> ComparisonBuffer::compareBySize(const ResolvedFolderPair& folderPair, const FolderPairCfg& cfg)
{
    ItemsToCompare toCompare;
    std::shared_ptr<BaseFolderPair> tree = buildFolderPairTree(folderPair, cfg, toCompare);

    // Links are not judged by size; their content is read, with a retry question on failure.
    for (SymlinkPair* link : toCompare.symlinks)
        categoriseLinkByContent(*link, callback_);

    for (FilePair* file : toCompare.files)
        file->setContentResult(file->getFileSize<SelectSide::left>() == file->getFileSize<SelectSide::right>() ? ContentResult::equal
                                                                                                              : ContentResult::different);
    return tree;
}
}
