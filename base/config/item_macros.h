// Expansion of the item macros of an external application's command line ("%item_path%",
// "%local_paths%", ...) for the POSIX shell that runs it. Quotes that stand directly around a macro
// are dropped, and every value is quoted for the shell context it lands in, so that any name arrives
// as one word, byte for byte, and nothing in it is expanded or run. Nothing fails.
//
//   meld "%local_path%" %local_path2%, values a b / it's  => meld 'a b' 'it'\''s'
//   echo "in: %item_name%", value $(x)                     => echo "in: \$(x)"
//   echo 'in: %item_name%', value it's                     => echo 'in: it'\''s'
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

// Where a place of a command line stands for a POSIX shell.
enum class ShellContext
{
    unquoted,
    singleQuotes,
    doubleQuotes,
};

// The length of the macro at the start of the text, 0 for none.
using ShellMacroMatcher = std::function<size_t(std::string_view text)>;
using ShellMacroReplacer = std::function<std::string(std::string_view macro, ShellContext context)>;

// Walks the command line as a shell reads its quotes and backslashes and replaces every macro found
// by what the replacer gives for that context; the rest is copied unchanged.
std::string replaceShellMacros(std::string_view cmdLine, const ShellMacroMatcher& matchMacro, const ShellMacroReplacer& replace);
}
