// Colours asked of the toolkit directly would leave a window half light, half dark: all program code
// goes through getSysColor, and only the colour theme itself talks to the toolkit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
TEST(SystemColourLookup, onlyTheColourThemeAsksTheToolkit)
{
    // Split, so that this file does not find itself.
    const std::string needles[] = {std::string("wxSystemSettings::") + "GetColour", std::string("GetAppear") + "ance("};
    const fs::path root = MW_SOURCE_DIR;
    const fs::path allowed = root / "wx+" / "color_theme.cpp";

    std::vector<std::string> offenders;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.starts_with(".") || name.starts_with("build")))
        {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc") || it->path() == allowed)
            continue;
        std::ifstream in(it->path());
        std::stringstream content;
        content << in.rdbuf();
        for (const std::string& needle : needles)
            if (content.str().find(needle) != std::string::npos)
                offenders.push_back(fs::relative(it->path(), root).string() + ": " + needle);
    }
    EXPECT_TRUE(offenders.empty()) << testing::PrintToString(offenders);
}
}
