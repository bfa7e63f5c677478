// The installer's helper modes of the main program's launcher: argv[1] equal to a mode word (exactly:
// case-sensitive, nothing trimmed) runs the mode instead of starting the program. The items are
// argv[1..], the mode word first. A mode's failures are shown by showLauncherError and give exit
// code 4; a wrong item count is "Command %x failed." quoting the whole argument text.
//
//   "mwr_setup_convert_jpg_to_bmp" x.jpg            => writes x.bmp, 0
//   "mwr_setup_show_folder_picker" <default> <out>  => 0 after writing <out>, 1 when cancelled
//   "mwr_setup_convert_jpg_to_bmpX", " mwr_setup_convert_jpg_to_bmp" => no mode: the program starts
#pragma once

#include "kiv/path_string.h"

#include <optional>
#include <string_view>
#include <vector>

namespace mrq
{
enum class HelperMode
{
    convertJpgToBmp,
    showFolderPicker,
};

std::optional<HelperMode> parseHelperMode(std::string_view firstArgument);

// Returns the exit code: 0, 1 (picker cancelled) or 4 after showing the error.
int runHelperMode(std::string_view programName, HelperMode mode, const std::vector<kiv::Utf8String>& items);
}
