/*
 * Replaces each macro in a command line by its values, escaped for the exact place where the macro
 * stands. expandItemMacros first drops quotes that hug a macro, then replaceShellMacros walks the
 * text once with a stack of shell levels and calls back with the macro and its ShellPlace.
 * quoteForPlace turns that place into escaping. Replaced values go straight to the output and are
 * not scanned again, so a macro name or quote inside a value cannot change how the rest is read.
 */
#include "base/config/item_macros.h"

#include "base/config/external_apps.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"

#include <string>
#include <vector>

namespace mrq
{
namespace
{
// Where the shell reads the text: inside a `…` substitution a backslash before $, ` or \ is taken
// away before the inner command is read, so what is meant for the inner command needs one more.
std::string escapeForBackquotes(std::string_view text)
{
    std::string out;
    for (const char ch : text)
    {
        // An already escaped \$ becomes \\\$, which the outer reading turns back into \$ for the
        // inner command.
        if (ch == '$' || ch == '`' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out;
}

// Works from the inside out: first the quotes of the innermost level, then one pass for each
// enclosing backquote level. The shell takes the layers off in the opposite order, so swapping the
// two steps would break the value.
std::string quoteForPlace(std::string_view value, const ShellPlace& place)
{
    std::string out;
    switch (place.quoting)
    {
        case ShellContext::unquoted:
            if (place.inParameterWord) // a bare } would end the ${…}: always quoted there
            {
                // Each ' closes the string, adds an escaped ' and opens it again: a}b's becomes
                // 'a}b'\''s'.
                out += '\'';
                for (const char ch : value)
                    out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
                out += '\'';
            }
            else
                out = std::string(kiv::quoteCommandArg(kiv::Utf8String(value)).view());
            break;
        case ShellContext::doubleQuotes:
            for (const char ch : value)
            {
                // The } is escaped only inside ${…}. Elsewhere in double quotes the shell would
                // keep the backslash, and the value would gain a character.
                if (ch == '$' || ch == '`' || ch == '"' || ch == '\\' || (ch == '}' && place.inParameterWord))
                    out += '\\';
                out += ch;
            }
            break;
        // The surrounding quotes are already in the command line, so only a ' in the value needs
        // work: it's becomes it'\''s.
        case ShellContext::singleQuotes:
            for (const char ch : value)
                if (ch == '\'')
                    out += "'\\''";
                else
                    out += ch;
            break;
    }
    // Needed for single-quoted text too, since the backslashes are taken away before the inner
    // quotes count. One level turns \$ into \\\$, two levels put seven backslashes before the $.
    for (int level = 0; level < place.backquoteLevels; ++level)
        out = escapeForBackquotes(out);
    return out;
}

size_t itemMacroAt(std::string_view text)
{
    // The first entry that fits wins, so an entry that begins with another, shorter entry has to
    // stand before it.
    for (const std::string_view macro : itemMacros)
        if (text.starts_with(macro))
            return macro.size();
    return 0;
}

// One level of the shell's reading: the whole line, or the inside of a $(…), `…` or ${…}, each with
// its own quotes.
struct ShellLevel
{
    enum class Kind
    {
        line,
        commandSubstitution, // $(…), also $((…))
        backquotes,          // `…`
        parameter,           // ${…}
    };
    Kind kind = Kind::line;
    ShellContext context = ShellContext::unquoted;
    ShellContext openingContext = ShellContext::unquoted; // the level ends only in the context it began with
    // In $((1+2)) the second ( raises this to 1, the first ) lowers it to 0 and the last ) ends
    // the level.
    int parentheses = 0;                                  // open ( inside a $(…)
};
}

std::string replaceShellMacros(std::string_view cmdLine, const ShellMacroMatcher& matchMacro, const ShellMacroReplacer& replace)
{
    using Kind = ShellLevel::Kind;
    std::string out;
    // The bottom level is of kind line, which no branch below pops, so levels.back() is valid
    // throughout, even with unbalanced closing characters.
    std::vector<ShellLevel> levels{ShellLevel{}};
    // Quotes and the ${…} flag come from the innermost level alone, but backquote levels are
    // counted over the whole stack, as each of them strips backslashes on the way in.
    const auto place = [&] {
        ShellPlace result{levels.back().context, levels.back().kind == Kind::parameter, 0};
        for (const ShellLevel& level : levels)
            if (level.kind == Kind::backquotes)
                ++result.backquoteLevels;
        return result;
    };
    // push_back may move the levels in memory, so the reference held by the loop must not be used
    // after this call.
    const auto open = [&](Kind kind, ShellContext context) { levels.push_back({kind, context, context, 0}); };

    for (size_t pos = 0; pos < cmdLine.size();)
    {
        ShellLevel& level = levels.back();
        const std::string_view rest = cmdLine.substr(pos);
        const char ch = rest[0];
        // Tested before quotes and escapes, so a macro is found in every context. The exception is
        // one whose first character follows a backslash outside single quotes: that pair is taken
        // as a whole further down.
        if (const size_t length = matchMacro(rest); length != 0)
        {
            out += replace(rest.substr(0, length), place());
            pos += length;
            continue;
        }
        size_t taken = 1;
        // Has to come before the other branches: inside single quotes a backslash, $ or backquote
        // is plain text. Only an unquoted context leads in here, so the closing quote leads back
        // to it.
        if (level.context == ShellContext::singleQuotes)
        {
            if (ch == '\'')
                level.context = ShellContext::unquoted;
        }
        else if (ch == '\\' && rest.size() > 1)
            taken = 2;
        else if (rest.starts_with("$("))
        {
            // Starts unquoted even within double quotes; the outer quotes apply again once the
            // level is popped.
            open(Kind::commandSubstitution, ShellContext::unquoted);
            taken = 2;
        }
        else if (rest.starts_with("${"))
        {
            open(Kind::parameter, level.context); // the word of "${x:-…}" is read as in double quotes
            taken = 2;
        }
        else if (ch == '`')
        {
            if (level.kind == Kind::backquotes)
                levels.pop_back();
            else
                open(Kind::backquotes, ShellContext::unquoted);
        }
        else if (ch == '"')
            level.context = level.context == ShellContext::doubleQuotes ? ShellContext::unquoted : ShellContext::doubleQuotes;
        else if (level.context == ShellContext::unquoted && ch == '\'')
            level.context = ShellContext::singleQuotes;
        else if (level.context == level.openingContext && level.kind == Kind::commandSubstitution && ch == '(')
            ++level.parentheses;
        else if (level.context == level.openingContext && level.kind == Kind::commandSubstitution && ch == ')')
        {
            if (level.parentheses == 0)
                levels.pop_back();
            else
                --level.parentheses;
        }
        else if (level.context == level.openingContext && level.kind == Kind::parameter && ch == '}')
            levels.pop_back();
        // Two characters are taken for a backslash pair, so the second one, such as the quote in
        // \", does not change the state.
        out.append(rest.substr(0, taken));
        pos += taken;
    }
    return out;
}

PathString expandItemMacros(const PathString& cmdLine, const ItemMacroValues& getValues)
{
    std::string text(cmdLine.view());
    for (const std::string_view macro : itemMacros)
    {
        // A plural macro left in its quotes would have all its values joined into one word.
        kiv::replace(text, "\"" + std::string(macro) + "\"", macro);
        kiv::replace(text, "'" + std::string(macro) + "'", macro);
    }

    const std::string out = replaceShellMacros(text, itemMacroAt, [&](std::string_view macro, const ShellPlace& place) {
        std::string values;
        bool first = true;
        // Asked again for each occurrence of the macro. In an unquoted place the blank between
        // values separates words; inside quotes it is just part of the text.
        for (const PathString& value : getValues(macro))
        {
            if (!first)
                values += ' ';
            first = false;
            values += quoteForPlace(value.view(), place);
        }
        return values;
    });
    return PathString(out.c_str(), out.size());
}
}
