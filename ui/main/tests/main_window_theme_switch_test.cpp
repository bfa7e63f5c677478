// ctest-labels: gui
// The colour theme switched while the main window runs, through its options command and the real
// theme, with GTK's controls following the switch as on a desktop: the window built in the new theme
// reads as a fresh start of this program in it does (every text and picture against what lies behind it, and the
// colours of the whole widget tree line by line against a fresh start in a process of its own),
// light to dark and back; and an edit not yet saved stays unsaved in the new window, either way. With a
// comparison result on view the question comes first: its "Switch theme" rebuilds the window without
// the result, its Cancel keeps result and look while the setting holds the new theme; a theme the
// toolkit cannot apply is reported and leaves the window as it was.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "base/config/merge_config.h"
#include "kiv/shell_execute.h"
#include "kiv/sys_info.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "ui/view/theme_change.h"
#include "ui/layouts/folder_pair_layout.h"
#include "wx+/color_theme.h"
#include "wx+/event_pump.h"
#include "wx+/tests/contrast_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>

namespace mrq
{
struct MainDialogTestAccess
{
    MainDialog& w;

    void onMenuOptions() { w.onMenuOptions(); }
    GlobalConfig& globalConfig() { return w.globalConfig; }
    MwrGuiConfig current() const { return w.getCurrentGuiConfig(); }
    const MwrGuiConfig& lastSaved() const { return w.lastSavedConfig; }
    wxWindow& leftFolderBox() { return *w.leftFolderBox; }
    const FolderComparison& result() const { return w.comparisonResult; }
    size_t leftGridRows() const { return w.leftGrid->getRowCount(); }
    void clickCompare()
    {
        wxCommandEvent click(wxEVT_BUTTON, w.compareButton->GetId());
        click.SetEventObject(w.compareButton);
        w.compareButton->ProcessWindowEvent(click);
    }
};
}

using namespace mrq;

namespace
{
// Where a fresh start writes what its window shows, when a test of this program started it.
const char* const recordVariable = "MW_THEME_FRESH_START_RECORD";

MwrGuiConfig twoPairs()
{
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair.folderPhraseLeft = PathString("/srv/one/left");
    cfg.mainCfg.firstPair.folderPhraseRight = PathString("/srv/one/right");
    LocalPairConfig second;
    second.folderPhraseLeft = PathString("/srv/two/left");
    cfg.mainCfg.additionalPairs = {second};
    return cfg;
}

// Once laid out and painted: GTK restyles a window on the frame after a switch.
void settle(MainDialog& window)
{
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    kiv::pumpEventsFor(std::chrono::milliseconds(200));
}

void expectReadable(MainDialog& window, const std::string& look)
{
    std::vector<std::string> faults;
    kiv::test::collectFaintControlTexts(window, faults);
    kiv::test::collectFaintGridTexts(window, faults);
    kiv::test::collectFaintControlPictures(window, faults);
    kiv::test::collectFaintGridPictures(window, faults);
    kiv::test::collectFaintCaptions(window, faults);
    kiv::test::collectFramesOfTheFirstTheme(window, faults);
    for (const std::string& fault : faults)
        ADD_FAILURE() << look << ": " << fault;
}

// The program started in the theme, in a process of its own, as the start-up applies it: before the
// first window opens.
void freshStart(kiv::ColorTheme theme)
{
    kiv::test::DesktopGtkTheme desktop;
    kiv::startupSystemDark = false;
    if (theme == kiv::ColorTheme::dark)
        kiv::changeColorTheme(theme);
    kiv::ensureSysColorsHook();
    test::MainWindowFixture fixture({.config = twoPairs()});
    settle(fixture.window());
    expectReadable(fixture.window(), theme == kiv::ColorTheme::dark ? "fresh dark start" : "fresh light start");
    if (const char* recordPath = std::getenv(recordVariable))
    {
        std::ofstream record(recordPath);
        for (const std::string& line : kiv::test::describeColours(fixture.window()))
            record << line << '\n';
    }
}

// What a fresh start in the theme shows, line by line: this program run again for that test alone
// (before this process opens a window: both use the same configuration folder).
std::vector<std::string> freshStartColours(const std::string& testName)
{
    const std::string recordPath = std::string(std::getenv("TMPDIR")) + "/fresh start " + testName + ".txt";
    const std::string commandLine =
        std::string(kiv::quoteCommandArg(kiv::Utf8String(kiv::getProcessPath().c_str())).c_str()) + " --gtest_filter=MainWindowFreshStart." + testName;
    const kiv::ShellCommandResult run =
        kiv::runShellCommand(kiv::Utf8String(commandLine.c_str()), std::nullopt, {{kiv::Utf8String(recordVariable), kiv::Utf8String(recordPath.c_str())}});
    EXPECT_EQ(run.exitCode, 0) << wxString(run.output).utf8_string();
    std::vector<std::string> lines;
    std::ifstream record(recordPath);
    for (std::string line; std::getline(record, line);)
        lines.push_back(line);
    EXPECT_FALSE(lines.empty()) << "no record of a fresh start " << testName;
    return lines;
}

void expectSameLines(const std::vector<std::string>& switched, const std::vector<std::string>& fresh, const std::string& look)
{
    for (size_t i = 0; i < std::max(switched.size(), fresh.size()); ++i)
    {
        const std::string got = i < switched.size() ? switched[i] : "(nothing)";
        const std::string expected = i < fresh.size() ? fresh[i] : "(nothing)";
        EXPECT_EQ(got, expected) << look << ", window " << i;
    }
}

// The options dialog changes the theme as its OK does; the window builds itself again, and the old
// one goes with the next events.
MainDialog* switchTheme(MainDialog& window, ColorTheme theme)
{
    MainDialogTestAccess access{window};
    {
        kiv::test::ModalScript script;
        script.answer(L"Options", [&access, theme](wxDialog&) {
            access.globalConfig().appColorTheme = theme;
            return 1;
        });
        access.onMenuOptions();
    }
    MainDialog* const rebuilt = test::findNewestMainDialog();
    EXPECT_NE(rebuilt, &window) << "built again in the new theme";
    return rebuilt;
}

void destroy(MainDialog* window)
{
    window->Destroy();
    EXPECT_TRUE(test::waitUntilDeleted(window));
}

// Two folders that differ by a file, compared through the window's Compare button in the light
// theme: the window then has a result on view.
struct ComparedWindow
{
    kiv::test::TempFolder temp;
    std::unique_ptr<test::MainWindowFixture> fixture;

    ComparedWindow()
    {
        kiv::startupSystemDark = false;
        std::filesystem::create_directories(temp / "left");
        std::filesystem::create_directories(temp / "right");
        kiv::test::writeFile(temp / "left/only left.txt", "new");
        MwrGuiConfig cfg;
        cfg.mainCfg.firstPair.folderPhraseLeft = kiv::test::native(temp / "left");
        cfg.mainCfg.firstPair.folderPhraseRight = kiv::test::native(temp / "right");
        cfg.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
        fixture = std::make_unique<test::MainWindowFixture>(test::MainWindowOptions{.config = cfg});
        MainDialogTestAccess access{fixture->window()};
        access.clickCompare();
        EXPECT_EQ(access.result().size(), 1u);
        EXPECT_EQ(access.leftGridRows(), 1u) << "the result on view";
    }

    MainDialog& window() const { return fixture->window(); }
    // What the window shows, line by line, once laid out and painted.
    std::vector<std::string> look() const
    {
        settle(window());
        return kiv::test::describeColours(window());
    }
};

// The words alone: a popup wraps its text into lines of its own.
std::wstring words(const std::wstring& text)
{
    std::wstring out;
    for (const wchar_t c : text)
        if (!std::iswspace(c))
            out += c;
        else if (!out.empty() && out.back() != L' ')
            out += L' ';
    return out;
}

bool showsLabel(wxWindow& root, const std::wstring& text)
{
    for (wxWindow* child : root.GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child);
            (label && words(label->GetLabelText().ToStdWstring()) == words(text)) || showsLabel(*child, text))
            return true;
    return false;
}

std::wstring detailsOf(wxWindow& popup)
{
    for (wxWindow* child : popup.GetChildren())
        if (auto* details = dynamic_cast<wxRichTextCtrl*>(child))
            return details->GetValue().ToStdWstring();
        else if (const std::wstring inner = detailsOf(*child); !inner.empty())
            return inner;
    return {};
}

// The popup's answer as its button gives it when clicked.
int press(wxDialog& popup, const wxString& label)
{
    wxButton* button = kiv::test::findButton(popup, label);
    EXPECT_NE(button, nullptr) << "no button " << label;
    if (!button)
        return -1;
    EXPECT_TRUE(button->IsEnabled()) << label;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    return popup.GetReturnCode();
}

// The options change the theme to dark, and the question about the result is answered with the button.
void switchToDarkAnswering(MainDialog& window, const wxString& button, kiv::test::ModalScript& script)
{
    script.answer(L"Options", [&window](wxDialog&) {
        MainDialogTestAccess{window}.globalConfig().appColorTheme = ColorTheme::dark;
        return 1;
    });
    script.answer(L"Confirm", [button](wxDialog& popup) {
        EXPECT_TRUE(showsLabel(popup, getThemeChangeQuestion())) << "the question names what is lost";
        return press(popup, button);
    });
}
}

TEST(MainWindowFreshStart, light) { freshStart(kiv::ColorTheme::light); }
TEST(MainWindowFreshStart, dark) { freshStart(kiv::ColorTheme::dark); }

TEST(MainWindowThemeSwitch, lightToDarkAndBackReadsAsFreshStarts)
{
    const std::vector<std::string> freshDark = freshStartColours("dark");
    const std::vector<std::string> freshLight = freshStartColours("light");

    kiv::test::DesktopGtkTheme desktop;
    kiv::startupSystemDark = false;
    test::MainWindowFixture fixture({.config = twoPairs()});
    settle(fixture.window());
    expectReadable(fixture.window(), "light start");

    MainDialog* const dark = switchTheme(fixture.window(), ColorTheme::dark);
    ASSERT_NE(dark, fixture.get());
    ASSERT_TRUE(fixture.waitUntilGone());
    settle(*dark);
    EXPECT_TRUE(kiv::isDarkAppearance());
    expectReadable(*dark, "switched to dark");
    expectSameLines(kiv::test::describeColours(*dark), freshDark, "switched to dark");

    MainDialog* const light = switchTheme(*dark, ColorTheme::light);
    ASSERT_NE(light, dark);
    ASSERT_TRUE(test::waitUntilDeleted(dark));
    settle(*light);
    EXPECT_FALSE(kiv::isDarkAppearance());
    expectReadable(*light, "switched back to light");
    expectSameLines(kiv::test::describeColours(*light), freshLight, "switched back to light");
    destroy(light);
}

// The edit of a folder, typed: the window built in the light theme (in this process) still has it,
// marked unsaved, and the file on disk is as it was.
TEST(MainWindowThemeSwitch, darkToLightKeepsAnEditNotYetSaved)
{
    kiv::test::DesktopGtkTheme desktop;
    kiv::startupSystemDark = false;
    kiv::changeColorTheme(kiv::ColorTheme::dark); // as the start-up does
    const PathString job(std::string(std::getenv("TMPDIR")) + "/one.mwr_gui");
    writeGuiConfigFile(twoPairs(), job);
    GlobalConfig globalCfg = test::makeTestGlobalConfig();
    globalCfg.appColorTheme = ColorTheme::dark;
    test::MainWindowFixture fixture({.config = twoPairs(), .referenceFiles = {job}, .globalConfig = globalCfg});
    MainDialogTestAccess old{fixture.window()};

    wxWindow& folder = old.leftFolderBox();
    ASSERT_TRUE(kiv::test::waitUntilSettled(folder));
    kiv::test::simulateClick(folder, {folder.GetClientSize().x / 2, folder.GetClientSize().y / 2});
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return wxWindow::FindFocus() && (wxWindow::FindFocus() == &folder || folder.IsDescendant(wxWindow::FindFocus())); }))
        << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"no focus");
    kiv::test::simulateKey(WXK_END);
    kiv::test::simulateKey('2');
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return fixture.window().GetTitle().StartsWith(L"*one"); })) << fixture.window().GetTitle();

    MainDialog* const light = switchTheme(fixture.window(), ColorTheme::light);
    ASSERT_NE(light, fixture.get());
    ASSERT_TRUE(fixture.waitUntilGone());
    EXPECT_FALSE(kiv::isDarkAppearance());
    MainDialogTestAccess access{*light};
    EXPECT_EQ(access.current().mainCfg.firstPair.folderPhraseLeft, PathString("/srv/one/left2"));
    EXPECT_TRUE(light->GetTitle().StartsWith(L"*one")) << light->GetTitle();
    EXPECT_EQ(access.lastSaved().mainCfg.firstPair.folderPhraseLeft, PathString("/srv/one/left"));
    EXPECT_EQ(readMergedConfig({job}).config.mainCfg.firstPair.folderPhraseLeft, PathString("/srv/one/left"));
    destroy(light);
}

TEST(MainWindowThemeSwitch, withAResultSwitchThemeRebuildsTheWindowWithoutIt)
{
    kiv::test::DesktopGtkTheme desktop;
    ComparedWindow compared;
    MainDialogTestAccess old{compared.window()};
    const MwrGuiConfig shownBefore = old.current();
    {
        kiv::test::ModalScript script;
        switchToDarkAnswering(compared.window(), L"&Switch theme", script);
        old.onMenuOptions();
        EXPECT_EQ(script.answered().size(), 2u);
    }
    MainDialog* const rebuilt = test::findNewestMainDialog();
    ASSERT_NE(rebuilt, compared.fixture->get()) << "built again in the new theme";
    ASSERT_TRUE(compared.fixture->waitUntilGone());
    settle(*rebuilt);
    EXPECT_TRUE(kiv::isDarkAppearance());
    MainDialogTestAccess access{*rebuilt};
    EXPECT_TRUE(access.result().empty());
    EXPECT_EQ(access.leftGridRows(), 0u) << "no rows of the old result";
    EXPECT_EQ(access.current().mainCfg.firstPair, shownBefore.mainCfg.firstPair);
    expectReadable(*rebuilt, "switched to dark without the result");
    destroy(rebuilt);
}

TEST(MainWindowThemeSwitch, withAResultDecliningKeepsResultAndLookWhileTheSettingHoldsTheNewTheme)
{
    kiv::test::DesktopGtkTheme desktop;
    ComparedWindow compared;
    const std::vector<std::string> lookBefore = compared.look();
    MainDialogTestAccess access{compared.window()};
    {
        kiv::test::ModalScript script;
        switchToDarkAnswering(compared.window(), L"Cancel", script);
        access.onMenuOptions();
        EXPECT_EQ(script.answered().size(), 2u);
    }
    EXPECT_EQ(test::findNewestMainDialog(), &compared.window()) << "not rebuilt";
    EXPECT_EQ(access.result().size(), 1u);
    EXPECT_EQ(access.leftGridRows(), 1u);
    EXPECT_FALSE(kiv::isDarkAppearance());
    EXPECT_EQ(access.globalConfig().appColorTheme, ColorTheme::dark) << "the new theme comes with the next start";
    expectSameLines(compared.look(), lookBefore, "after the declined switch");
}

// The high-contrast theme has no dark form: the switch fails after the question was answered.
TEST(MainWindowThemeSwitch, aThemeThatCannotBeAppliedIsReportedAndTheWindowKeepsResultAndLook)
{
    kiv::test::ScopedEnv highContrast("GTK_THEME", "HighContrast");
    ComparedWindow compared;
    const std::vector<std::string> lookBefore = compared.look();
    MainDialogTestAccess access{compared.window()};
    std::wstring reported;
    {
        kiv::test::ModalScript script;
        switchToDarkAnswering(compared.window(), L"&Switch theme", script);
        script.answer(L"Error", [&reported](wxDialog& popup) {
            reported = detailsOf(popup);
            return press(popup, L"Close");
        });
        access.onMenuOptions();
        EXPECT_EQ(script.answered().size(), 3u);
    }
    EXPECT_NE(reported.find(L"Failed to update the color theme."), std::wstring::npos) << reported;
    EXPECT_NE(reported.find(L"Please disable high contrast mode first."), std::wstring::npos) << reported;
    EXPECT_EQ(test::findNewestMainDialog(), &compared.window()) << "not rebuilt";
    EXPECT_FALSE(compared.window().IsFrozen());
    EXPECT_EQ(access.result().size(), 1u);
    EXPECT_EQ(access.leftGridRows(), 1u);
    EXPECT_FALSE(kiv::isDarkAppearance());
    expectSameLines(compared.look(), lookBefore, "after the refused switch");
}
