/*
 * Produces the plain text log and the texts that the HTML log shares with it: labels, title, user
 * and computer line, and the notice of left-out entries. A log is made of header, entries and
 * footer in that order, either joined in memory by generateLogTxt or written one after the other
 * by a caller. EntryFormatter formats the entries and remembers the last time and the label of
 * each type between calls. Texts are put together as wide strings where they are translated and
 * end up as UTF-8.
 */
#include "base/log/log_text.h"

#include "afs/secret_redaction.h"
#include "base/time_compare.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/time.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

using namespace mrq;
using kiv::MessageType;

std::string impl::utf8(const std::wstring& text) { return kiv::utfConvert<std::string>(text); }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored as C3 A9,
// counts as one. Box width and indentation rest on this count, since byte counts would misalign
// translated labels.
size_t impl::codePointCount(std::string_view utf8Text)
{
    size_t count = 0;
    for (const char ch : utf8Text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Rounds down and not towards zero, so a start 1.5 s before 1970 gives -2. The file name and both
// log headers take their second from here and therefore agree.
int64_t impl::startTimeSeconds(const ProcessSummary& summary)
{
    return std::chrono::floor<std::chrono::seconds>(summary.startTime.time_since_epoch()).count();
}

std::wstring mrq::getMessageTypeLabel(MessageType type)
{
    switch (type)
    {
        case MessageType::info: return kiv::translate(L"Info");
        case MessageType::warning: return kiv::translate(L"Warning");
        case MessageType::error: return kiv::translate(L"Error");
    }
    return {};
}

std::wstring mrq::getSyncResultLabel(SyncResult result)
{
    switch (result)
    {
        case SyncResult::finishedSuccess: return kiv::translate(L"Completed successfully");
        case SyncResult::finishedWarning: return kiv::translate(L"Completed with warnings");
        case SyncResult::finishedError: return kiv::translate(L"Completed with errors");
        case SyncResult::aborted: return kiv::translate(L"Stopped");
    }
    return {};
}

SystemDescription mrq::getSystemDescription()
{
    return {kiv::getOsDescription(), kiv::getUserName(), kiv::getComputerName(), kiv::getComputerModel()};
}

// The computer name is left out when it already contains the user name, whatever the case: "user"
// on "USER-PC" gives "user", while "user" on "box" gives "user @ box". An empty user name is found
// in any computer name, so the result is then empty.
std::wstring mrq::getUserAtComputer(const std::wstring& userName, const std::wstring& computerName)
{
    const std::string userUpper(kiv::getUpperCase(kiv::Utf8String(impl::utf8(userName).c_str())).view());
    const std::string computerUpper(kiv::getUpperCase(kiv::Utf8String(impl::utf8(computerName).c_str())).view());
    if (computerUpper.find(userUpper) != std::string::npos)
        return userName;
    return userName + L" @ " + computerName;
}

// The vendor goes in parentheses after the model, or stands alone without a leading blank when
// there is no model. If both are empty, so is the result, and the footers then drop the separator
// too.
std::wstring mrq::getComputerModelText(const kiv::ComputerModel& model)
{
    std::wstring text = model.model;
    if (!model.vendor.empty())
        text += (text.empty() ? L"" : L" ") + (L"(" + model.vendor + L")");
    return text;
}

// U+FE0F after each symbol asks for its colored emoji form. Errors and a stopped run share the
// cross mark. Without jobs the symbol follows the prefix directly.
std::wstring mrq::generateLogTitle(const ProcessSummary& summary)
{
    std::wstring title = L"[Mirrorwright] ";
    std::wstring jobs;
    for (size_t i = 0; i < summary.jobNames.size(); ++i)
        jobs += (i == 0 ? L"" : L" + ") + summary.jobNames[i];
    if (!jobs.empty())
        title += jobs + L" ";
    switch (summary.result)
    {
        case SyncResult::finishedSuccess: title += L"\u2714\uFE0F"; break;
        case SyncResult::finishedWarning: title += L"\u26A0\uFE0F"; break;
        case SyncResult::finishedError:
        case SyncResult::aborted: title += L"\u274C\uFE0F"; break;
    }
    return title;
}

size_t mrq::countEntries(const std::vector<kiv::LogEntry>& log, MessageType type)
{
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [type](const kiv::LogEntry& e) { return e.type == type; }));
}

// The plural form depends on the total, and %y is replaced afterwards by the number shown: a total
// of 120 with 50 shown gives "Showing 50 of 120 items" in English.
std::wstring mrq::formatShowingNotice(size_t total, size_t shown)
{
    return kiv::replaceCopy(kiv::translatePlural(L"Showing %y of 1 item", L"Showing %y of %x items", static_cast<int64_t>(total)),
                            L"%y", kiv::formatNumber(static_cast<int64_t>(shown)));
}

// Each known type has its own slot, and other values share one whose label is empty. A label is
// translated on first use and then kept for the life of the formatter.
impl::EntryFormatter::TypeTexts& impl::EntryFormatter::typeTexts(MessageType type)
{
    TypeTexts& texts = type == MessageType::info      ? typeTexts_[0]
                       : type == MessageType::warning ? typeTexts_[1]
                       : type == MessageType::error   ? typeTexts_[2]
                                                      : otherType_;
    if (!texts.ready)
    {
        texts.label = utf8(getMessageTypeLabel(type));
        texts.ready = true;
    }
    return texts;
}

const std::string& impl::EntryFormatter::timeText(int64_t time)
{
    // Many entries fall into the same second, so the last text is kept. The flag is needed because
    // any number, zero included, can be a real time. Clearing the HTML text makes htmlTimeText
    // build it again for the new second.
    if (!lastTimeValid_ || time != lastTime_)
    {
        lastTimeText_ = kiv::formatTime("%X", kiv::getLocalTime(time));
        lastHtmlTimeText_.clear();
        lastTime_ = time;
        lastTimeValid_ = true;
    }
    return lastTimeText_;
}

void impl::EntryFormatter::appendTxt(std::string& out, const kiv::LogEntry& entry)
{
    const size_t headStart = out.size();
    out += '[';
    out += timeText(entry.time);
    out += "]  ";
    out += typeTexts(entry.type).label;
    out += ":  ";
    // The width is counted from where this entry starts, as out may already hold others.
    // "[13:45:12]  Error:  " is 20 characters, so "a\n\nb" becomes "a", a line feed, 20 blanks and
    // "b", and the lines of a message start in one column.
    const size_t indentWidth = codePointCount(std::string_view(out).substr(headStart));

    const std::string message = redactSecrets(kiv::trimCopy(std::string_view(entry.message.view())));
    size_t lineStart = 0;
    for (;;)
    {
        const size_t lineEnd = message.find('\n', lineStart);
        if (lineEnd == std::string::npos)
        {
            out.append(message, lineStart);
            break;
        }
        out.append(message, lineStart, lineEnd + 1 - lineStart);
        out.append(indentWidth, ' ');
        // The search starts at the line feed just written and so skips it together with any that
        // follow directly.
        lineStart = message.find_first_not_of('\n', lineEnd); // empty lines disappear
        if (lineStart == std::string::npos) // not after trimming; kept for safety of append
            break;
    }
    out += '\n';
}

std::string mrq::formatMessageTxt(const kiv::LogEntry& entry)
{
    std::string out;
    impl::EntryFormatter().appendTxt(out, entry);
    return out;
}

std::string mrq::formatMessageLine(const kiv::LogEntry& entry)
{
    std::string out = impl::utf8(getMessageTypeLabel(entry.type)) + ":";
    // Joins the lines of a message with single blanks. Blank lines and lines made of underscores
    // alone are dropped, so "Cannot write\n____\n  Disk full" becomes "Error: Cannot write Disk
    // full". Redaction runs on the whole message before it is split. Unlike appendTxt, this adds
    // no line feed at the end.
    kiv::split(redactSecrets(std::string_view(entry.message.view())), '\n', [&](std::string_view line)
    {
        line = kiv::trimCopy(line);
        if (!line.empty() && line.find_first_not_of('_') != std::string_view::npos)
            (out += ' ') += line;
    });
    return out;
}

namespace
{
std::wstring formatCount(int64_t count) { return kiv::formatNumber(count); }

std::string joinJobNames(const std::vector<std::wstring>& jobNames)
{
    std::string jobs;
    for (size_t i = 0; i < jobNames.size(); ++i)
        jobs += (i == 0 ? "" : " + ") + impl::utf8(jobNames[i]);
    return jobs;
}
}

// The summary lines are collected first, because the frame around them needs the longest one. The
// headline above the box does not count towards its width.
std::string mrq::generateLogHeaderTxt(const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log, size_t listMax)
{
    const kiv::TimeComp start = kiv::getLocalTime(impl::startTimeSeconds(summary));
    std::string headline = joinJobNames(summary.jobNames);
    if (!headline.empty())
        headline += ' ';
    headline += kiv::formatTime("%x", start) + " [" + kiv::formatTime("%X", start) + "]";

    const size_t errors = countEntries(log, MessageType::error);
    const size_t warnings = countEntries(log, MessageType::warning);
    const std::string indent = "    ";

    std::vector<std::string> lines;
    lines.push_back("");
    lines.push_back(indent + impl::utf8(getSyncResultLabel(summary.result)));
    lines.push_back("");
    if (errors > 0)
        lines.push_back(indent + impl::utf8(kiv::translate(L"Errors:") + L" " + formatCount(static_cast<int64_t>(errors))));
    if (warnings > 0)
        lines.push_back(indent + impl::utf8(kiv::translate(L"Warnings:") + L" " + formatCount(static_cast<int64_t>(warnings))));
    const ProgressStats& done = summary.statsProcessed;
    const ProgressStats& total = summary.statsTotal;
    lines.push_back(indent + impl::utf8(kiv::translate(L"Items processed:") + L" " + formatCount(done.items) + L" (" +
                                        kiv::formatFileSize(done.bytes) + L")"));
    // A total counts as given when it is not negative; with both negative, or with nothing left,
    // the line is dropped. The cast makes the subtraction of items run in 64 bits.
    if ((total.items >= 0 || total.bytes >= 0) && (total.items != done.items || total.bytes != done.bytes))
        lines.push_back(indent + impl::utf8(kiv::translate(L"Items remaining:") + L" " +
                                            formatCount(static_cast<int64_t>(total.items) - done.items) + L" (" +
                                            kiv::formatFileSize(total.bytes - done.bytes) + L")"));
    lines.push_back(indent + impl::utf8(kiv::translate(L"Total time:") + L" " + formatTimeSpan(summary.totalTimeMs / 1000, true)));

    size_t boxWidth = 0;
    for (const std::string& line : lines)
        boxWidth = std::max(boxWidth, impl::codePointCount(line));

    // The top edge is one character longer than the content, to cover the column of '|' below it:
    // a longest line of 30 gives 31 underscores on top, and '|' with 30 at the bottom.
    std::string out = headline + "\n" + std::string(boxWidth + 1, '_') + "\n";
    for (const std::string& line : lines)
        out += "|" + line + "\n";
    out += "|" + std::string(boxWidth, '_') + "\n\n";

    if (errors + warnings > 0)
    {
        out += "\n" + impl::utf8(kiv::translate(L"Errors and warnings:")) + "\n" + std::string(40, '_') + "\n";
        // Lists the first listMax errors and warnings in log order; they appear again among the
        // entries below. With listMax 0 there is just the heading and a notice that 0 are shown.
        size_t listed = 0;
        impl::EntryFormatter formatter;
        for (const kiv::LogEntry& entry : log)
            if ((entry.type == MessageType::warning || entry.type == MessageType::error) && listed < listMax)
            {
                formatter.appendTxt(out, entry);
                ++listed;
            }
        if (listed < errors + warnings)
            out += "  [...]  " + impl::utf8(formatShowingNotice(errors + warnings, listed)) + "\n";
        out += std::string(40, '_') + "\n\n\n";
    }
    return out;
}

std::string mrq::generateLogFooterTxt(const std::wstring& pathText, size_t entryCount, size_t bodyMax, const SystemDescription& system)
{
    std::string out;
    // The footer does not see the entries, so bodyMax must be the limit the caller applied to
    // them. With 500 entries and a limit of 200 the notice says that 200 are shown; at 500 or more
    // there is none.
    if (bodyMax < entryCount)
        out += "  [...]  " + impl::utf8(formatShowingNotice(entryCount, bodyMax)) + "\n";
    out += std::string(40, '_') + "\n";

    out += impl::utf8(system.osDescription + L" - " + getUserAtComputer(system.userName, system.computerName));
    if (const std::wstring model = getComputerModelText(system.model); !model.empty())
        out += " - " + impl::utf8(model);
    out += "\n";
    // An empty path drops this line; otherwise the path is redacted like the messages.
    if (!pathText.empty())
        out += impl::utf8(kiv::translate(L"Log file:")) + " " + redactSecrets(impl::utf8(pathText)) + "\n";
    return out;
}

// One formatter runs through the whole body, so labels and repeated times are made once. The
// header has its own for the list of errors and warnings.
std::string mrq::generateLogTxt(const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log, size_t listMax,
                                size_t bodyMax, const std::wstring& pathText, const SystemDescription& system)
{
    std::string out = generateLogHeaderTxt(summary, log, listMax);
    impl::EntryFormatter formatter;
    for (size_t i = 0; i < log.size() && i < bodyMax; ++i)
        formatter.appendTxt(out, log[i]);
    out += generateLogFooterTxt(pathText, log.size(), bodyMax, system);
    return out;
}
