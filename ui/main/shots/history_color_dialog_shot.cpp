// The history's colour chooser as "Different color..." opens it: the offered colours as swatches, the
// sliders at the first selected entry's colour and its sample.
#include "wx+/shots/shot_registry.h"

#include "ui/main/history_color_dialog.h"
#include "ui/view/config_history_rules.h"

namespace mrq
{
namespace
{
wxTopLevelWindow* makeHistoryColorShot()
{
    kiv::ensureShotImages();
    const std::vector<BackColorChoice> choices = getBackColorChoices(false, {RgbColor{160, 200, 255}, RgbColor{255, 190, 120}});
    return new HistoryColorDialog(nullptr, RgbColor{160, 200, 255}, getCustomColorsForDialog(choices), [](const RgbColor&) {});
}

const kiv::ShotRegistration historyColorShot{"history-color-dialog", makeHistoryColorShot};
}
}
