/*
 * Names log files, writes them block by block, and finds and removes them again by the time in
 * their names. The name format ties these parts together: generateLogFileName writes the digits
 * and the optional tag that parseLogFileTime reads back from the end of the name, so the two must
 * change together. saveLogFile runs the whole path, first the new file and then the clean-up of
 * its folder. The content comes from the header, entry and footer functions of the text and HTML
 * logs.
 */
#include "base/log/log_files.h"

#include "base/log/log_html.h"
#include "base/log/log_text.h"
#include "kiv/file_error.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/time.h"

#include <cstdio>

using namespace mrq;
using kiv::FileError;

namespace
{
constexpr size_t JOB_PART_MAX_BYTES = 200;
constexpr size_t FILE_NAME_MAX_BYTES = 255;
constexpr std::string_view JOB_SEPARATOR = " + ";
constexpr std::string_view JOB_ELLIPSIS = "[...]";

// Job names come from file names and user input: nothing in them may make a path or a control code.
std::string sanitizeJobName(const std::wstring& name)
{
    std::string text = impl::utf8(name);
    for (char& ch : text)
        if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = '_';
    return text;
}

// Names go in whole or not at all, so no UTF-8 character is cut. The size test counts the
// separators already added but not the one that follows, so the result may pass the limit by up to
// 8 bytes. With limit 10, "abcde" and "fg" fit exactly (5 + 3 + 2); a third name "h" then gives
// "abcde + fg + [...]", 18 bytes.
std::string makeJobPart(const std::vector<std::wstring>& jobNames, size_t limitBytes)
{
    std::string jobPart;
    for (const std::wstring& name : jobNames)
    {
        const std::string text = sanitizeJobName(name);
        if (text.size() + jobPart.size() > limitBytes)
        {
            jobPart += std::string(JOB_ELLIPSIS) + std::string(JOB_SEPARATOR);
            break;
        }
        jobPart += text + std::string(JOB_SEPARATOR);
    }
    // Both the names and the ellipsis end in a separator, so one cut fits either case. Without
    // jobs the string is empty and the subtraction would wrap around.
    if (!jobPart.empty())
        jobPart.resize(jobPart.size() - JOB_SEPARATOR.size());
    return jobPart;
}

// Success gives an empty tag, and the name then has no bracket part. The words are translated,
// which is why parseLogFileTime finds a tag by its brackets and not by its text.
std::wstring getResultTag(SyncResult result)
{
    switch (result)
    {
        case SyncResult::finishedSuccess: break;
        case SyncResult::finishedWarning: return kiv::translate(L"Warning");
        case SyncResult::finishedError: return kiv::translate(L"Error");
        case SyncResult::aborted: return kiv::translate(L"Stopped");
    }
    return {};
}

// Hands the stream whole blocks while the content is produced, the rest at finalize.
class BlockWriter
{
public:
    // The stream and the callback are kept as references and must outlive the writer. The block
    // size is used as a divisor and so must not be zero.
    BlockWriter(AFS::OutputStream& stream, const kiv::IoCallback& notifyIo)
        : stream_(stream), notifyIo_(notifyIo), blockSize_(stream.getBlockSize())
    {
        buffer_.reserve(2 * blockSize_);
    }

    void append(std::string_view piece)
    {
        buffer_ += piece;
        flushWholeBlocks();
    }

    std::string& buffer() { return buffer_; } // append, then flushWholeBlocks

    // Writes the largest multiple of the block size and keeps the remainder for later: with blocks
    // of 4096 and 10000 bytes buffered, 8192 are written and 1808 stay.
    void flushWholeBlocks()
    {
        if (buffer_.size() >= blockSize_)
        {
            const size_t wholeBlocks = buffer_.size() / blockSize_ * blockSize_;
            stream_.write(buffer_.data(), wholeBlocks, notifyIo_);
            buffer_.erase(0, wholeBlocks);
        }
    }

    // Writes the last, shorter piece and then finalizes the stream, so nothing may be appended
    // after it. It is a separate call and not a destructor, so an exception on the way leaves the
    // stream without finalize.
    void finish()
    {
        if (!buffer_.empty())
            stream_.write(buffer_.data(), buffer_.size(), notifyIo_);
        buffer_.clear();
        stream_.finalize(notifyIo_);
    }

private:
    AFS::OutputStream& stream_;
    const kiv::IoCallback& notifyIo_;
    const size_t blockSize_;
    std::string buffer_;
};
}

PathString mrq::generateLogFileName(LogFileFormat format, const ProcessSummary& summary)
{
    const int64_t startSeconds = impl::startTimeSeconds(summary);
    const kiv::TimeComp start = kiv::getLocalTime(startSeconds);
    if (!kiv::isValid(start))
        throw FileError(L"Failed to determine current time: (time_t) " + std::to_wstring(startSeconds));

    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(summary.startTime.time_since_epoch()).count() -
                        startSeconds * 1000;
    char millisText[8];
    std::snprintf(millisText, sizeof(millisText), "%03d", static_cast<int>(millis));

    std::string suffix = kiv::formatTime("%Y-%m-%d %H%M%S", start) + "." + millisText;
    std::string tagPart;
    if (const std::wstring tag = getResultTag(summary.result); !tag.empty())
        tagPart = " [" + sanitizeJobName(tag) + "]";
    const std::string extension = format == LogFileFormat::text ? ".log" : ".html";

    // The job part can end up 8 bytes above its limit ("[...]" after a name that just fit) plus a blank.
    constexpr size_t jobPartOverhang = 8 + 1;
    // This test has to come before the subtraction below, which is unsigned and would wrap around.
    // With ".log" and " [Warning]" the fixed parts take 21 + 10 + 4 + 9 = 44 bytes, which leaves
    // 211, so the limit of 200 applies.
    if (suffix.size() + tagPart.size() + extension.size() + jobPartOverhang > FILE_NAME_MAX_BYTES)
        tagPart.clear(); // only a translation of absurd length gets here
    const size_t jobLimit =
        std::min(JOB_PART_MAX_BYTES, FILE_NAME_MAX_BYTES - jobPartOverhang - suffix.size() - tagPart.size() - extension.size());

    std::string name = makeJobPart(summary.jobNames, jobLimit);
    if (!name.empty())
        name += ' ';
    name += suffix + tagPart + extension;
    return PathString(name.c_str(), name.size());
}

void mrq::saveNewLogFile(const AbstractPath& logFilePath, LogFileFormat format, const ProcessSummary& summary,
                         const std::vector<kiv::LogEntry>& log, const NotifyStatusFn& notifyStatus)
{
    const std::wstring displayPath = AFS::getDisplayPath(logFilePath);
    const std::wstring writeError = kiv::replaceCopy(kiv::translate(L"Cannot write file %x."), L"%x", kiv::quotePath(displayPath));

    // A path without a parent has no folder to create. A failure here is wrapped so that the
    // message starts with the log file and carries the folder's error as its detail.
    if (const std::optional<AbstractPath> parentPath = AFS::getParentPath(logFilePath))
        try
        {
            AFS::createMissingFolders(*parentPath);
        }
        catch (const FileError& e)
        {
            throw FileError(writeError, e.toString());
        }

    const std::wstring statusText = kiv::replaceCopy(kiv::translate(L"Saving file %x..."), L"%x", kiv::quotePath(displayPath));
    int64_t bytesWritten = 0;
    // The callback receives increments, so the running total is kept here for the status text. The
    // lambda captures locals by reference and must not be used after this function returns.
    const kiv::IoCallback notifyIo = [&](int64_t bytesDelta) {
        bytesWritten += bytesDelta;
        if (notifyStatus)
            notifyStatus(statusText + L" (" + kiv::formatFileSize(bytesWritten) + L")");
    };

    const std::unique_ptr<AFS::OutputStream> stream = AFS::openOutputStream(logFilePath, std::nullopt, std::nullopt);
    try
    {
        const SystemDescription system = getSystemDescription();
        BlockWriter writer(*stream, notifyIo);
        if (format == LogFileFormat::text)
        {
            writer.append(generateLogHeaderTxt(summary, log, LOG_LIST_MAX_FILE));
            // One formatter serves all entries, so its cached label and time texts are reused. It
            // appends straight into the writer's buffer, and the flush after each entry keeps that
            // buffer small however long the log is.
            impl::EntryFormatter formatter;
            for (const kiv::LogEntry& entry : log)
            {
                formatter.appendTxt(writer.buffer(), entry);
                writer.flushWholeBlocks();
            }
            writer.append(generateLogFooterTxt(L"", log.size(), LOG_BODY_MAX_UNLIMITED, system));
        }
        else
        {
            writer.append(generateLogHeaderHtml(summary, log, LOG_LIST_MAX_FILE));
            impl::EntryFormatter formatter;
            for (const kiv::LogEntry& entry : log)
            {
                formatter.appendHtml(writer.buffer(), entry);
                writer.flushWholeBlocks();
            }
            writer.append(generateLogFooterHtml(L"", log.size(), LOG_BODY_MAX_UNLIMITED, system));
        }
        writer.finish();
    }
    catch (const kiv::SysError& e)
    {
        throw FileError(writeError, e.toString());
    }
}

// Reads the name from its end, because the job part in front may hold dots, brackets or digits of
// its own. The ".xml" files of the error log do not match either extension and so are not listed
// or cleaned up here.
std::optional<time_t> impl::parseLogFileTime(std::string_view name)
{
    if (!(name.size() >= 4 && name.ends_with(".log")) && !(name.size() >= 5 && name.ends_with(".html")))
        return std::nullopt;

    // p becomes the end of the milliseconds: the dot of the extension or, after a closing bracket,
    // the blank in front of the tag.
    size_t p = name.rfind('.');
    if (p >= 1 && name[p - 1] == ']')
        if (const size_t tagStart = name.substr(0, p).rfind(" ["); tagStart != std::string_view::npos)
            p = tagStart;

    // The time part takes 21 bytes, 17 for date and time and 4 for the dot and milliseconds. In "A
    // 2026-12-17 134512.045.log" p is 23, so the time text starts at 2. The length test also keeps
    // the indexes below from going under zero.
    if (p < 21 || name[p - 4] != '.' || !kiv::isDigit(name[p - 3]) || !kiv::isDigit(name[p - 2]) || !kiv::isDigit(name[p - 1]))
        return std::nullopt;

    const std::string_view timeText = name.substr(p - 21, 17);
    if (!kiv::isWhiteSpace(timeText[10])) // exactly one blank between date and time
        return std::nullopt;
    const kiv::TimeComp tc = kiv::parseTime("%Y-%m-%d %H%M%S", timeText);
    if (!kiv::isValid(tc))
        return std::nullopt;
    return kiv::localToTimeT(tc);
}

std::vector<LogFileInfo> mrq::getLogFiles(const AbstractPath& logFolder)
{
    std::vector<LogFileInfo> logFiles;
    AFS::traverseFolderFlat(
        logFolder,
        [&](const AFS::FileInfo& fi) {
            if (const std::optional<time_t> time = impl::parseLogFileTime(fi.itemName.view()))
                logFiles.push_back({AFS::appendRelPath(logFolder, fi.itemName), *time});
        },
        nullptr, nullptr);
    return logFiles;
}

void impl::deleteOldLogFiles(const AbstractPath& logFolder, int maxAgeDays, const std::set<AbstractPath>& keep,
                             const NotifyStatusFn& notifyStatus, time_t now)
{
    if (maxAgeDays <= 0)
        return;

    const std::wstring statusPrefix = kiv::translate(L"Cleaning up log files:") + L" [" +
                                      kiv::translatePlural(L"1 day", L"%x days", maxAgeDays) + L"] ";
    if (notifyStatus)
        notifyStatus(statusPrefix + kiv::quotePath(AFS::getDisplayPath(logFolder)));

    // The listing is complete before the first removal, so the folder does not change while it is
    // being traversed.
    const std::vector<LogFileInfo> logFiles = getLogFiles(logFolder);

    // Going back to midnight gives all logs of one day the same fate at whatever hour this runs.
    // With 7 days on 2026-12-17, and no clock change in between, a log of 2026-12-10 00:00:00
    // stays and one of 2026-12-09 23:59:59 goes.
    kiv::TimeComp midnight = kiv::getLocalTime(now);
    midnight.hour = midnight.minute = midnight.second = 0;
    const std::optional<time_t> midnightTime = kiv::localToTimeT(midnight);
    if (!midnightTime)
        throw FileError(L"Failed to determine current time: (time_t) " + std::to_wstring(now));
    const time_t cutOff = *midnightTime - static_cast<time_t>(maxAgeDays) * 24 * 3600;

    std::optional<FileError> firstError;
    // The paths compared with keep were built from logFolder and the item name, so an entry of
    // keep protects a file only if it compares equal to such a path.
    for (const LogFileInfo& logFile : logFiles)
        if (logFile.time < cutOff && !keep.contains(logFile.filePath))
        {
            if (notifyStatus)
                notifyStatus(statusPrefix + kiv::quotePath(AFS::getDisplayPath(logFile.filePath)));
            try
            {
                AFS::removeFileIfExists(logFile.filePath);
            }
            catch (const FileError& e)
            {
                if (!firstError)
                    firstError = e;
            }
        }
    if (firstError)
        throw *firstError;
}

void mrq::deleteOldLogFiles(const AbstractPath& logFolder, int maxAgeDays, const std::set<AbstractPath>& keep,
                            const NotifyStatusFn& notifyStatus)
{
    impl::deleteOldLogFiles(logFolder, maxAgeDays, keep, notifyStatus, std::time(nullptr));
}

void mrq::saveLogFile(const AbstractPath& logFilePath, const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log,
                      int maxAgeDays, LogFileFormat format, const std::set<AbstractPath>& keep, const NotifyStatusFn& notifyStatus)
{
    // The save error is held back so that old logs are removed even when the new one can't be
    // written. If both steps fail, the caller gets the clean-up's error. An exception that is not
    // a FileError leaves at once and skips the clean-up.
    std::optional<FileError> saveError;
    try
    {
        saveNewLogFile(logFilePath, format, summary, log, notifyStatus);
    }
    catch (const FileError& e)
    {
        saveError = e;
    }

    if (const std::optional<AbstractPath> logFolder = AFS::getParentPath(logFilePath))
        deleteOldLogFiles(*logFolder, maxAgeDays, keep, notifyStatus);

    if (saveError)
        throw *saveError;
}
