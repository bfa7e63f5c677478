/*
 * Maps a machine name to a program file under Bin. selectProgramBuild takes the machine as an
 * argument instead of calling getMachineName, so its choice depends only on its parameters and on
 * which files exist.
 */
#include "launcher/build_choice.h"

#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <array>
#include <string>

#include <sys/stat.h>
#include <sys/utsname.h>

namespace mrq
{
namespace
{
std::wstring cannotStart(std::string_view programName)
{
    return L"Cannot start " + kiv::utfConvert<std::wstring>(programName) + L".";
}

bool buildExists(const PathString& path)
{
    struct stat info{};
    // stat follows links, so a link without a target counts as missing, as does a path that cannot
    // be examined.
    return ::stat(path.c_str(), &info) == 0;
}
}

PathString selectProgramBuild(std::string_view programName, const PathString& installFolder, std::string_view machine)
{
    const auto buildPath = [&](std::string_view suffix) {
        return kiv::appendPath(installFolder, PathString("Bin/" + std::string(programName) + std::string(suffix)));
    };

    if (machine == "x86_64")
    {
        const PathString build64 = buildPath("_x64");
        if (buildExists(build64))
            return build64;
        const PathString build32 = buildPath("_x86");
        return buildExists(build32) ? build32 : build64;
    }
    // These names are compared in full, and the disk is not looked at: "i586" gives the _x86 path
    // even if that file is missing, which then shows only when it is started.
    constexpr std::array<std::string_view, 4> machines32 = {"i386", "i486", "i586", "i686"};
    for (const std::string_view name : machines32)
        if (machine == name)
            return buildPath("_x86");

    throw kiv::FileError(cannotStart(programName), L"No build for this machine: " + kiv::utfConvert<std::wstring>(machine) + L".");
}

std::string getMachineName()
{
    utsname systemName{};
    if (::uname(&systemName) != 0)
        KIV_THROW_LAST_SYS_ERROR("uname");
    return systemName.machine;
}
}
