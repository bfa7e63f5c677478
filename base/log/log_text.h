// The texts every run log shares (labels of entry types and results, the title of a run, the
// description of the computer) and the plain-text log: a header with the run's summary in a box and
// the errors and warnings, one block per entry, and a footer with the system line. All output is UTF-8
// with line feeds only; messages pass the secret redaction first. Nothing here fails.
//
//   error entry "a\n\n\nb" at 14:03:07 => "[14:03:07]  Error:  a\n" + 20 blanks + "b\n"
//   30 errors and warnings, at most 25 listed => 25 entries and "  [...]  Showing 25 of 30 items"
#pragma once

#include "base/log/process_summary.h"
#include "kiv/extra_log.h"
#include "kiv/sys_info.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mrq
{
// The log limits of the three uses: log files list 25 errors and warnings and every entry, full
// e-mails 25 and 250 entries, short e-mails 5 and none.
inline constexpr size_t LOG_LIST_MAX_FILE = 25;
inline constexpr size_t LOG_LIST_MAX_SHORT = 5;
inline constexpr size_t LOG_BODY_MAX_UNLIMITED = 2147483647;
inline constexpr size_t LOG_BODY_MAX_EMAIL = 250;

std::wstring getMessageTypeLabel(kiv::MessageType type); // empty for an unknown type
std::wstring getSyncResultLabel(SyncResult result);      // empty for an unknown result

// The parts of the footer's system line.
struct SystemDescription
{
    std::wstring osDescription;
    std::wstring userName;
    std::wstring computerName;
    kiv::ComputerModel model;
};
SystemDescription getSystemDescription(); // of this computer

//   ("anna", "ANNA-PC") => "anna"      ("anna", "build01") => "anna @ build01"
std::wstring getUserAtComputer(const std::wstring& userName, const std::wstring& computerName);
//   ("X1", "Lenovo") => "X1 (Lenovo)"   ("", "Lenovo") => "(Lenovo)"   ("", "") => ""
std::wstring getComputerModelText(const kiv::ComputerModel& model);

// "[Mirrorwright] A + B " and the result's symbol (check mark, warning sign or cross mark).
std::wstring generateLogTitle(const ProcessSummary& summary);

// The count of an entry's type in the log.
size_t countEntries(const std::vector<kiv::LogEntry>& log, kiv::MessageType type);
// "Showing %y of %x items" for the count, %y being the number shown.
std::wstring formatShowingNotice(size_t total, size_t shown);

std::string formatMessageTxt(const kiv::LogEntry& entry);
// The entry as one line without its time, for a stream read line by line (standard error of a run
// without a window): its lines joined by blanks, empty lines and separator lines of underscores left out.
//   error "Cannot find:\n\n/a\n_____\n\nNo such file" => "Error: Cannot find: /a No such file"
std::string formatMessageLine(const kiv::LogEntry& entry);
std::string generateLogHeaderTxt(const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log, size_t listMax);
// pathText: the log file's display path, empty for a log file itself.
std::string generateLogFooterTxt(const std::wstring& pathText, size_t entryCount, size_t bodyMax, const SystemDescription& system);

// The whole text log: header, the first bodyMax entries, footer.
std::string generateLogTxt(const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log, size_t listMax,
                           size_t bodyMax, const std::wstring& pathText, const SystemDescription& system);

namespace impl
{
// Formats many entries of one log: the type labels and the time text of the last second are made
// once, and entries are appended to the caller's buffer.
class EntryFormatter
{
public:
    void appendTxt(std::string& out, const kiv::LogEntry& entry);
    void appendHtml(std::string& out, const kiv::LogEntry& entry);

private:
    struct TypeTexts
    {
        bool ready = false;
        std::string label; // UTF-8
        bool htmlReady = false;
        std::string htmlLabel;
        std::string htmlIcon; // the image address
    };
    TypeTexts& typeTexts(kiv::MessageType type);
    const std::string& timeText(int64_t time);
    const std::string& htmlTimeText(int64_t time);

    TypeTexts typeTexts_[3];
    TypeTexts otherType_;
    int64_t lastTime_ = 0;
    bool lastTimeValid_ = false;
    std::string lastTimeText_;
    std::string lastHtmlTimeText_;
};

std::string utf8(const std::wstring& text);
size_t codePointCount(std::string_view utf8Text);
// The start time's seconds since 1970, rounded down.
int64_t startTimeSeconds(const ProcessSummary& summary);
}
}
