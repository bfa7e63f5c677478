// Local test paths as the device interface takes them, and the real path of a test folder (the
// temporary folder may lie behind a link) for comparisons with paths the system reports.
#pragma once

#include "afs/native/native.h"
#include "kiv/tests/sandbox_testutil.h"

#include <cstdlib>
#include <string>

namespace mrq::test
{
inline AbstractPath nativePath(const std::string& path) { return createNativeItemPath(kiv::test::native(path)); }

// Every link resolved; the path itself when that fails.
inline std::string realPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    std::string result = resolved ? resolved : path;
    std::free(resolved);
    return result;
}
}
