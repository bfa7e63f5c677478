// The popup in its kinds as programs show them: a warning whose check box locks an answer, an error
// with all four buttons and long details with links, a notification, a search that found nothing; and
// the tooltip.
#include "wx+/shots/shot_registry.h"

#include "kiv/file_error.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog.h"
#include "wx+/tooltip.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <memory>

namespace kiv
{
namespace
{
// Sets the display name on the running application object, if there is one. The popup shots call
// it before they build their dialog, so the name is in place by then.
void nameTheProgram()
{
    if (wxTheApp)
        wxTheApp->SetAppDisplayName("Mirrorwright");
}

wxTopLevelWindow* makeWarningWithLock()
{
    ensureShotImages();
    nameTheProgram();
    // Static, so that the flag outlives this function: the dialog is only returned here and is
    // shown and used afterwards.
    static bool dontShowAgain = true;
    PopupDialogCfg cfg;
    cfg.setDetailText(L"The folder \"/media/backup/Photos\" cannot be found.\n\n"
                      L"You can switch to Mirrorwright's main window to resolve this issue.")
        .setCheckBox(dontShowAgain, L"&Don't show this warning again", ConfirmationButton::decline);
    // Has no parent, so it stands as a window of its own; it is returned unshown, and showShot
    // shows and later destroys it.
    return new StandardPopupDialog(nullptr, DialogInfoType::warning, cfg, L"&Ignore", L"", L"&Switch");
}

wxTopLevelWindow* makeErrorWithFourButtons()
{
    ensureShotImages();
    nameTheProgram();
    std::wstring details = L"Cannot write file \"/home/anna/Documents/Reports/2026/Quarterly summary (final).odt\".\n\n"
                           L"EACCES: Permission denied [open]\n\n"
                           L"See https://mirrorwright.example.org/help/permissions for what to check.\n\n";
    // Adds thirty lines, attachment-1.pdf to attachment-30.pdf, below the three paragraphs, so
    // that the details are long.
    for (int i = 1; i <= 30; ++i)
        details += L"Also affected: /home/anna/Documents/Reports/2026/attachment-" + std::to_wstring(i) + L".pdf\n";
    PopupDialogCfg cfg;
    cfg.setMainText(L"Synchronisation stopped at an error").setDetailText(details);
    return new StandardPopupDialog(nullptr, DialogInfoType::error, cfg, L"&Ignore", L"Ignore &all", L"&Retry");
}

wxTopLevelWindow* makeNotification()
{
    // Pictures and program name come before the dialog is constructed, so that both are there for
    // whatever its constructor looks up.
    ensureShotImages();
    nameTheProgram();
    PopupDialogCfg cfg;
    cfg.setMainText(L"Both sides are equal").setDetailText(L"Nothing to synchronise.");
    return new StandardPopupDialog(nullptr, DialogInfoType::info, cfg, L"", L"", L"");
}

// A main instruction alone, long enough to wrap.
wxTopLevelWindow* makeSearchMiss()
{
    ensureShotImages();
    nameTheProgram();
    PopupDialogCfg cfg;
    // Sets a title of its own and no detail text, unlike the other popups here.
    cfg.setTitle(L"Find").setMainText(L"Cannot find \"Quarterly summary of the northern region (final version, signed).odt\"");
    return new StandardPopupDialog(nullptr, DialogInfoType::info, cfg, L"", L"", L"");
}

// The tooltip's content as its popup shows it (a popup is no window of its own for the capture).
wxTopLevelWindow* makeTooltipShot()
{
    // Must come before the loadImage call below, which takes its picture from the loaded archive.
    ensureShotImages();
    // The size is only a placeholder; the frame gets its real one at the end, once the tooltip's
    // content has been measured.
    wxFrame* frame = makeShotFrame(L"Mirrorwright – tooltip", {10, 10});
    auto* tip = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
    wxStaticText* text = nullptr;
    wxStaticBitmap* image = nullptr;
    // Fills in both pointers, which are null until then and are used right after.
    buildTooltipLayout(*tip, text, image);
    setImage(*image, loadImage("msg_warning", 24, 24));
    text->SetLabel(tooltipLabel(L"Conflict: both sides have changed since the last synchronisation\n\u2935 Copy new item to the right"));
    // Fits the panel to its sizer's content, so the picture and the label must be set before this.
    // The frame then takes the panel's size, which leaves no margin around the tooltip.
    tip->GetSizer()->SetSizeHints(tip);
    frame->SetClientSize(tip->GetSize());
    return frame;
}

// These objects only enter a name and a function in the registry during static initialisation; no
// window is built until a shot is shown. Their order here does not matter, since the registry
// sorts by name.
const ShotRegistration warningShot{"popup-warning-lock", makeWarningWithLock};
const ShotRegistration errorShot{"popup-error-four-buttons", makeErrorWithFourButtons};
const ShotRegistration notificationShot{"popup-notification", makeNotification};
const ShotRegistration searchMissShot{"popup-search-miss", makeSearchMiss};
const ShotRegistration tooltipShot{"tooltip", makeTooltipShot};
}
}
