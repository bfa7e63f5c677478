/*
 * Builds the HTML log by joining fixed pieces of markup with escaped texts. The header function
 * ends with the table of all entries still open, appendHtml adds one row per entry, and the footer
 * function first closes that table, so the three must be used in this order. generateLogHtml does
 * so in memory, while a caller that streams can write the same parts one by one. Texts from
 * entries, jobs and the system pass htmlTxt before they reach the output, and a shared
 * EntryFormatter spares repeated work on labels and times.
 */
#include "base/log/log_html.h"

#include "afs/secret_redaction.h"
#include "base/time_compare.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/time.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"

#include <string_view>

using namespace mrq;
using kiv::MessageType;

namespace
{
// The fixed pieces of the document, in the order they appear: head, job line, result box with the
// summary rows, the errors and warnings table, the truncation notice, the entry rows and the footer.
// The tabs and line feeds are part of the layout, as a source view shows it.
constexpr std::string_view H1 = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n    <meta charset=\"utf-8\">\n    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n    <title>";
// The style rules address cells by their position, so a cell added to or taken from the row pieces
// below would shift the padding and the no-wrap rule to another column.
constexpr std::string_view H2 = "</title>\n    <style>\n        .summary-table td:nth-child(1) { padding-right: 10px; }\n        .summary-table td:nth-child(2) { padding-right:  5px; }\n        .summary-table img { display: block; }\n\n        .log-items img { display: block; }\n        .log-items td { padding-bottom: 0.1em; }\n        .log-items td:nth-child(1) { padding-right: 10px; white-space: nowrap; }\n        .log-items td:nth-child(2) { padding-right: 10px; }\n    </style>\n</head>\n<body style=\"font-family: -apple-system, 'Segoe UI', Arial, Tahoma, Helvetica, sans-serif;\">\n";
constexpr std::string_view J1 = "\t<div><span style=\"font-weight:600; color:gray;\">";
constexpr std::string_view J2 = "</span> &nbsp;<span style=\"white-space:nowrap\">";
constexpr std::string_view J3 = " &nbsp;";
constexpr std::string_view J4 = "</span></div>\n";
constexpr std::string_view B1 = "\n    <div style=\"margin:10px 0; display:inline-block; border-radius:7px; background:#f8f8f8; box-shadow:1px 1px 4px #888; overflow:hidden;\">\n        <div style=\"background-color:white; border-bottom:1px solid #AAA; font-size:larger; padding:10px;\">\n            <img src=\"";
constexpr std::string_view B2 = "\" width=\"32\" height=\"32\" alt=\"\" style=\"vertical-align:middle;\">\n            <span style=\"font-weight:600; vertical-align:middle;\">";
constexpr std::string_view B3 = "</span>\n        </div>\n        <table role=\"presentation\" class=\"summary-table\" style=\"border-spacing:0; margin-left:10px; padding:5px 10px;\">";
constexpr std::string_view R1 = "\n            <tr>\n                <td>"; // row start
constexpr std::string_view R2 = "</td>\n                <td><img src=\""; // cell change before an icon
constexpr std::string_view R3 = "\" width=\"24\" height=\"24\" alt=\"\"></td>\n                <td><span style=\"font-weight:600;\">"; // after the icon file name
constexpr std::string_view R3t = "\" width=\"24\" height=\"24\" alt=\"\"></td>\n                <td><span style=\"font-weight: 600;\">"; // after the clock icon only; note the blank after the colon
constexpr std::string_view R4 = "</span></td>\n            </tr>"; // row end
constexpr std::string_view R5 = "</span> ("; // between count and size
constexpr std::string_view R6 = ")</td>\n            </tr>"; // row end after a size
// The empty second cell stands where other rows have their icon, so the value stays in the third
// column.
constexpr std::string_view R7 = "</td>\n                <td></td>\n                <td><span style=\"font-weight:600;\">"; // cells of the row without icon
constexpr std::string_view R8 = "</span></td>\n            </tr>\n        </table>\n    </div>\n"; // end of the last row, the table and the box
constexpr std::string_view W1 = "\n    <div style=\"font-weight:600; font-size: large;\">";
constexpr std::string_view W2 = "</div>\n    <div style=\"border-bottom: 1px solid #AAA; margin: 5px 0;\"></div>\n    <table class=\"log-items\" style=\"line-height:1em; border-spacing:0;\">\n";
constexpr std::string_view T1 = "\t</table>\n"; // table end
constexpr std::string_view N1 = "\t<div><span style=\"font-weight:600; padding:0 10px;\">[&hellip;]</span>"; // truncation notice start
constexpr std::string_view N2 = "</div>\n"; // notice end
constexpr std::string_view W3 = "\t<div style=\"border-bottom: 1px solid #AAA; margin: 5px 0;\"></div><br>\n";
constexpr std::string_view L1 = "\n    <table class=\"log-items\" style=\"line-height:1em; border-spacing:0;\">\n"; // start of the table of all entries
constexpr std::string_view E1 = "\t\t<tr>\n            <td valign=\"top\">";
constexpr std::string_view E2 = "</td>\n            <td valign=\"top\"><img src=\"";
// This piece stops inside the alt attribute and the next one closes it, so the label between them
// lands in an attribute value and needs its quotes escaped. The colon belongs to the alternative
// text, which then reads like the label in the text log.
constexpr std::string_view E3 = "\" width=\"16\" height=\"16\" alt=\"";
constexpr std::string_view E4 = ":\"></td>\n            <td>";
constexpr std::string_view E5 = "</td>\n        </tr>\n";
constexpr std::string_view F1 = "\n    <div style=\"border-bottom:1px solid #AAA; margin:5px 0;\"></div>\n    <div style=\"font-size:smaller;\">\n        <img src=\"";
constexpr std::string_view F2 = "\" width=\"24\" height=\"24\" alt=\"\" style=\"vertical-align:middle;\">\n        <span style=\"vertical-align:middle;\">";
constexpr std::string_view F3 = " &ndash; "; // separator
constexpr std::string_view F4 = "</span>\n    </div>";
constexpr std::string_view F5 = "\n    <div style=\"font-size:smaller;\">\n        <img src=\"";
constexpr std::string_view F6 = "\" width=\"24\" height=\"24\" alt=\""; // after "log.png"
constexpr std::string_view F7 = "\" style=\"vertical-align:middle;\">\n        <span style=\"font-family: Consolas,'Courier New',Courier,monospace; vertical-align:middle;\">";
constexpr std::string_view F8 = "\n</body>\n</html>\n";

// img() appends the file name directly, so the configured address must already end with its
// separator.
const std::string_view IMG = MW_LOG_IMAGES_URL;

std::string img(std::string_view fileName) { return std::string(IMG) + std::string(fileName); }

std::string timeText(int64_t time, const char* format) { return kiv::formatTime(format, kiv::getLocalTime(time)); }

// There is no default branch, and a value outside the enumeration falls through to the empty name,
// which makes img() return the bare address.
const char* messageIcon(MessageType type)
{
    switch (type)
    {
        case MessageType::info: return "msg-info.png";
        case MessageType::warning: return "msg-warning.png";
        case MessageType::error: return "msg-error.png";
    }
    return "";
}

// A stopped run shares the error icon; the label beside it tells the two apart.
const char* resultIcon(SyncResult result)
{
    switch (result)
    {
        case SyncResult::finishedSuccess: return "result-succes.png";
        case SyncResult::finishedWarning: return "result-warning.png";
        case SyncResult::finishedError:
        case SyncResult::aborted: return "result-error.png";
    }
    return "";
}

// A summary row up to its value: the label, then the icon (none: an empty cell), then the value's
// cell, opened by afterIcon.
void appendRowStart(std::string& out, const wchar_t* label, const char* icon, std::string_view afterIcon = R3)
{
    out += R1;
    out += mrq::htmlTxt(kiv::translate(label));
    // Without an icon the row is opened by its own piece and afterIcon is not used. Both ways
    // leave the value's span open, and the caller has to close it.
    if (!icon)
    {
        out += R7;
        return;
    }
    out += R2;
    out += img(icon);
    out += afterIcon;
}

// "count (size)" and the end of its row.
void appendCountAndSize(std::string& out, int64_t items, int64_t bytes)
{
    // The piece between the two values closes the bold span, so the count is bold and the size in
    // parentheses is not.
    out += mrq::htmlTxt(kiv::formatNumber(items));
    out += R5;
    out += mrq::htmlTxt(kiv::formatFileSize(bytes));
    out += R6;
}

// The notice of entries left out, when there are any.
void appendShowingNotice(std::string& out, size_t total, size_t shown)
{
    if (shown >= total)
        return;
    out += N1;
    out += mrq::htmlTxt(mrq::formatShowingNotice(total, shown));
    out += N2;
}
}

// Escaping comes first, so the tags and entities added for line breaks and indentation are not
// escaped themselves. Trimming then removes outer white space, so the result does not end in a
// line break. Text without a line feed returns early, with inner runs of blanks left as they are.
std::string mrq::htmlTxt(std::string_view text)
{
    const std::string escaped = kiv::htmlSpecialChars(text);
    const std::string_view trimmed = kiv::trimCopy(std::string_view(escaped));
    if (trimmed.find('\n') == std::string_view::npos)
        return std::string(trimmed);

    std::string out;
    out.reserve(trimmed.size() + 32);
    for (size_t i = 0; i < trimmed.size(); ++i)
    {
        if (trimmed[i] != '\n')
        {
            out += trimmed[i];
            continue;
        }
        out += "<br>\n";
        // Only line feeds that follow each other directly are merged. A line of blanks survives:
        // "x\n  \ny" becomes "x<br>\n&nbsp;&nbsp;<br>\ny".
        while (i + 1 < trimmed.size() && trimmed[i + 1] == '\n')
            ++i; // empty lines disappear
        while (i + 1 < trimmed.size() && trimmed[i + 1] == ' ')
        {
            out += "&nbsp;"; // keeps the indentation of continuation lines
            ++i;
        }
    }
    return out;
}

std::string mrq::htmlTxt(const std::wstring& text) { return htmlTxt(std::string_view(impl::utf8(text))); }

std::string mrq::htmlTxt(const kiv::PathString& text) { return htmlTxt(text.view()); }

const std::string& impl::EntryFormatter::htmlTimeText(int64_t time)
{
    // This call must come first: when the second has changed, timeText clears the cached HTML
    // form, and the empty string is the sign to escape again. For further entries of the same
    // second both texts come from the cache. The returned reference changes with the next new
    // time.
    const std::string& text = timeText(time);
    if (lastHtmlTimeText_.empty())
        lastHtmlTimeText_ = htmlTxt(std::string_view(text));
    return lastHtmlTimeText_;
}

void impl::EntryFormatter::appendHtml(std::string& out, const kiv::LogEntry& entry)
{
    TypeTexts& texts = typeTexts(entry.type);
    // Label and icon address are built once per type and formatter; later entries of that type
    // just copy them. typeTexts has already filled the plain label that is escaped here.
    if (!texts.htmlReady)
    {
        texts.htmlLabel = htmlTxt(std::string_view(texts.label));
        texts.htmlIcon = img(messageIcon(entry.type));
        texts.htmlReady = true;
    }
    out += E1;
    out += htmlTimeText(entry.time);
    out += E2;
    out += texts.htmlIcon;
    out += E3;
    out += texts.htmlLabel;
    out += E4;
    // Redaction works on the raw message, before escaping rewrites characters such as '&' and '<'
    // in it.
    out += htmlTxt(std::string_view(redactSecrets(entry.message.view())));
    out += E5;
}

// A fresh formatter for each call means nothing is reused between calls; for many entries,
// appendHtml on one formatter does less work. The result is a bare table row, to be placed inside
// a table.
std::string mrq::formatMessageHtml(const kiv::LogEntry& entry)
{
    std::string out;
    impl::EntryFormatter().appendHtml(out, entry);
    return out;
}

// Returns the document up to the start of the table of all entries, which it leaves open for the
// rows and the footer. The log is passed in whole, because the counts and the list of errors and
// warnings need all entries before the first row is written.
std::string mrq::generateLogHeaderHtml(const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log, size_t listMax)
{
    std::string out;
    out += H1;
    out += htmlTxt(generateLogTitle(summary));
    out += H2;

    const int64_t startTime = impl::startTimeSeconds(summary);
    out += J1;
    // Each name is escaped and trimmed by itself, and the separator goes between them. Without
    // jobs the gray span stays empty and the date still follows.
    for (size_t i = 0; i < summary.jobNames.size(); ++i)
        out += (i == 0 ? "" : " + ") + htmlTxt(summary.jobNames[i]);
    out += J2;
    out += htmlTxt(std::string_view(timeText(startTime, "%x")));
    out += J3;
    out += htmlTxt(std::string_view(timeText(startTime, "%X")));
    out += J4;

    out += B1;
    out += img(resultIcon(summary.result));
    out += B2;
    out += htmlTxt(getSyncResultLabel(summary.result));
    out += B3;

    const size_t errors = countEntries(log, MessageType::error);
    const size_t warnings = countEntries(log, MessageType::warning);
    // For rows with a single value: it opens the row, adds the escaped value and closes the row.
    // Rows with a count and a size use appendCountAndSize instead, which ends the row itself.
    auto iconRow = [&](const wchar_t* label, const char* icon, const std::wstring& value) {
        appendRowStart(out, label, icon);
        out += htmlTxt(value);
        out += R4;
    };
    if (errors > 0)
        iconRow(L"Errors:", "msg-error.png", kiv::formatNumber(static_cast<int64_t>(errors)));
    if (warnings > 0)
        iconRow(L"Warnings:", "msg-warning.png", kiv::formatNumber(static_cast<int64_t>(warnings)));

    const ProgressStats& done = summary.statsProcessed;
    const ProgressStats& total = summary.statsTotal;
    appendRowStart(out, L"Items processed:", "file.png");
    appendCountAndSize(out, done.items, done.bytes);

    // The row needs at least one total that is not negative and a difference in items or bytes.
    // With totals of 10 items and 1000 bytes, and 7 items and 400 bytes done, it shows 3 items and
    // 600 bytes; when both pairs are equal it is left out.
    if ((total.items >= 0 || total.bytes >= 0) && (total.items != done.items || total.bytes != done.bytes))
    {
        appendRowStart(out, L"Items remaining:", nullptr);
        appendCountAndSize(out, static_cast<int64_t>(total.items) - done.items, total.bytes - done.bytes);
    }

    // This row has to stay last, because the piece after its value also closes the summary table
    // and the box around it.
    appendRowStart(out, L"Total time:", "clock.png", R3t);
    out += htmlTxt(formatTimeSpan(summary.totalTimeMs / 1000, true));
    out += R8;

    if (errors + warnings > 0)
    {
        out += W1;
        out += htmlTxt(kiv::translate(L"Errors and warnings:"));
        out += W2;
        // listed counts the rows written, and the notice compares it with the number of errors and
        // warnings. With 120 of them and listMax 100, the first 100 in log order are shown and the
        // notice names 100 of 120. These entries appear again in the table of all entries.
        size_t listed = 0;
        impl::EntryFormatter formatter;
        for (const kiv::LogEntry& entry : log)
            if ((entry.type == MessageType::warning || entry.type == MessageType::error) && listed < listMax)
            {
                formatter.appendHtml(out, entry);
                ++listed;
            }
        out += T1;
        appendShowingNotice(out, errors + warnings, listed);
        out += W3;
    }
    out += L1;
    return out;
}

std::string mrq::generateLogFooterHtml(const std::wstring& pathText, size_t entryCount, size_t bodyMax, const SystemDescription& system)
{
    std::string out;
    out += T1;
    // The rows were written elsewhere, so the notice rests on the numbers passed in: it appears
    // when bodyMax is below entryCount. bodyMax must therefore be the limit that was really
    // applied to the rows.
    appendShowingNotice(out, entryCount, bodyMax);
    out += F1;
    out += img("os-linux.png");
    out += F2;
    out += htmlTxt(system.osDescription);
    out += F3;
    out += htmlTxt(getUserAtComputer(system.userName, system.computerName));
    if (const std::wstring model = getComputerModelText(system.model); !model.empty())
    {
        out += F3;
        out += htmlTxt(model);
    }
    out += F4;
    // An empty path leaves out the log file line. saveNewLogFile passes an empty one, so a saved
    // file does not name its own path.
    if (!pathText.empty())
    {
        out += F5;
        out += img("log.png");
        out += F6;
        out += htmlTxt(kiv::translate(L"Log file:"));
        out += F7;
        // The path is redacted like a message, and again before it is escaped.
        out += htmlTxt(std::string_view(redactSecrets(impl::utf8(pathText))));
        out += F4;
    }
    out += F8;
    return out;
}

// Keeps the document in memory, with at most bodyMax rows. The same bodyMax goes to the footer, so
// its notice agrees with the rows above it.
std::string mrq::generateLogHtml(const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log, size_t listMax,
                                 size_t bodyMax, const std::wstring& pathText, const SystemDescription& system)
{
    std::string out = generateLogHeaderHtml(summary, log, listMax);
    impl::EntryFormatter formatter;
    for (size_t i = 0; i < log.size() && i < bodyMax; ++i)
        formatter.appendHtml(out, log[i]);
    out += generateLogFooterHtml(pathText, log.size(), bodyMax, system);
    return out;
}
