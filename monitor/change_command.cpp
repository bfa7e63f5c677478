/*
 * Hands the changed path and the action to the user's command as environment variables.
 * executeChangeCommand first lets referToChangeVariables put variable references in place of the
 * two change macros, then expands the other macros and runs the result in the shell. A command
 * that cannot be run and one that ends with a nonzero exit code both leave as the same kind of
 * error, which quotes the expanded line.
 */
#include "monitor/change_command.h"

#include "afs/command_failure.h"
#include "afs/path_macros.h"
#include "base/config/item_macros.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

namespace nwt
{
namespace
{
constexpr std::string_view CHANGE_VARIABLES[] = {"change_path", "change_action"};

// Returns the length of the macro that text begins with, or 0 for none: "%change_path%" gives 11 +
// 2 = 13. The size test stands first because the index accesses after it rely on it.
size_t changeMacroAt(std::string_view text)
{
    for (const std::string_view name : CHANGE_VARIABLES)
        if (text.size() >= name.size() + 2 && text[0] == '%' && text[name.size() + 1] == '%' && kiv::startsWithAsciiNoCase(text.substr(1), name))
            return name.size() + 2;
    return 0;
}
}

PathString referToChangeVariables(const PathString& commandLine)
{
    // A reference to the variable holds no backslash: it reads the same at every backquote level.
    const std::string out = mrq::replaceShellMacros(commandLine.view(), changeMacroAt, [](std::string_view macro, const mrq::ShellPlace& place) {
        // Takes the table's spelling, not the user's: variable names are case-sensitive, so
        // %CHANGE_PATH% has to become change_path.
        std::string name;
        for (const std::string_view variable : CHANGE_VARIABLES)
            if (kiv::equalAsciiNoCase(macro.substr(1, macro.size() - 2), variable))
                name = variable;
        switch (place.quoting)
        {
            case mrq::ShellContext::unquoted:
                return "\"$" + name + "\"";
            case mrq::ShellContext::doubleQuotes:
                // The braces end the name: "%change_path%x" must not turn into a reference to
                // change_pathx.
                return "${" + name + "}";
            case mrq::ShellContext::singleQuotes:
                // The shell expands nothing inside single quotes, so the string is closed, the
                // reference added in double quotes and the string reopened.
                return "'\"$" + name + "\"'";
        }
        return std::string();
    });
    return PathString(out.c_str(), out.size());
}

void executeChangeCommand(const PathString& commandLine, const PathString& changedPath, const std::wstring& actionName)
{
    // The change macros are replaced before expandMacros runs, which then meets only variable
    // references in their place.
    const PathString expanded = mrq::expandMacros(referToChangeVariables(commandLine));
    kiv::ShellCommandResult result;
    try
    {
        result = kiv::runShellCommand(expanded, std::nullopt /*no time-out*/,
                                      {{"change_path", changedPath}, {"change_action", kiv::utfConvert<kiv::Utf8String>(actionName)}});
    }
    catch (const kiv::SysError& e)
    {
        throw mrq::commandFailure(expanded, e.toString());
    }
    if (result.exitCode != 0)
        throw mrq::commandFailure(expanded, kiv::formatSystemErrorText("", kiv::replaceCopy(kiv::translate(L"Exit code %x"), L"%x", kiv::numberTo<std::wstring>(result.exitCode)),
                                                                       kiv::trimCopy(result.output)));
}
}
