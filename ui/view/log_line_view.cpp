/*
 * Splits log messages into rows that hold just an entry pointer and a line number, and finds the
 * text again when a row is asked for. refill must run again after the log vector changes, since
 * the pointers lead to its elements. getLogCellText formats one cell of such a line, and
 * makeCopyText joins cells that its callback supplies.
 */
#include "ui/view/log_line_view.h"

#include "afs/secret_redaction.h"
#include "base/log/log_text.h"
#include "kiv/i18n.h"
#include "kiv/time.h"
#include "kiv/utf.h"

namespace mrq
{
void LogLineView::refill(const std::vector<kiv::LogEntry>& log, int typeMask)
{
    rows_.clear();
    for (const kiv::LogEntry& entry : log)
    {
        if ((messageTypeBit(entry.type) & typeMask) == 0)
            continue;
        const std::string_view message(entry.message.data(), entry.message.size());
        size_t lineIndex = 0;
        size_t lineStart = 0;
        for (;;)
        {
            // Without a further line feed find gives npos, which min turns into the message's end;
            // that ends the loop below.
            const size_t lineEnd = std::min(message.find('\n', lineStart), message.size());
            if (lineEnd > lineStart)
                rows_.push_back({&entry, lineIndex});
            if (lineEnd == message.size())
                break;
            lineStart = lineEnd + 1;
            // Empty lines get no row but are counted, as getLine counts every line feed. In
            // "a\n\nb" the lines start at 0, 2 and 3, and "b" keeps number 2.
            ++lineIndex;
        }
    }
}

std::optional<LogLineView::Line> LogLineView::getLine(size_t row) const
{
    if (row >= rows_.size())
        return std::nullopt;
    const Row& r = rows_[row];
    const std::string_view message(r.entry->message.data(), r.entry->message.size());

    size_t lineStart = 0;
    for (size_t i = 0; i < r.lineIndex && lineStart <= message.size(); ++i)
    {
        const size_t next = message.find('\n', lineStart);
        // One past the size marks that no further line exists; it stops the loop and leaves the
        // text empty, while a start equal to the size is still a valid empty line.
        lineStart = next == std::string_view::npos ? message.size() + 1 : next + 1;
    }
    std::string_view text;
    // On the last line find gives npos; the length is then far too large and substr cuts it at the
    // message's end.
    if (lineStart <= message.size())
        text = message.substr(lineStart, message.find('\n', lineStart) - lineStart);
    return Line{r.entry->time, r.entry->type, text, r.lineIndex == 0, r.entry};
}

std::wstring getLogCellText(const LogLineView::Line& line, ColumnTypeMsg column)
{
    switch (column)
    {
        case ColumnTypeMsg::time:
            return line.firstLine ? kiv::formatTime(L"%X", kiv::getLocalTime(line.time)) : std::wstring();
        case ColumnTypeMsg::category:
            return line.firstLine ? getMessageTypeLabel(line.type) : std::wstring();
        case ColumnTypeMsg::text:
            return kiv::utfConvert<std::wstring>(redactSecrets(line.text)); // as the log files show it
    }
    return {};
}

std::wstring makeCopyText(const std::vector<size_t>& rows, const std::vector<kiv::ColumnType>& columns,
                          kiv::FunctionRef<std::wstring(size_t row, kiv::ColumnType column)> getCellText)
{
    std::wstring text;
    for (size_t row : rows)
        for (size_t i = 0; i < columns.size(); ++i)
        {
            text += getCellText(row, columns[i]);
            text += i + 1 < columns.size() ? L'\t' : L'\n';
        }
    return text;
}
}
