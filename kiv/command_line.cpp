// The command-line text helpers of shell_execute.h, in a unit of their own: a program that only
// quotes or splits command lines (the launchers) links none of the process and D-Bus code.
#include "kiv/shell_execute.h"

#include "kiv/utf.h"

#include <algorithm>
#include <cstring>

namespace kiv
{
Utf8String quoteCommandArg(const Utf8String& arg)
{
    const auto isPlain = [](char ch) {
        return ('a' <= ch && ch <= 'z') || ('A' <= ch && ch <= 'Z') || ('0' <= ch && ch <= '9') || std::strchr("_-./:@%+,", ch) != nullptr;
    };
    if (!arg.empty() && std::all_of(arg.begin(), arg.end(), [&](char ch) { return ch != '\0' && isPlain(ch); }))
        return arg;

    Utf8String quoted("'");
    for (const char ch : arg)
        if (ch == '\'')
            quoted += "'\\''";
        else
            quoted += ch;
    quoted += '\'';
    return quoted;
}

std::vector<std::wstring> parseCommandLine(const std::wstring& commandLine)
{
    std::vector<std::wstring> arguments;
    const auto addArgument = [&](size_t first, size_t last) {
        std::wstring arg = commandLine.substr(first, last - first);
        std::erase(arg, L'"');
        arguments.push_back(std::move(arg));
    };

    constexpr size_t noArgument = std::wstring::npos;
    size_t argStart = noArgument;
    for (size_t i = 0; i < commandLine.size(); ++i)
    {
        const wchar_t ch = commandLine[i];
        if (ch == L' ')
        {
            if (argStart != noArgument)
            {
                addArgument(argStart, i);
                argStart = noArgument;
            }
            continue;
        }
        if (argStart == noArgument)
            argStart = i;
        if (ch == L'"')
        {
            const size_t closing = commandLine.find(L'"', i + 1);
            if (closing == std::wstring::npos)
                break;
            i = closing;
        }
    }
    if (argStart != noArgument)
        addArgument(argStart, commandLine.size());
    return arguments;
}

std::wstring quoteCommand(const std::wstring& commandLine)
{
    if (commandLine.find_first_of(L"\"'") != std::wstring::npos)
        return commandLine;
    return L'"' + commandLine + L'"';
}

std::wstring quoteCommand(const PathString& commandLine)
{
    return quoteCommand(utfConvert<std::wstring>(commandLine));
}
}
