/*
 * Recognises the installer's mode words and turns a mode's outcome into an exit code. Success and
 * cancelling return from inside the switch; a caught error is shown and then reaches the error
 * code at the end.
 */
#include "launcher/helper_modes.h"

#include "launcher/folder_picker.h"
#include "launcher/jpg_to_bmp.h"
#include "launcher/launcher_run.h"

#include "kiv/file_error.h"
#include "kiv/shell_execute.h"
#include "kiv/utf.h"

#include <new>
#include <string>

namespace mrq
{
std::optional<HelperMode> parseHelperMode(std::string_view firstArgument)
{
    if (firstArgument == "mwr_setup_convert_jpg_to_bmp")
        return HelperMode::convertJpgToBmp;
    if (firstArgument == "mwr_setup_show_folder_picker")
        return HelperMode::showFolderPicker;
    return std::nullopt;
}

int runHelperMode(std::string_view programName, HelperMode mode, const std::vector<kiv::Utf8String>& items)
{
    try
    {
        // The mode word counts as an item: 2 is the word and the picture, 3 the word, the default
        // folder and the output file. The count must be checked before the items are indexed
        // below.
        const size_t expectedItems = mode == HelperMode::convertJpgToBmp ? 2 : 3;
        if (items.size() != expectedItems)
            throw kiv::FileError(L"Command " + kiv::quoteCommand(formatCommandLine(items)) + L" failed.");

        switch (mode)
        {
            case HelperMode::convertJpgToBmp:
                convertJpgToBmp(items[1]);
                return 0;
            case HelperMode::showFolderPicker:
                // A cancelled picker is an answer and no error: it gives 1 without a message.
                return showFolderPicker(items[1], items[2]) == FolderPickerResult::chosen ? 0 : 1;
        }
    }
    catch (const kiv::FileError& e)
    {
        showLauncherError(programName, e.toString());
    }
    catch (const std::bad_alloc& e) // an error text, never a crash report
    {
        showLauncherError(programName, L"Out of memory.\n\n" + kiv::utfConvert<std::wstring>(std::string(e.what())));
    }
    return LAUNCHER_ERROR_EXIT_CODE;
}
}
