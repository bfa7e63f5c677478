// The update service's list of update files, read from its form-encoded reply: every file's https
// address, plain file name and size, in ascending index order; the reply's command line is read and
// never used (nothing downloaded is run). Also the download window's texts. parseKeyIndex and
// parseAutoUpdateReply throw SysError; the rest throws nothing.
//
//   parseKeyIndex("download_urls[x]") => 0       parseKeyIndex("download_urls[3") => "Invalid key name: download_urls[3"
//   parseKeyIndex("file_sizes[4294967296]") => "Invalid key name: ..." (beyond 32 bits)
//   a file named "..", "a/b" or "a\b", a size "12k", an "http:" address => "Received incomplete data ..."
#pragma once

#include "kiv/path_string.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
struct AutoUpdateFile
{
    std::string url;
    kiv::PathString fileName;
    int64_t fileSize = -1;

    bool operator==(const AutoUpdateFile&) const = default;
};

struct AutoUpdateList
{
    std::vector<AutoUpdateFile> files; // ascending index
    std::wstring commandLine;          // the service's; ignored
};

int32_t parseKeyIndex(std::string_view keyName);
AutoUpdateList parseAutoUpdateReply(const std::string& body);

// A name that stays in its folder: not empty, ".", "..", and without '/', '\', NUL or control characters.
bool isPlainFileName(std::string_view name);
// Digits and dots only, neither first nor last: safe as a folder name.
bool isPlainVersionText(std::string_view version);

// "Downloading update... 42% (1.5 MB)"; 0 % while the total is 0.
std::wstring downloadHeaderText(int64_t bytesReceived, int64_t bytesTotal);
int downloadGaugeValue(int64_t bytesReceived, int64_t bytesTotal, int gaugeRange);
}
