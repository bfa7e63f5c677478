// ctest-labels: gui
#include "wx+/private_display.h"

#include "kiv/sys_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace kiv;

namespace
{
// A missing server is an error naming it, never a display that silently is not there.
TEST(PrivateDisplay, missingServerIsAnErrorNamingIt)
{
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    try
    {
        PrivateDisplay display("Adwaita");
        ADD_FAILURE() << "a display without Xvfb";
    }
    catch (const SysError& e)
    {
        EXPECT_NE(e.toString().find(L"Xvfb"), std::wstring::npos) << std::string(e.toString().begin(), e.toString().end());
    }
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
}

TEST(PrivateDisplay, startsAServerWithAWindowManagerAndEndsThem)
{
    std::string name;
    {
        PrivateDisplay display("Adwaita:dark");
        name = display.displayName();
        EXPECT_EQ(std::string(std::getenv("DISPLAY")), name);
        EXPECT_EQ(std::string(std::getenv("GTK_THEME")), "Adwaita:dark");
        EXPECT_EQ(std::string(std::getenv("GDK_BACKEND")), "x11");
    }
    // The server went with the object: its socket is gone.
    const std::string socket = "/tmp/.X11-unix/X" + name.substr(1);
    EXPECT_NE(::access(socket.c_str(), F_OK), 0) << socket;
}
}
