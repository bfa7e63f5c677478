#include "afs/server_paths.h"

#include "kiv/utf.h"

namespace mrq
{
PathString toServerPath(const AfsPath& afsPath)
{
    return PathString("/") + afsPath.value;
}

std::wstring getFtpDisplayPath(const PathString& server, int /*port*/, const PathString& userName, const AfsPath& afsPath)
{
    std::wstring displayPath = L"ftp://";
    if (!userName.empty())
        displayPath += kiv::utfConvert<std::wstring>(userName) + L"@";
    displayPath += kiv::utfConvert<std::wstring>(server);
    if (!afsPath.value.empty())
        displayPath += kiv::utfConvert<std::wstring>(toServerPath(afsPath));
    return displayPath;
}
}
