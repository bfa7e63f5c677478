// ctest-labels: gui
#include "ui/main/button_faces.h"
#include "ui/main/main_utilities.h"

#include "kiv/dpi_scale.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/picture_contrast.h"
#include "wx+/tests/gui_testutil.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace mrq
{
namespace
{
// Any picture asked for by name comes from this archive, so this has to run before the first
// kiv::loadImage or named icon of a test. The path is joined to the build directory by the
// preprocessor.
void loadImages()
{
    kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
}

// A pure red square: where it lands in a face, and whether it kept its colour, can be read back.
wxImage redIcon()
{
    wxImage image(24, 24);
    // The whole area is pure red and InitAlpha makes it opaque, since the image has no mask. A
    // face made from it without greying therefore holds pixels that findRed accepts.
    image.SetRGB(wxRect(0, 0, 24, 24), 255, 0, 0);
    image.InitAlpha();
    return image;
}

// The count is of pixels, while first and last are column numbers. Both stay at -1 when nothing
// red was found, so a caller has to check count before it compares positions.
struct RedColumns
{
    int count = 0;
    int first = -1;
    int last = -1;
};

// Columns are walked in the outer loop, so x only rises: last is simply overwritten by each hit
// and first is set by the first one. Red pixels in columns 10 to 33 give first 10 and last 33.
RedColumns findRed(const wxImage& image)
{
    RedColumns red;
    // A pixel counts when it is strongly red and, if the image has alpha, nearly opaque. Grey has
    // three equal channels and cannot pass, and the highlight (200, 230, 255) used below fails
    // too: its red is not above 200 and its green is far over 60.
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60 && (!image.HasAlpha() || image.GetAlpha(x, y) > 200))
            {
                ++red.count;
                red.last = x;
                if (red.first < 0)
                    red.first = x;
            }
    return red;
}

// A button on a frame of its own, with the program's images loaded.
struct ButtonFace : testing::Test
{
    // googletest constructs the fixture first, so frame, panel and button already exist when the
    // images are loaded. The faces are composed later, in the test bodies.
    void SetUp() override { loadImages(); }
    void TearDown() override
    {
        // Destroy on a frame only queues it for deletion; pumping the events lets that happen
        // before the next test. The panel and the button go with the frame as its children.
        frame->Destroy();
        kiv::pumpEvents();
    }

    // The three initialisers run in the order of declaration, and each window needs the one above
    // it as its parent, so these lines must keep their order. The frame owns the other two; the
    // pointers are plain references.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "faces");
    wxPanel* panel = new wxPanel(frame);
    wxBitmapButton* button = new wxBitmapButton(panel, wxID_ANY, wxNullBitmap);
};

// Sets four faces in a row on one button and reads the composed bitmap back. Since the button is
// shared, each row also tests the change from the row before: the last one has to undo the
// highlight that the two rows before it set.
TEST_F(ButtonFace, colourGreysTheIconDirectionPlacesItAndTheFaceKeepsItsLeastWidth)
{
    button->SetLabel("&C");
    // Read before the first face is set, because setBitmapButtonColour changes the background.
    // Rows without a colour are expected to return to this value.
    const wxColour defaultBackground = button->GetBackgroundColour();
    const wxColour highlight(200, 230, 255);

    struct Case
    {
        wxColour colour;
        wxLayoutDirection direction;
        const char* smallIcon;
        const char* extraIcon;
        bool iconInColour;
        bool iconRight;
    };
    for (const Case& c : {
             Case{wxNullColour, wxLayout_LeftToRight, "", "", false, false},
             Case{highlight, wxLayout_LeftToRight, "cmp_time", "", true, false},
             Case{highlight, wxLayout_RightToLeft, "sync_mirror", "database", true, true},
             Case{wxNullColour, wxLayout_RightToLeft, "", "database", false, true},
         })
    {
        SCOPED_TRACE(testing::Message() << "colour " << c.colour.IsOk() << ", rtl " << (c.direction == wxLayout_RightToLeft));
        // The direction is taken from the button when the face is composed, so it has to be set
        // before the call below.
        button->SetLayoutDirection(c.direction);
        setBitmapButtonColour(*button, redIcon(), L"x", c.smallIcon, c.extraIcon, c.colour);

        EXPECT_EQ(button->GetBackgroundColour(), c.colour.IsOk() ? c.colour : defaultBackground);
        const wxImage face = button->GetBitmapLabel().ConvertToImage();
        EXPECT_GE(face.GetWidth(), kiv::dipToPixels(170)); // a one-letter label and subtitle
        // A minimum size narrower than the bitmap would let a sizer cut the face off.
        EXPECT_GE(button->GetMinSize().x, face.GetWidth());

        const RedColumns red = findRed(face);
        if (!c.iconInColour)
        {
            EXPECT_EQ(red.count, 0); // an unhighlighted button shows a grey icon
            continue;
        }
        // The assertion stops the row if no red was found. Otherwise last would be -1, and the
        // check for an icon on the left would pass without any icon.
        ASSERT_GT(red.count, 0);
        // The whole icon has to lie in its half: on the right even its first column is past the
        // middle, on the left even its last column is before it.
        if (c.iconRight)
            EXPECT_GT(red.first, face.GetWidth() / 2);
        else
            EXPECT_LT(red.last, face.GetWidth() / 2);
    }
}

// Measures the same face without and with the two small icons, so the difference in width is
// exactly what the icons and their gaps add.
TEST_F(ButtonFace, smallIconsStandBesideTheSubtitleAndAfterTheFaceWithTheirGaps)
{
    button->SetLabel("S"); // the subtitle block is the widest part
    const wxColour highlight(200, 230, 255);

    setBitmapButtonColour(*button, redIcon(), L"Two way <-> and a long subtitle beyond the least width", "", "", highlight);
    const int plainWidth = button->GetBitmapLabel().GetWidth();
    // The plain face must already be wider than the least width. If the least width still applied,
    // it would swallow part of what the icons add and the sum below would not come out.
    ASSERT_GT(plainWidth, kiv::dipToPixels(170));

    setBitmapButtonColour(*button, redIcon(), L"Two way <-> and a long subtitle beyond the least width", "sync_twoway", "database", highlight);
    // One gap of 5 for each of the two icons, plus their widths as loaded at the sizes the face
    // uses. With gaps of 5 pixels and icons 16 and 20 wide, the face would grow by 46.
    EXPECT_EQ(button->GetBitmapLabel().GetWidth(), plainWidth + 2 * kiv::dipToPixels(5) + kiv::loadImage("sync_twoway", -1, kiv::dipToPixels(16)).GetWidth() +
                                                      kiv::loadImage("database", kiv::dipToPixels(20), kiv::dipToPixels(20)).GetWidth());
}

TEST_F(ButtonFace, theSameFaceAgainIsKeptAndAnyChangedPartMakesANewOne)
{
    button->SetLabel("&C");
    // One image object is shared by the calls that should count as the same picture. The row
    // "picture" passes a fresh redIcon() with equal pixels and still expects a new face, so it is
    // the image object that counts and not its content.
    const wxImage icon = redIcon();
    const wxColour highlight(200, 230, 255);
    // Label and direction are not arguments: they are read from the button, so a change to either
    // shows in the face only after the next call.
    const auto setFace = [&] { setBitmapButtonColour(*button, icon, L"sub", "cmp_time", "", highlight); };

    setFace();
    // IsSameAs compares the shared data of two wxBitmap handles, not their pixels, so it tells a
    // kept bitmap from an equal one composed again. Holding this copy also keeps the data alive,
    // so a new bitmap cannot turn up at the same address.
    const wxBitmap shown = button->GetBitmapLabel();
    setFace();
    EXPECT_TRUE(button->GetBitmapLabel().IsSameAs(shown)); // not composed again

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    // Each row changes one part of the face and leaves the others as setFace gives them, so a part
    // that the comparison of old and new face overlooks fails under its own name.
    for (const Change& c : {
             Change{"label", [&] { button->SetLabel("&D"); setFace(); }},
             Change{"subtitle", [&] { setBitmapButtonColour(*button, icon, L"other", "cmp_time", "", highlight); }},
             Change{"small icon", [&] { setBitmapButtonColour(*button, icon, L"sub", "sync_mirror", "", highlight); }},
             Change{"extra icon", [&] { setBitmapButtonColour(*button, icon, L"sub", "cmp_time", "database", highlight); }},
             Change{"colour", [&] { setBitmapButtonColour(*button, icon, L"sub", "cmp_time", "", wxNullColour); }},
             Change{"picture", [&] { setBitmapButtonColour(*button, redIcon(), L"sub", "cmp_time", "", highlight); }},
             Change{"direction", [&] { button->SetLayoutDirection(wxLayout_RightToLeft); setFace(); }},
         })
    {
        SCOPED_TRACE(c.what);
        // Brings the button back to the common starting face, as the row before left it with a
        // changed one.
        setFace();
        const wxBitmap before = button->GetBitmapLabel();
        c.apply();
        EXPECT_FALSE(button->GetBitmapLabel().IsSameAs(before));
        // setFace sets neither label nor direction, so both are put back here; otherwise the next
        // row would start from a changed face.
        button->SetLabel("&C");
        button->SetLayoutDirection(wxLayout_LeftToRight);
    }
}

// Walks through the faces so that one returns directly after another, then pushes it out with a
// third. The first return must give the same bitmaps, the later one a newly composed face that
// looks the same.
TEST_F(ButtonFace, theFaceShownJustBeforeComesBackAsItWasAndAnOlderOneIsComposedAgain)
{
    button->SetLabel("&C");
    const wxImage icon = redIcon();
    const wxColour highlight(200, 230, 255);
    // the two looks a Compare button takes before and after each comparison, and a third
    const auto highlighted = [&] { setBitmapButtonColour(*button, icon, L"sub", "cmp_time", "", highlight); };
    const auto plain = [&] { setBitmapButtonColour(*button, icon, L"sub", "cmp_time", "", wxNullColour); };
    // Its long subtitle gives this face another minimum size, which is what shows below that the
    // size follows the face.
    const auto other = [&] { setBitmapButtonColour(*button, icon, L"a much longer subtitle than before", "", "", wxNullColour); };

    highlighted();
    const wxBitmap label = button->GetBitmapLabel();
    const wxBitmap disabled = button->GetBitmapDisabled();
    const wxSize minSize = button->GetMinSize();
    plain();
    EXPECT_FALSE(button->GetBitmapLabel().IsSameAs(label));
    // One step back, so the earlier face returns whole: normal and disabled bitmap, minimum size
    // and background.
    highlighted();
    EXPECT_TRUE(button->GetBitmapLabel().IsSameAs(label));
    EXPECT_TRUE(button->GetBitmapDisabled().IsSameAs(disabled));
    EXPECT_EQ(button->GetMinSize(), minSize);
    EXPECT_EQ(button->GetBackgroundColour(), highlight);

    other();
    EXPECT_NE(button->GetMinSize(), minSize);
    plain(); // older than the face before: composed anew
    EXPECT_FALSE(button->GetBitmapLabel().IsSameAs(label));
    // Two other faces have been shown since, so this one is composed again. Its pixels are
    // compared instead of its identity.
    highlighted();
    EXPECT_EQ(button->GetMinSize(), minSize);
    const wxImage again = button->GetBitmapLabel().ConvertToImage();
    const wxImage first = label.ConvertToImage();
    // std::equal below reads as many bytes from the first image as the second one has, 3 for each
    // pixel. With different sizes it could read past the end, so the test stops here.
    ASSERT_EQ(again.GetSize(), first.GetSize());
    EXPECT_TRUE(std::equal(again.GetData(), again.GetData() + 3 * again.GetWidth() * again.GetHeight(), first.GetData()));
}

// Where the bar is short, the button shows its icon alone, on its background, as high as with texts;
// the next face keeps that form, and the form with texts comes back as composed.
TEST_F(ButtonFace, thePictureAloneIsTheIconAsHighAsTheFaceAndStaysForTheNextFace)
{
    button->SetLabel("&Compare");
    const wxImage icon = redIcon();
    const wxColour highlight(200, 230, 255);
    // Before the first face there is nothing to measure, and the width asked for is 0 and not an
    // error.
    EXPECT_EQ(getFaceMinWidth(*button, FaceForm::pictureAlone), 0) << "no face yet";
    setBitmapButtonColour(*button, icon, L"File time and size", "cmp_time", "database", highlight);
    const wxBitmap withTexts = button->GetBitmapLabel();
    const wxSize minWithTexts = button->GetMinSize();
    EXPECT_EQ(getFaceMinWidth(*button, FaceForm::withTexts), minWithTexts.x);

    // Switches the form of the face that is already set; no new call of setBitmapButtonColour is
    // needed for the bitmap and the minimum size to change.
    setFaceForm(*button, FaceForm::pictureAlone);
    EXPECT_EQ(getFaceForm(*button), FaceForm::pictureAlone);
    const wxImage alone = button->GetBitmapLabel().ConvertToImage();
    // The icon keeps its own width and gets 10 scaled units in all beside it: 24 + 10 = 34 pixels
    // where the scale is 1.
    EXPECT_EQ(alone.GetWidth(), icon.GetWidth() + kiv::dipToPixels(10));
    EXPECT_GT(findRed(alone).count, 0) << "in colour on the highlight";
    EXPECT_EQ(button->GetMinSize().x, getFaceMinWidth(*button, FaceForm::pictureAlone));
    EXPECT_LT(button->GetMinSize().x, minWithTexts.x / 2);
    EXPECT_EQ(button->GetMinSize().y, minWithTexts.y);
    EXPECT_EQ(button->GetBackgroundColour(), highlight);

    setBitmapButtonColour(*button, icon, L"Content", "cmp_content", "", wxNullColour);
    EXPECT_EQ(getFaceForm(*button), FaceForm::pictureAlone);
    EXPECT_EQ(button->GetBitmapLabel().GetWidth(), icon.GetWidth() + kiv::dipToPixels(10));
    EXPECT_EQ(findRed(button->GetBitmapLabel().ConvertToImage()).count, 0) << "grey without a highlight";

    setBitmapButtonColour(*button, icon, L"File time and size", "cmp_time", "database", highlight); // the face before
    setFaceForm(*button, FaceForm::withTexts);
    // The first face was the one before "Content", so it was kept together with its form with
    // texts. Switching back gives the very bitmap saved above and not a copy.
    EXPECT_TRUE(button->GetBitmapLabel().IsSameAs(withTexts));
    EXPECT_EQ(button->GetMinSize(), minWithTexts);
}

TEST(MainUtilities, tooltipsNameTheShortcutAndComposedImagesKeepTheirParts)
{
    loadImages();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "utilities");
    auto* button = new wxBitmapButton(new wxPanel(frame), wxID_ANY, wxNullBitmap);
    struct TooltipCase
    {
        const wchar_t* label;
        const wchar_t* shortcut;
        const wchar_t* tooltip;
    };
    // The rows cover the three parts of a label: the mnemonic mark "&" is dropped, the accelerator
    // after a tab is dropped, and the given shortcut is added in brackets. An empty shortcut adds
    // no brackets.
    for (const TooltipCase& c : {
             TooltipCase{L"Start &comparison", L"F5", L"Start comparison (F5)"},
             TooltipCase{L"&Save\tCtrl+S", L"", L"Save"},
             TooltipCase{L"Filter", L"F7", L"Filter (F7)"},
         })
    {
        setButtonTooltip(*button, c.label, c.shortcut);
        EXPECT_EQ(button->GetToolTipText(), c.tooltip);
    }

    const wxImage& save = kiv::loadImage("cfg_save");
    ASSERT_TRUE(save.IsOk());
    EXPECT_EQ(makeSaveAsImage("cfg_batch").GetSize(), save.GetSize());

    const wxImage text = kiv::renderTextToImage(L"Action", *wxNORMAL_FONT, *wxBLACK);
    const wxImage& picture = kiv::loadImage("sync_mirror");
    // Text and picture are stacked: the heights add up and the wider part sets the width. A text
    // of 40 x 15 and a picture of 32 x 32 would give 40 x 47.
    const wxImage viewType = makeViewTypeImage(text, "sync_mirror");
    EXPECT_EQ(viewType.GetHeight(), text.GetHeight() + picture.GetHeight());
    EXPECT_EQ(viewType.GetWidth(), std::max(text.GetWidth(), picture.GetWidth()));

    frame->Destroy();
    kiv::pumpEvents();
}

TEST(MainUtilities, inactiveImagesAreGreyAndLightenedWithTheirTransparency)
{
    struct Case
    {
        unsigned char r, g, b, alpha;
        unsigned char grey;
    };
    // The grey is the plain mean of the three channels plus 80, with 255 as the limit: (210 + 90 +
    // 0) / 3 = 100 gives 180. The last two rows sit on either side of the limit, as 175 + 80 just
    // fits in a byte and 176 + 80 does not.
    const std::vector<Case> cases = {
        {0, 0, 0, 255, 80},        // dark: raised by 80
        {255, 255, 255, 255, 255}, // light: white
        {210, 90, 0, 128, 180},    // grey 100 -> 180, half transparent
        {176, 176, 176, 0, 255},   // 176 is no longer below the bound
        {175, 175, 175, 255, 255}, // 175 + 80
    };
    // One row of pixels with one case in each column, so x is also the index into cases.
    wxImage image(static_cast<int>(cases.size()), 1);
    image.InitAlpha();
    for (int x = 0; x < image.GetWidth(); ++x)
    {
        image.SetRGB(x, 0, cases[x].r, cases[x].g, cases[x].b);
        image.SetAlpha(x, 0, cases[x].alpha);
    }
    const wxImage inactive = makeInactiveImage(image);
    ASSERT_EQ(inactive.GetSize(), image.GetSize());
    for (int x = 0; x < image.GetWidth(); ++x)
    {
        EXPECT_EQ(inactive.GetRed(x, 0), cases[x].grey) << x;
        EXPECT_EQ(inactive.GetGreen(x, 0), cases[x].grey) << x;
        EXPECT_EQ(inactive.GetBlue(x, 0), cases[x].grey) << x;
        EXPECT_EQ(inactive.GetAlpha(x, 0), cases[x].alpha) << x;
    }
}

// The dark theme's mirror of the light rule: darkened toward the dark button face.
TEST(MainUtilities, inactiveImagesAreDarkenedInTheDarkTheme)
{
    // Here 80 is subtracted and 0 is the floor: 255 becomes 175 and 81 becomes 1, while 80 and
    // anything darker end at 0.
    const std::pair<unsigned char, unsigned char> greys[] = {{255, 175}, {81, 1}, {80, 0}, {0, 0}};
    wxImage image(static_cast<int>(std::size(greys)), 1);
    image.InitAlpha();
    for (int x = 0; x < image.GetWidth(); ++x)
    {
        image.SetRGB(x, 0, greys[x].first, greys[x].first, greys[x].first);
        // The alpha differs in each column, from 100 to 103, so a value that is lost or lands on
        // another pixel shows.
        image.SetAlpha(x, 0, static_cast<unsigned char>(100 + x));
    }
    const wxImage inactive = makeInactiveImage(image, true);
    for (int x = 0; x < image.GetWidth(); ++x)
    {
        EXPECT_EQ(inactive.GetRed(x, 0), greys[x].second) << x;
        EXPECT_EQ(inactive.GetAlpha(x, 0), 100 + x) << x;
    }
}

// The view buttons' pictures read in the theme they sit in, and a switched-off one fades toward the
// button face: it never stands out more than a switched-on one (on the window-coloured canvas).
void expectViewButtonPicturesReadOnAndFadeOff()
{
    loadImages();
    // Both backgrounds are read at the time of the call, so a test has to choose its theme before
    // it calls this function.
    const wxColour face = kiv::getSysColor(wxSYS_COLOUR_BTNFACE);
    const wxColour window = kiv::getSysColor(wxSYS_COLOUR_WINDOW);
    for (const char* name : {"viewtype_sync_action", "viewtype_cmp_result"})
        EXPECT_GE(kiv::getOutlineContrast(kiv::loadImage(name), face).value_or(0), kiv::minPictureContrast) << name;
    for (const char* name : {"cat_excluded", "cat_equal", "cat_conflict", "cat_left_only", "cat_right_only", "cat_left_newer", "cat_right_newer",
                             "cat_different", "so_create_left", "so_create_right", "so_delete_left", "so_delete_right", "so_update_left",
                             "so_update_right", "so_none"})
    {
        // A picture for which no contrast can be measured counts as 0 and fails here. For the
        // faded one below 0 is a good result, as it does not stand out at all.
        const double on = kiv::getOutlineContrast(kiv::loadImage(name), window).value_or(0);
        EXPECT_GE(on, kiv::minPictureContrast) << name;
        EXPECT_LT(kiv::getOutlineContrast(makeInactiveImage(kiv::loadImage(name)), face).value_or(0), on) << name;
    }
}

TEST(MainUtilities, viewButtonPicturesReadOnAndFadeOffInTheLightTheme)
{
    kiv::ensureSysColorsHook();
    expectViewButtonPicturesReadOnAndFadeOff();
}

TEST(MainUtilities, viewButtonPicturesReadOnAndFadeOffInTheDarkTheme)
{
    // The theme is changed before the helper runs, because the helper loads the images and reads
    // the system colours itself.
    kiv::changeColorTheme(kiv::ColorTheme::dark);
    expectViewButtonPicturesReadOnAndFadeOff();
}

TEST(MainUtilities, menuItemsWithImagesComeBackAtTheirPlace)
{
    loadImages();
    // The menu owns the items appended to it, so the pointers two and four stay valid as long as
    // the items are in it.
    wxMenu menu;
    menu.Append(1, "one");
    wxMenuItem* two = new wxMenuItem(&menu, 2, "two");
    two->SetBitmap(wxBitmap(kiv::loadImage("cfg_save")));
    menu.Append(two);
    menu.AppendSeparator();
    wxMenuItem* four = new wxMenuItem(&menu, 4, "four");
    four->SetBitmap(wxBitmap(kiv::loadImage("compare")));
    menu.Append(four);

    reinsertMenuItemsWithImages(menu);
    std::vector<int> ids;
    for (const wxMenuItem* item : menu.GetMenuItems())
        ids.push_back(item->GetId());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, wxID_SEPARATOR, 4}));
    // The same item object must be back at index 1, not a copy, so pointers and ids held elsewhere
    // still fit.
    EXPECT_EQ(menu.FindItemByPosition(1), two);
    EXPECT_TRUE(two->GetBitmap().IsOk());
}

// Each test runs in a process of its own: the dark theme stays in this one.
TEST(MainUtilities, captionColoursFollowTheAppearance)
{
    struct Colours
    {
        wxColour text, caption, gradient;
    };
    // The three functions are called anew on each use, so the same lambda gives the light colours
    // first and the dark ones after the change.
    const auto current = [] { return Colours{getCaptionTextColour(), getCaptionColour(), getCaptionGradientColour()}; };
    // The text lies across the whole gradient, so it has to be readable on both of its end
    // colours.
    const auto expectReadable = [](const Colours& bar, const char* look) {
        for (const wxColour& back : {bar.caption, bar.gradient})
            EXPECT_GE(kiv::getContrastRatio(bar.text, back), 4.5) << look << ": " << back.GetAsString(wxC2S_HTML_SYNTAX);
    };
    // The light values must be read first, as nothing in this test changes the theme back.
    const Colours light = current();
    expectReadable(light, "light");
    EXPECT_EQ(light.text, wxColour(255, 255, 255));
    EXPECT_EQ(light.caption, wxColour(20, 110, 190));
    EXPECT_EQ(light.gradient, wxColour(0, 95, 178));

    kiv::changeColorTheme(kiv::ColorTheme::dark);
    const Colours dark = current();
    expectReadable(dark, "dark");
    EXPECT_EQ(dark.text, wxColour(218, 218, 218));
    EXPECT_EQ(dark.caption, wxColour(0, 79, 142));
    EXPECT_EQ(dark.gradient, wxColour(0, 61, 110));
}
}
}
