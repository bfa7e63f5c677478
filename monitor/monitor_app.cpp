/*
 * Does the work around a monitoring run that needs no window: it finds the configuration file
 * among the arguments and turns collected log entries into text for standard error. showExtraLog
 * formats all entries through formatExtraLog and prints them as a single message, or nothing if
 * the text is empty.
 */
#include "monitor/monitor_app.h"

#include "afs/resolve_path.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/headless_session.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/time.h"
#include "kiv/utf.h"

#include <cstdio>

namespace nwt
{
namespace
{
// The size test must come first: with a shorter text the subtraction would wrap around and substr
// would throw.
bool endsWithAsciiNoCase(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() && kiv::equalAsciiNoCase(text.substr(text.size() - ending.size()), ending);
}
}

PathString getConfigFileFromCommandLine(const std::vector<PathString>& arguments)
{
    std::vector<PathString> configFiles;
    for (const PathString& argument : arguments)
    {
        const PathString filePath = mrq::resolvePathPhrase(argument);
        if (endsWithAsciiNoCase(filePath.view(), ".mwr_real") || endsWithAsciiNoCase(filePath.view(), ".mwr_batch"))
        {
            configFiles.push_back(filePath);
            continue;
        }
        // Kept in a variable because name and extension are only views of its characters.
        const PathString itemName = kiv::getItemName(filePath);
        const std::string_view name = itemName.view();
        const size_t dot = name.rfind('.');
        // A name ending in a dot is fine: "job." gives substr(4) of four characters, which is
        // empty and not out of range.
        const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
        throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot open file %x."), L"%x", kiv::quotePath(filePath)),
                             kiv::translate(L"Unexpected file extension:") + L" " + kiv::quotePath(PathString(extension)) + L"\n" +
                                 kiv::translate(L"Expected:") + L" mwr_real, mwr_batch");
    }
    return configFiles.empty() ? PathString() : configFiles.front();
}

void showErrorMessage(const std::wstring& text) { kiv::showErrorOnStandardError(text); }

std::wstring formatExtraLog(const std::vector<kiv::LogEntry>& entries)
{
    std::string text;
    for (const kiv::LogEntry& entry : entries)
    {
        std::wstring label;
        switch (entry.type)
        {
            case kiv::MessageType::info:
                label = kiv::translate(L"Info");
                break;
            case kiv::MessageType::warning:
                label = kiv::translate(L"Warning");
                break;
            case kiv::MessageType::error:
                label = kiv::translate(L"Error");
                break;
        }
        const std::wstring prefix = L"[" + kiv::formatTime(L"%X", kiv::getLocalTime(entry.time)) + L"]  " + label + L":  ";
        // As wide as the prefix: "[12:34:56]  Error:  " has 10 + 2 + 5 + 3 = 20 characters, so
        // continuation lines start with 20 blanks. Counting the UTF-8 bytes instead would indent
        // too far for translated labels with non-ASCII letters.
        const std::string indent(prefix.size(), ' '); // wide characters are code points here

        text += kiv::utfConvert<std::string>(prefix);
        const std::string_view message = kiv::trimCopy(entry.message.view());
        // Going byte by byte is enough, since a line break byte never occurs inside a multi-byte
        // UTF-8 character.
        for (size_t i = 0; i < message.size(); ++i)
        {
            if (message[i] != '\n')
            {
                text += message[i];
                continue;
            }
            text += '\n';
            text += indent;
            // Skips the rest of a run of line breaks: "a\n\nb" becomes "a", one break, the indent
            // and "b", so blank lines disappear.
            while (i + 1 < message.size() && message[i + 1] == '\n')
                ++i;
        }
        text += '\n';
    }
    // Also removes the break after the last entry; without entries the result is empty.
    return kiv::trimCopy(kiv::utfConvert<std::wstring>(text));
}

void showExtraLog(const std::vector<kiv::LogEntry>& entries)
{
    if (const std::wstring text = formatExtraLog(entries); !text.empty())
        showErrorMessage(text);
}
}
