// The dialogs' layouts for the eye: each as built (every placeholder reads "dummy", no images) and,
// where the texts decide the look, filled with those of a typical use.
#include "wx+/shots/shot_registry.h"

#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"
#include "ui/layouts/about_layout.h"
#include "ui/layouts/batch_job_layout.h"
#include "ui/layouts/cloud_setup_layout.h"
#include "ui/layouts/copy_to_layout.h"
#include "ui/layouts/delete_layout.h"
#include "ui/layouts/download_progress_layout.h"
#include "ui/layouts/highlight_layout.h"
#include "ui/layouts/options_layout.h"
#include "ui/layouts/password_prompt_layout.h"
#include "ui/layouts/rename_layout.h"
#include "ui/layouts/sync_confirmation_layout.h"
#include "ui/layouts/time_span_layout.h"

#include <wx/datetime.h>

namespace mrq
{
namespace
{
// Sample numbers of a mirror run, which changes the right side only: the three left counters are
// 0, while the right ones have items to create, update and delete.
struct FilledSyncConfirmation : SyncConfirmationDlgGenerated
{
    FilledSyncConfirmation() : SyncConfirmationDlgGenerated(nullptr)
    {
        m_staticTextCaption->SetLabel(L"Start synchronization now?");
        m_staticTextSyncVariant->SetLabel(L"Mirror");
        const auto count = [](int64_t n) { return kiv::formatNumber(n); };
        // Pairs each label with its finished text, so one loop sets them all. The numbers go
        // through the program's formatters, which makes their width in the picture that of real
        // use.
        const std::pair<wxStaticText*, std::wstring> numbers[] = {
            {m_staticTextDeleteLeft, count(0)}, {m_staticTextUpdateLeft, count(0)},      {m_staticTextCreateLeft, count(0)},
            {m_staticTextData, kiv::formatFileSize(1'364'000'000)}, {m_staticTextCreateRight, count(1'204)}, {m_staticTextUpdateRight, count(38)},
            {m_staticTextDeleteRight, count(7)}};
        for (const auto& [text, number] : numbers)
            text->SetLabel(number);
        // The constructor of the base class has fitted the window to the dummy texts; this fits it
        // again to the longer ones and raises the minimum size to match.
        GetSizer()->SetSizeHints(this);
    }
};

// A lambda rather than a dialog is registered, because these constants are initialised before
// windows can be created.
const kiv::ShotRegistration syncConfirmationShot{"layout-sync-confirmation", [] { return new SyncConfirmationDlgGenerated(nullptr); }};
const kiv::ShotRegistration syncConfirmationFilledShot{"layout-sync-confirmation-filled", [] { return new FilledSyncConfirmation; }};
// Opened on a laptop's screen, 768 pixels high: the sections scroll.
const kiv::ShotRegistration optionsShot{"layout-options", [] {
                                            auto* dialog = new OptionsDlgGenerated(nullptr);
                                            dialog->fitSections(768);
                                            return dialog;
                                        }};
const kiv::ShotRegistration cloudSetupShot{"layout-cloud-setup", [] { return new CloudSetupDlgGenerated(nullptr); }};
// The explanation wrapped at the width its dialog gives it: one line, it would be wider than a screen.
const kiv::ShotRegistration batchJobShot{"layout-batch-job", [] {
                                             auto* dialog = new BatchDlgGenerated(nullptr);
                                             dialog->m_staticTextHeader->Wrap(kiv::dipToPixels(520));
                                             // Wrapping changes the label's width and height but
                                             // not the window around it, so the dialog has to be
                                             // fitted again afterwards.
                                             dialog->GetSizer()->SetSizeHints(dialog);
                                             return dialog;
                                         }};
// The item list at the minimum size its dialog gives it.
template <class ItemListDialog>
ItemListDialog* withListSize(ItemListDialog* dialog)
{
    // Being a template, this accepts any dialog with an m_textCtrlItemList and returns it under
    // its own type. The minimum size alone leaves the dialog as it is; SetSizeHints then carries
    // it up through the sizers to the window.
    dialog->m_textCtrlItemList->SetMinSize({400, 160});
    dialog->GetSizer()->SetSizeHints(dialog);
    return dialog;
}

const kiv::ShotRegistration deleteShot{"layout-delete", [] { return withListSize(new DeleteDlgGenerated(nullptr)); }};
const kiv::ShotRegistration copyToShot{"layout-copy-to", [] { return withListSize(new CopyToDlgGenerated(nullptr)); }};
const kiv::ShotRegistration renameShot{"layout-rename", [] { return new RenameDlgGenerated(nullptr); }};
struct FilledTimeSpan : SelectTimespanDlgGenerated
{
    FilledTimeSpan() : SelectTimespanDlgGenerated(nullptr)
    {
        // The new style is combined with the present one, since setting the flag by itself would
        // drop all the others.
        for (wxGenericCalendarCtrl* calendar : {m_calendarFrom, m_calendarTo})
            calendar->SetWindowStyleFlag(calendar->GetWindowStyleFlag() | wxCAL_MONDAY_FIRST);
        // wxDateTime takes the day first, then month and year. Fixed dates keep the picture the
        // same on whatever day it is taken.
        m_calendarFrom->SetDate(wxDateTime(3, wxDateTime::Nov, 2026));
        m_calendarTo->SetDate(wxDateTime(27, wxDateTime::Dec, 2026));
        GetSizer()->SetSizeHints(this);
    }
};

struct FilledHighlight : CfgHighlightDlgGenerated
{
    FilledHighlight() : CfgHighlightDlgGenerated(nullptr)
    {
        // Wraps the text the layout already has, as no other is set here. It has to come before
        // SetSizeHints, or the dialog would be fitted to the unwrapped line.
        m_staticTextHighlight->Wrap(FromDIP(300));
        m_spinCtrlOverdueDays->SetValue(30);
        GetSizer()->SetSizeHints(this);
    }
};

struct FilledDownloadProgress : DownloadProgressDlgGenerated
{
    FilledDownloadProgress() : DownloadProgressDlgGenerated(nullptr)
    {
        m_staticTextHeader->SetLabel(L"Downloading update... 42% (5.1 MB of 12.3 MB)");
        // The gauge and the percentage in the header text are set independently, so a change to
        // one sample value needs the same change in the other.
        m_gaugeProgress->SetValue(42);
        m_staticTextDetails->SetLabel(L"Mirrorwright_2.4_Setup.tar.gz");
        // Reserves a width of 550 so that a short file name does not make the dialog narrow; -1
        // leaves the height to the text itself.
        m_staticTextDetails->SetMinSize({FromDIP(550), -1});
        GetSizer()->SetSizeHints(this);
    }
};

// Adds the translators at run time, so the scrolled list and the windows around it have to be
// measured again, from the inside out, before the dialog is fitted.
struct FilledAbout : AboutDlgGenerated
{
    FilledAbout() : AboutDlgGenerated(nullptr)
    {
        m_staticTextVersion->SetLabel(L"Version: 2.4");
        m_staticTextBuild->SetLabel(L"(64-bit)");
        const std::pair<const wchar_t*, const wchar_t*> translators[] = {
            {L"Ana Souza", L"Português do Brasil"}, {L"Jonas Berg", L"Svenska"}, {L"Marta Nowak", L"Polski"},
            {L"Elif Kaya", L"Türkçe"},             {L"Lea Weber", L"Deutsch"}};
        for (const auto& [name, language] : translators)
        {
            // Each translator takes two neighbouring cells, name and then language, so the five
            // here add ten labels. They are children of the scrolled window, as the sizer places
            // them but does not own them.
            m_sizerTranslators->Add(new wxStaticText(m_scrolledWindowTranslators, wxID_ANY, name), 0, wxALIGN_CENTER_VERTICAL);
            m_sizerTranslators->Add(new wxStaticText(m_scrolledWindowTranslators, wxID_ANY, language), 0, wxALIGN_CENTER_VERTICAL);
        }
        // As wide as the list plus its scrollbar, as high as a few names.
        m_scrolledWindowTranslators->SetMinSize({m_sizerTranslators->CalcMin().x + FromDIP(20), FromDIP(120)});
        // Updates the scrollable area to the rows just added, so that those beyond the visible
        // height can be reached.
        m_scrolledWindowTranslators->FitInside();
        // wxWidgets caches a window's best size. Without dropping the parent's, SetSizeHints below
        // could still work with the size from before the list was filled.
        m_scrolledWindowTranslators->GetParent()->InvalidateBestSize();
        GetSizer()->SetSizeHints(this);
    }
};

// From here on, a dialog with a filled variant is registered twice, plain and filled, so that the
// bare layout can be compared with its typical look.
const kiv::ShotRegistration timeSpanShot{"layout-time-span", [] { return new SelectTimespanDlgGenerated(nullptr); }};
const kiv::ShotRegistration timeSpanFilledShot{"layout-time-span-filled", [] { return new FilledTimeSpan; }};
const kiv::ShotRegistration highlightShot{"layout-highlight", [] { return new CfgHighlightDlgGenerated(nullptr); }};
const kiv::ShotRegistration highlightFilledShot{"layout-highlight-filled", [] { return new FilledHighlight; }};
const kiv::ShotRegistration downloadProgressShot{"layout-download-progress", [] { return new DownloadProgressDlgGenerated(nullptr); }};
const kiv::ShotRegistration downloadProgressFilledShot{"layout-download-progress-filled", [] { return new FilledDownloadProgress; }};
const kiv::ShotRegistration aboutShot{"layout-about", [] { return new AboutDlgGenerated(nullptr); }};
const kiv::ShotRegistration aboutFilledShot{"layout-about-filled", [] { return new FilledAbout; }};
// Shows the bare layout, in which nothing has hidden one of the password fields or the error row
// yet, so they all appear together.
const kiv::ShotRegistration passwordPromptShot{"layout-password-prompt", [] { return new PasswordPromptDlgGenerated(nullptr); }};
}
}
