#include "ui/view/batch_job_rules.h"

#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

namespace mrq
{
BatchDialogLook getBatchDialogLook(const BatchDialogConfig& config)
{
    return {.ignoreErrorsImageInColour = config.ignoreErrors,
            .errorHandlingEnabled = !config.ignoreErrors,
            .runMinimizedImageInColour = config.runMinimized};
}

std::wstring getBatchJobExplanation(const std::wstring& text, const kiv::PathString& installDir, const std::wstring& configFileWord)
{
    kiv::PathString launcher = installDir;
    if (launcher.empty() || launcher.back() != '/')
        launcher += '/';
    launcher += "Mirrorwright";

    const std::wstring commandLine =
        kiv::utfConvert<std::wstring>(kiv::quoteCommandArg(kiv::utfConvert<kiv::Utf8String>(launcher))) + L" <" + configFileWord + L">.mwr_batch";
    return kiv::replaceCopy(text, L"%x", commandLine);
}
}
