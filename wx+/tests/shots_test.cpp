// ctest-labels: gui
#include "wx+/shots/shot_registry.h"

#include "kiv/tests/child_process_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

using namespace kiv;

namespace
{
std::filesystem::path tempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp ? tmp : "/tmp";
}

wxImage loadPng(const std::filesystem::path& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler());
    wxImage img;
    img.LoadFile(path.string(), wxBITMAP_TYPE_PNG);
    return img;
}

// Not one colour all over: something was drawn.
void expectNonBlankPng(const std::filesystem::path& path, wxSize expectedSize)
{
    const wxImage img = loadPng(path);
    ASSERT_TRUE(img.IsOk()) << path;
    EXPECT_EQ(img.GetSize(), expectedSize) << path;
    std::set<unsigned long> colours;
    for (int y = 0; y < img.GetHeight() && colours.size() < 2; y += 3)
        for (int x = 0; x < img.GetWidth() && colours.size() < 2; x += 3)
            colours.insert((img.GetRed(x, y) << 16) | (img.GetGreen(x, y) << 8) | img.GetBlue(x, y));
    EXPECT_GE(colours.size(), 2u) << path << " is blank";
}

TEST(Shots, everyShotRendersItsWindow)
{
    const std::vector<Shot> shots = registeredShots();
    ASSERT_FALSE(shots.empty());
    test::ToolkitWarnings toolkitWarnings;
    for (const Shot& shot : shots)
    {
        const std::filesystem::path path = tempFolder() / (shot.name + ".png");
        const wxSize size = renderShot(shot, path.string());
        EXPECT_GT(size.x, 0);
        expectNonBlankPng(path, size);
        for (const std::string& warning : toolkitWarnings.take())
            ADD_FAILURE() << "shot " << shot.name << ": " << warning;
    }
    EXPECT_TRUE(wxTopLevelWindows.empty()) << "a shot's window outlived its rendering";
}

TEST(Shots, benchRendersAllDarkOnADisplayOfItsOwn)
{
    const std::filesystem::path dir = tempFolder() / "dark";
    std::filesystem::create_directories(dir); // for the tool's stderr
    const test::ChildResult result = test::runInChild([&] {
        ::unsetenv("DISPLAY"); // the tool starts a server of its own
        const std::string command = std::string(MW_BENCH_GUI_PATH) + " shot --all '" + dir.string() + "' --dark >/dev/null 2>'" +
                                    (dir / "stderr.txt").string() + "'";
        return std::system(command.c_str()) == 0 ? 0 : 1;
    });
    ASSERT_TRUE(result.exitedNormally);
    ASSERT_EQ(result.exitCode, 0);
    // What GLib prints of a warning or critical, whichever library logs it ("Gtk-CRITICAL **").
    std::ifstream errors(dir / "stderr.txt");
    for (std::string line; std::getline(errors, line);)
        EXPECT_TRUE(line.find("-CRITICAL **") == std::string::npos && line.find("-WARNING **") == std::string::npos) << line;
    for (const Shot& shot : registeredShots())
    {
        const std::filesystem::path path = dir / (shot.name + "-dark.png");
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        // The shot's own size, as the window shown in this display has it: a frame sized as a whole
        // (the first start's) knows its client area only once its bars are shown.
        wxSize size;
        showShot(shot, [&](wxTopLevelWindow& window) { size = window.GetClientSize(); });
        expectNonBlankPng(path, size);
    }
}
}
