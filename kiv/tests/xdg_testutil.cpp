/*
 * Unsets the listed variables through env_ before a test runs, then gives HOME its sandbox value;
 * on request it also places a user-dirs.dirs file in a config folder there.
 */
#include "kiv/tests/xdg_testutil.h"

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
        env_.set(name, std::nullopt);
    // Has to follow the loop, which has just unset HOME with the rest.
    env_.set("HOME", home());
}

std::string XdgEnvironment::writeUserDirsFile(const std::string& content)
{
    const std::string config = root_ / "config";
    ::mkdir(config.c_str(), 0700);
    env_.set("XDG_CONFIG_HOME", config);
    writeFile(config + "/user-dirs.dirs", content);
    return config;
}
}
