// Helpers of the configuration tests: the fixture files of older formats, a file's modification time
// and mode, and the text of a configuration as the program writes it.
#pragma once

#include "kiv/path_string.h"

#include <sys/types.h>

#include <ctime>
#include <string>

namespace mrq::test
{
// The bytes of a file in base/config/tests/data.
std::string fixture(const std::string& name);

// Copies a fixture into a folder; returns the copy's path.
std::string copyFixture(const std::string& name, const std::string& folder);

timespec modificationTime(const std::string& path);
mode_t fileMode(const std::string& path); // permission bits only

// Lines joined with CR LF, one after the last as well: the form of every written XML file.
std::string crlfLines(const std::string& linesWithLf);
}
