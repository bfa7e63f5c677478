// The rows of a run's log as the log grid shows them: one row per non-empty line of each message whose
// type passes the filter, in log order, and the texts of its cells and of a copy (as the log files show
// them: an address without its password). The view points into the log and never owns it: the caller
// keeps the log alive as long as the rows. Nothing here fails, except out of memory (std::bad_alloc).
//
//   message "a\n\nb" => rows (line 0 "a", first line) and (line 2 "b")
//   message "\nb"    => one row (line 1 "b"): no row shows the entry's time or type
//   message ""       => no row
#pragma once

#include "kiv/extra_log.h"
#include "kiv/function_ref.h"
#include "kiv/window_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
enum class ColumnTypeMsg : int32_t
{
    time = 0,
    category = 1,
    text = 2,
};

// A mask of kiv::MessageType values.
constexpr int messageTypeBit(kiv::MessageType type) { return static_cast<int>(type); }

class LogLineView
{
public:
    struct Line
    {
        int64_t time = 0;
        kiv::MessageType type = kiv::MessageType::info;
        std::string_view text; // UTF-8, valid as long as the log entry
        bool firstLine = false;
        const kiv::LogEntry* entry = nullptr; // tells the lines of one message from those of the next
    };

    void refill(const std::vector<kiv::LogEntry>& log, int typeMask);
    size_t rowCount() const { return rows_.size(); }
    std::optional<Line> getLine(size_t row) const;

private:
    struct Row
    {
        const kiv::LogEntry* entry = nullptr;
        size_t lineIndex = 0;
    };
    std::vector<Row> rows_;
};

// Time and type only on an entry's first line; the time as the locale's time of day (%X) in local time.
std::wstring getLogCellText(const LogLineView::Line& line, ColumnTypeMsg column);

// The text of the rows as a copy gives it: per row every column's text, a tab between two cells and a
// line feed after the last.
//   rows {3}, columns (time, category, text) => L"12:00:00\tError\ta\n"
std::wstring makeCopyText(const std::vector<size_t>& rows, const std::vector<kiv::ColumnType>& columns,
                          kiv::FunctionRef<std::wstring(size_t row, kiv::ColumnType column)> getCellText);
}
