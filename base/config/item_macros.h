// Expansion of the item macros of an external application's command line ("%item_path%",
// "%local_paths%", ...) for the POSIX shell that runs it. Quotes that stand directly around a macro
// are dropped, and every value is quoted for the shell context it lands in, so that any name arrives
// as one word, byte for byte, and nothing in it is expanded or run. Nothing fails.
//
//   meld "%local_path%" %local_path2%, values a b / it's  => meld 'a b' 'it'\''s'
//   echo "in: %item_name%", value $(x)                     => echo "in: \$(x)"
//   echo 'in: %item_name%', value it's                     => echo 'in: it'\''s'
//   echo "$(basename %item_path%)", value a b              => echo "$(basename 'a b')"
//   a plural macro (%item_paths%) gives every value, each quoted, separated by blanks
#pragma once

#include "kiv/path_string.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
using kiv::PathString;

// macro (with its percent signs) => its values; a macro without values expands to nothing.
using ItemMacroValues = std::function<std::vector<PathString>(std::string_view macro)>;

PathString expandItemMacros(const PathString& cmdLine, const ItemMacroValues& getValues);

// The quotes around a place of a command line for a POSIX shell, at the innermost level it is read in.
enum class ShellContext
{
    unquoted,
    singleQuotes,
    doubleQuotes,
};

// Where a place stands for the shell: a $(…), `…` or ${…} is read as a command (or word) of its own,
// with its own quotes, wherever it stands, also inside double quotes.
//
//   echo "$(ls %m%)"         => unquoted (inside the substitution)
//   echo "${x:-%m%}"         => doubleQuotes, in a parameter's word
//   echo `ls '%m%'`          => singleQuotes, one backquote level
struct ShellPlace
{
    ShellContext quoting = ShellContext::unquoted;
    bool inParameterWord = false; // inside ${…}: an unquoted or unescaped } ends it
    int backquoteLevels = 0;      // each takes one backslash away before $, ` and \ when it is read
};

// The length of the macro at the start of the text, 0 for none.
using ShellMacroMatcher = std::function<size_t(std::string_view text)>;
using ShellMacroReplacer = std::function<std::string(std::string_view macro, const ShellPlace& place)>;

// Walks the command line as a shell reads its quotes, backslashes and substitutions and replaces
// every macro found by what the replacer gives for its place; the rest is copied unchanged. Escaped
// backquotes (a `…` inside a `…`) are not told apart from plain characters.
std::string replaceShellMacros(std::string_view cmdLine, const ShellMacroMatcher& matchMacro, const ShellMacroReplacer& replace);
}
