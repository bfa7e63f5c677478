// The process error log: the failures that happen outside a run, as an XML file "ErrorLog <time>.xml"
// in the configuration folder, readable by its owner only. Messages pass the secret redaction. A
// failure to write is the XML writer's FileError naming the file.
//
//   entries info, warning, error => <Log><Info Time="..">..</Info><Warning ..>..</Warning><Error ..>..</Error></Log>
//   the same entries written twice => the file is not touched the second time
#pragma once

#include "kiv/extra_log.h"
#include "kiv/path_string.h"

#include <chrono>
#include <vector>

namespace mrq
{
void writeErrorLogXml(const std::vector<kiv::LogEntry>& log, const kiv::PathString& filePath); // throw FileError

// "ErrorLog 2026-12-17 134512.045.xml" for the local time of the process start.
kiv::PathString generateErrorLogFileName(std::chrono::system_clock::time_point startTime);
}
