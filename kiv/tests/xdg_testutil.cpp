#include "kiv/tests/xdg_testutil.h"

#include <cstdlib>
#include <sys/stat.h>

namespace kiv::test
{
namespace
{
constexpr const char* xdgVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DESKTOP_DIR",
                                        "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_MUSIC_DIR", "XDG_PICTURES_DIR",
                                        "XDG_VIDEOS_DIR", "XDG_TEMPLATES_DIR", "XDG_PUBLICSHARE_DIR"};
}

void XdgEnvironment::SetUp()
{
    for (const char* name : xdgVariables)
    {
        if (const char* value = std::getenv(name))
            saved_.emplace_back(name, value);
        ::unsetenv(name);
    }
    ::setenv("HOME", home().c_str(), 1);
}

void XdgEnvironment::TearDown()
{
    for (const char* name : xdgVariables)
        ::unsetenv(name);
    for (const auto& [name, value] : saved_)
        ::setenv(name.c_str(), value.c_str(), 1);
}

std::string XdgEnvironment::writeUserDirsFile(const std::string& content)
{
    const std::string config = root_ / "config";
    ::mkdir(config.c_str(), 0700);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    writeFile(config + "/user-dirs.dirs", content);
    return config;
}
}
