#include "afs/command_failure.h"

#include "afs/secret_redaction.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"

kiv::FileError mrq::commandFailure(const kiv::PathString& commandLine, const std::wstring& details)
{
    // Hidden before it is quoted: a quote in a password decides no quoting of what is shown.
    const std::wstring shownLine = kiv::quoteCommand(kiv::PathString(redactSecrets(commandLine.view())));
    return kiv::FileError(kiv::replaceCopy(kiv::translate(L"Command %x failed."), L"%x", shownLine), redactSecrets(details));
}
