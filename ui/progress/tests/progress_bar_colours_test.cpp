// The progress bars and graphs read in both themes: what remains recedes toward the window's colour
// behind what was done, the comparison panel's bar frame stands 3:1 off the pane, and what was done
// stands off what remains by 3:1 or by the frame drawn between them.
#include "ui/progress/progress_graphs.h"

#include "wx+/color_tools.h"
#include "wx+/picture_contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
struct Theme
{
    std::string name;
    bool dark;
    wxColour pane;   // the button face the comparison panel's bars lie on
    wxColour window; // behind the synchronisation window's graphs
};

const Theme themes[] = {
    {"light", false, {241, 240, 238}, {255, 255, 255}}, // Adwaita's, as GTK reports them
    {"dark", true, {51, 51, 51}, {30, 30, 30}},         // the dark palette's
};

std::string describe(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
}

TEST(ProgressBarColours, whatRemainsRecedesBehindWhatWasDone)
{
    for (const Theme& theme : themes)
    {
        const double remaining = kiv::relativeLuminance(mrq::curveColorGrey(theme.dark));
        const double window = kiv::relativeLuminance(theme.window);
        for (const wxColour& done : {mrq::curveColorBytes(theme.dark), mrq::curveColorItems(theme.dark)})
        {
            const double doneLuminance = kiv::relativeLuminance(done);
            // between the window and the curve: nearer the window than the curve is
            EXPECT_TRUE(std::min(window, doneLuminance) <= remaining && remaining <= std::max(window, doneLuminance))
                << theme.name << ": remaining " << describe(mrq::curveColorGrey(theme.dark)) << ", done " << describe(done) << ", window "
                << describe(theme.window);
        }
    }
}

TEST(ProgressBarColours, barsStandOffThePaneAndWhatWasDoneOffWhatRemains)
{
    for (const Theme& theme : themes)
    {
        const wxColour frame = mrq::curveColorFrame(theme.dark);
        const wxColour remaining = mrq::curveColorGrey(theme.dark);
        EXPECT_GE(kiv::getContrastRatio(frame, theme.pane), kiv::minPictureContrast) << theme.name << ": frame " << describe(frame);
        for (const wxColour& done : {mrq::curveColorBytes(theme.dark), mrq::curveColorItems(theme.dark)})
        {
            const bool apart = kiv::getContrastRatio(done, remaining) >= kiv::minPictureContrast;
            const bool framed = kiv::getContrastRatio(frame, done) >= kiv::minPictureContrast &&
                                kiv::getContrastRatio(frame, remaining) >= kiv::minPictureContrast;
            EXPECT_TRUE(apart || framed) << theme.name << ": done " << describe(done) << ", remaining " << describe(remaining) << ", frame "
                                         << describe(frame);
        }
    }
}
}
