// ctest-labels: gui
// The About box: its build line, the images of the appearance, the picture shrunk to its column, and
// the forum and e-mail links handed to the desktop (a recording xdg-open).
#include "ui/dialogs/about_dlg.h"

#include "kiv/tests/environment_testutil.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "ui/layouts/web_links.h"
#include "base/build_info.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/image_resources.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/tooltip.h>

#include <filesystem>
#include <fstream>

using namespace mrq;

TEST(AboutDlg, PictureNeverWiderThanItsColumn)
{
    const struct
    {
        wxSize picture;
        int column;
        wxSize shown;
    } cases[] = {
        {{400, 200}, 200, {200, 100}},
        {{401, 100}, 200, {200, 50}},
        {{150, 80}, 200, {150, 80}}, // narrower: kept
        {{200, 80}, 200, {200, 80}},
        {{1000, 1}, 10, {10, 1}},    // never a zero height
    };
    for (const auto& c : cases)
        EXPECT_EQ(shrinkToWidth(c.picture, c.column), c.shown) << c.picture.x << "x" << c.picture.y << " in " << c.column;
}

TEST(AboutDlg, ImagesFollowTheAppearance)
{
    EXPECT_STREQ(aboutImageNames(true).logo, "mwr-logo-dark");
    EXPECT_STREQ(aboutImageNames(true).header, "mwr-header-dark");
    EXPECT_STREQ(aboutImageNames(false).logo, "mwr-logo-light");
    EXPECT_STREQ(aboutImageNames(false).header, "mwr-header-light");
}

// The header is the program's own picture, the one its windows carry, beside its lettered name, whose
// letters read as text on the window background of their appearance.
TEST(AboutDlg, HeaderShowsTheProgramsPictureBesideItsName)
{
    kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
    for (const bool dark : {false, true})
    {
        const wxImage header = aboutHeaderImage(dark);
        const wxImage& name = kiv::loadImage(aboutImageNames(dark).header);
        const wxImage& picture = kiv::loadImage("Mirrorwright", -1, name.GetHeight());
        ASSERT_TRUE(header.IsOk() && name.IsOk() && picture.IsOk()) << dark;
        EXPECT_EQ(header.GetHeight(), name.GetHeight()) << dark;
        EXPECT_EQ(picture.GetHeight(), name.GetHeight()) << dark;
        EXPECT_GT(name.GetWidth(), 3 * name.GetHeight()) << "a word beside the picture, not another mark";

        int pictureMismatches = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                if (header.GetRed(x, y) != picture.GetRed(x, y) || header.GetGreen(x, y) != picture.GetGreen(x, y) ||
                    header.GetBlue(x, y) != picture.GetBlue(x, y) || header.GetAlpha(x, y) != picture.GetAlpha(x, y))
                    ++pictureMismatches;
        EXPECT_EQ(pictureMismatches, 0) << dark;

        const wxColour window = kiv::SysColorsHook(kiv::getToolkitThemePlatform(), dark).getColour(wxSYS_COLOUR_WINDOW);
        int inked = 0;
        double weakest = 21;
        for (int y = 0; y < header.GetHeight(); ++y)
            for (int x = picture.GetWidth(); x < header.GetWidth(); ++x)
                if (header.GetAlpha(x, y) == 255)
                {
                    ++inked;
                    weakest = std::min(weakest, kiv::getContrastRatio(wxColour(header.GetRed(x, y), header.GetGreen(x, y), header.GetBlue(x, y)), window));
                }
        EXPECT_GT(inked, name.GetHeight() * 10) << dark;
        EXPECT_GE(weakest, 4.5) << "dark: " << dark << " on " << window.GetAsString(wxC2S_HTML_SYNTAX);
    }

    AboutDlg dialog(nullptr, kiv::PathString("/nonexistent/Animal.dat"));
    EXPECT_EQ(dialog.m_bitmapHeader->GetBitmap().GetSize(), aboutHeaderImage(false).GetSize());
    EXPECT_EQ(dialog.m_bitmapLogo->GetBitmap().GetSize(), kiv::loadImage(aboutImageNames(false).logo).GetSize());
    kiv::releaseImageResources();
}

TEST(AboutDlg, ShowsTheBuildLineAndOpensItsLinks)
{
    const std::filesystem::path bin = std::filesystem::path(std::getenv("TMPDIR")) / "about-bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path calls = bin / "calls";
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << calls.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    kiv::test::ScopedEnv env("PATH", bin.string() + ":" + std::getenv("PATH"));

    AboutDlg dialog(nullptr);
    const std::wstring line = dialog.m_staticTextVersion->GetLabelText().ToStdWstring();
    EXPECT_EQ(line, buildInfoLine());
    EXPECT_EQ(line.rfind(L"Version: " + getVersionText() + L" \u2022 \u200E" + getBuildArchitectureText() + L" \u2022 ", 0), 0u) << line;
    EXPECT_NE(line.find(sizeof(void*) == 8 ? L"\u200E64-bit \u2022 " : L"\u200E32-bit \u2022 "), std::wstring::npos) << line;
    EXPECT_TRUE(dialog.m_staticTextBuild->GetLabelText().empty());
    EXPECT_EQ(dialog.m_bpButtonEmail->GetToolTipText(), L"mailto:" + contactEmailAddress());
    EXPECT_EQ(dialog.GetTitle(), "About");
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
    // The test program has no Resources folder beside it: the place stays empty, the box opens.
    EXPECT_FALSE(dialog.m_bitmapPicture->GetBitmap().IsOk());

    const auto recorded = [&] {
        std::ifstream in(calls);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto lines = [&] {
        const std::string text = recorded();
        return std::count(text.begin(), text.end(), '\n');
    };
    const auto click = [&](wxWindow* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    };
    // The opener runs on its own: one link at a time keeps the record in order.
    click(dialog.m_bpButtonForum);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return lines() == 1; }));
    click(dialog.m_bpButtonEmail);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return lines() == 2; }));
    const std::wstring forum = forumUrl();
    const std::wstring mail = L"mailto:" + contactEmailAddress();
    EXPECT_EQ(recorded(), std::string(forum.begin(), forum.end()) + "\n" + std::string(mail.begin(), mail.end()) + "\n");
}

TEST(AboutDlg, CtrlEnterClosesOtherKeysGoOn)
{
    struct Probe : mrq::test::ModalEndProbe<AboutDlg>
    {
        using mrq::test::ModalEndProbe<AboutDlg>::ModalEndProbe;
    } dialog(nullptr, kiv::PathString("/nonexistent/Animal.dat"));
    const auto press = [&](int keyCode, bool control) {
        dialog.endedWith = -1;
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = keyCode;
        key.m_controlDown = control;
        key.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(key);
        return std::make_pair(dialog.endedWith, key.GetSkipped());
    };
    EXPECT_EQ(press(WXK_RETURN, true), std::make_pair(1, false));
    EXPECT_EQ(press(WXK_NUMPAD_ENTER, true), std::make_pair(1, false));
    EXPECT_EQ(press(WXK_RETURN, false), std::make_pair(-1, true));
    EXPECT_EQ(press('A', true), std::make_pair(-1, true));
}
