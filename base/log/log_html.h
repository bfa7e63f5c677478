// The HTML run log: one self-contained document with the run's title, a boxed summary, the errors and
// warnings, a table row per entry and a footer with the system line and the log file's path. It uses
// the shared texts of the text log; its images are loaded by name from the build's image address.
// Output is UTF-8; messages pass the secret redaction; nothing here fails.
//
//   htmlTxt("a<b & \"c\"")   => "a&lt;b &amp; &quot;c&quot;"
//   htmlTxt(" x\n\n   y ")   => "x<br>\n&nbsp;&nbsp;&nbsp;y"
#pragma once

#include "base/log/log_text.h"
#include "kiv/path_string.h"

#include <string>
#include <string_view>

namespace mrq
{
std::string htmlTxt(std::string_view text);
inline std::string htmlTxt(const char* text) { return htmlTxt(std::string_view(text)); }
inline std::string htmlTxt(const std::string& text) { return htmlTxt(std::string_view(text)); }
std::string htmlTxt(const std::wstring& text);
std::string htmlTxt(const kiv::PathString& text);

std::string formatMessageHtml(const kiv::LogEntry& entry);
std::string generateLogHeaderHtml(const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log, size_t listMax);
std::string generateLogFooterHtml(const std::wstring& pathText, size_t entryCount, size_t bodyMax, const SystemDescription& system);

std::string generateLogHtml(const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log, size_t listMax,
                            size_t bodyMax, const std::wstring& pathText, const SystemDescription& system);
}
