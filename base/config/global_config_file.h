// GlobalSettings.xml: the global settings record in the common frame (type "GLOBAL", format 28), with
// the stored paths passed through the path macros and the layouts of every older format read into the
// current display scale's layout. Reading follows config_file.h: a FileError only for a file unusable
// as a whole, otherwise the record and a warning text. A file created here is readable by its owner
// only; a rewrite keeps the file's mode.
//
//   format 24, "WarnDependentBaseFolders" Show "false" => the warning is shown again
//   format 21, old exclusions "*\desktop.ini", "\RECYCLER\", "*.tmp" => "*.tmp" and the five default lines
#pragma once

#include "base/config/config_file.h"
#include "base/config/global_config.h"
#include "base/config/job_config.h"

namespace mrq
{
// The elements below the root, in file order.
const SettingsSchema<GlobalConfig>& globalConfigSchema();

// Over a default record built from env.
ConfigReadResult<GlobalConfig> readGlobalConfigFile(const PathString& filePath, const SettingsEnvironment& env); // throw FileError
void writeGlobalConfigFile(const GlobalConfig& cfg, const PathString& filePath, const SettingsEnvironment& env); // throw FileError
}
