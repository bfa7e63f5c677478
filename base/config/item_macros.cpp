#include "base/config/item_macros.h"

#include "base/config/external_apps.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"

#include <string>

namespace mrq
{
namespace
{
std::string quoteForContext(std::string_view value, ShellContext context)
{
    std::string out;
    switch (context)
    {
        case ShellContext::unquoted:
            return std::string(kiv::quoteCommandArg(kiv::Utf8String(value)).view());
        case ShellContext::doubleQuotes:
            for (const char ch : value)
            {
                if (ch == '$' || ch == '`' || ch == '"' || ch == '\\')
                    out += '\\';
                out += ch;
            }
            return out;
        case ShellContext::singleQuotes:
            for (const char ch : value)
                if (ch == '\'')
                    out += "'\\''";
                else
                    out += ch;
            return out;
    }
    return out;
}

size_t itemMacroAt(std::string_view text)
{
    for (const std::string_view macro : itemMacros)
        if (text.starts_with(macro))
            return macro.size();
    return 0;
}
}

std::string replaceShellMacros(std::string_view cmdLine, const ShellMacroMatcher& matchMacro, const ShellMacroReplacer& replace)
{
    std::string out;
    ShellContext context = ShellContext::unquoted;
    for (size_t pos = 0; pos < cmdLine.size();)
    {
        const char ch = cmdLine[pos];
        if (const size_t length = matchMacro(cmdLine.substr(pos)); length != 0)
        {
            out += replace(cmdLine.substr(pos, length), context);
            pos += length;
            continue;
        }
        if (ch == '\\' && context != ShellContext::singleQuotes && pos + 1 < cmdLine.size())
        {
            out.append(cmdLine, pos, 2);
            pos += 2;
            continue;
        }
        if (ch == '\'' && context != ShellContext::doubleQuotes)
            context = context == ShellContext::singleQuotes ? ShellContext::unquoted : ShellContext::singleQuotes;
        else if (ch == '"' && context != ShellContext::singleQuotes)
            context = context == ShellContext::doubleQuotes ? ShellContext::unquoted : ShellContext::doubleQuotes;
        out += ch;
        ++pos;
    }
    return out;
}

PathString expandItemMacros(const PathString& cmdLine, const ItemMacroValues& getValues)
{
    std::string text(cmdLine.view());
    for (const std::string_view macro : itemMacros)
    {
        kiv::replace(text, "\"" + std::string(macro) + "\"", macro);
        kiv::replace(text, "'" + std::string(macro) + "'", macro);
    }

    const std::string out = replaceShellMacros(text, itemMacroAt, [&](std::string_view macro, ShellContext context) {
        std::string values;
        bool first = true;
        for (const PathString& value : getValues(macro))
        {
            if (!first)
                values += ' ';
            first = false;
            values += quoteForContext(value.view(), context);
        }
        return values;
    });
    return PathString(out.c_str(), out.size());
}
}
