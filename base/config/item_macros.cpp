#include "base/config/item_macros.h"

#include "base/config/external_apps.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"

#include <string>

namespace mrq
{
namespace
{
enum class ShellContext
{
    unquoted,
    singleQuotes,
    doubleQuotes,
};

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

std::string_view macroAt(std::string_view text)
{
    for (const std::string_view macro : itemMacros)
        if (text.starts_with(macro))
            return macro;
    return {};
}
}

PathString expandItemMacros(const PathString& cmdLine, const ItemMacroValues& getValues)
{
    std::string text(cmdLine.view());
    for (const std::string_view macro : itemMacros)
    {
        kiv::replace(text, "\"" + std::string(macro) + "\"", macro);
        kiv::replace(text, "'" + std::string(macro) + "'", macro);
    }

    std::string out;
    ShellContext context = ShellContext::unquoted;
    for (size_t pos = 0; pos < text.size();)
    {
        const char ch = text[pos];
        if (const std::string_view macro = macroAt(std::string_view(text).substr(pos)); !macro.empty())
        {
            bool first = true;
            for (const PathString& value : getValues(macro))
            {
                if (!first)
                    out += ' ';
                first = false;
                out += quoteForContext(value.view(), context);
            }
            pos += macro.size();
            continue;
        }
        if (ch == '\\' && context != ShellContext::singleQuotes && pos + 1 < text.size())
        {
            out.append(text, pos, 2);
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
    return PathString(out.c_str(), out.size());
}
}
