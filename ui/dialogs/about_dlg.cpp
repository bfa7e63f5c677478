/*
 * Builds the About box and handles its links and keys. The constructor fills the images, texts and
 * translator rows first, then has the sizer compute a layout, because the photo is shrunk to the
 * width that the main section gets from it. A second sizing pass then takes in the photo. The
 * forum and e-mail buttons both go through openLink, which turns a failure into a popup, so the
 * dialog stays open.
 */
#include "ui/dialogs/about_dlg.h"

#include "base/config/program_folders.h"
#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/utf.h"
#include "localization/translations.h"
#include "ui/layouts/web_links.h"
#include "base/build_info.h"
#include "wx+/color_theme.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_label.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/popup_dialog.h"
#include "wx+/shown_pictures.h"

#include <wx/image.h>
#include <wx/log.h>

namespace mrq
{
std::wstring contactEmailAddress()
{
    // The empty wide literal joins with the macro's literal and makes the whole string wide.
    return L"" MW_CONTACT_EMAIL;
}

AboutImageNames aboutImageNames(bool darkAppearance)
{
    return darkAppearance ? AboutImageNames{"mwr-logo-dark", "mwr-header-dark"} : AboutImageNames{"mwr-logo-light", "mwr-header-light"};
}

wxImage aboutHeaderImage(bool darkAppearance)
{
    // The lettered name is loaded first because its height sets the height asked for the picture
    // beside it.
    const wxImage& name = kiv::loadImage(aboutImageNames(darkAppearance).header);
    if (!name.IsOk())
        return name; // the images are not loaded
    const wxImage& picture = kiv::loadImage("Mirrorwright", -1, name.GetHeight());
    return kiv::joinImages(picture, name, kiv::ImageJoinDirection::horizontal, kiv::ImageJoinAlignment::centre, kiv::dipToPixels(4));
}

wxSize shrinkToWidth(wxSize pictureSize, int maxWidth)
{
    // A picture that already fits is returned unchanged, and a width of zero never reaches the
    // division below.
    if (pictureSize.x <= maxWidth || pictureSize.x <= 0)
        return pictureSize;
    // The height follows the width: 800 x 600 with a maximum of 300 gives 300 x 225. A very flat
    // picture, such as 1000 x 1 shrunk to 200, would round to a height of 0 and is kept at 1.
    return {maxWidth, std::max(1, static_cast<int>(std::lround(static_cast<double>(pictureSize.y) * maxWidth / pictureSize.x)))};
}

namespace
{
wxImage loadPicture(const PathString& path)
{
    // wxWidgets can decode JPEG only once its handler is registered. The check avoids adding
    // another each time the dialog opens, and wxImage owns the handler afterwards.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    wxImage picture;
    {
        wxLogNull noLibraryPopup; // a missing picture only leaves its place empty
        // The type is given explicitly, so the file is read as JPEG whatever its name ends in. The
        // empty image returned on failure is what the constructor tests with IsOk().
        if (!picture.LoadFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_JPEG))
            return {};
    }
    kiv::ensureAlphaChannel(picture);
    return picture;
}
}

AboutDlg::AboutDlg(wxWindow* parent) : AboutDlg(parent, getResourceDirPath() + "/Animal.dat")
{
}

AboutDlg::AboutDlg(wxWindow* parent, const PathString& picturePath) : AboutDlgGenerated(parent, wxID_ANY, kiv::translate(L"About"), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonClose));

    const bool dark = kiv::isDarkAppearance();
    kiv::setImage(*m_bitmapHeader, aboutHeaderImage(dark));
    kiv::setImage(*m_bitmapLogo, kiv::loadImage(aboutImageNames(dark).logo));

    kiv::setImageWithLabel(*m_bpButtonForum, kiv::loadImage("mwr_forum"), L"Mirrorwright Forum", kiv::dipToPixels(5), kiv::dipToPixels(5));
    kiv::setImageWithLabel(*m_bpButtonEmail, kiv::loadImage("mwr_email"), contactEmailAddress(), kiv::dipToPixels(5), kiv::dipToPixels(5));
    m_bpButtonEmail->SetToolTip(L"mailto:" + contactEmailAddress());

    m_staticTextVersion->SetLabelText(buildInfoLine());
    m_staticTextBuild->SetLabelText(wxString());

    const int translatorWidth = kiv::dipToPixels(200);
    m_staticTextTranslation->SetMinSize({translatorWidth, -1});
    // Wrap inserts the line breaks for the current text, so a text set later would need wrapping
    // again.
    m_staticTextTranslation->Wrap(translatorWidth);
    m_scrolledWindowTranslators->SetScrollRate(GetCharHeight(), GetCharHeight());
    for (const TranslationInfo& translation : getTranslationList())
    {
        auto* flag = new wxStaticBitmap(m_scrolledWindowTranslators, wxID_ANY, wxNullBitmap);
        kiv::setImage(*flag, kiv::loadImage(translation.flagImage));
        auto* name = new wxStaticText(m_scrolledWindowTranslators, wxID_ANY, wxEmptyString);
        // The label is set separately because SetLabelText keeps an ampersand in a name, while the
        // constructor's label would read it as a mnemonic.
        name->SetLabelText(translation.translatorName);
        flag->SetToolTip(translation.displayName);
        name->SetToolTip(translation.displayName);
        m_sizerTranslators->Add(flag, 0, wxALIGN_CENTER);
        m_sizerTranslators->Add(name, 0, wxALIGN_CENTER_VERTICAL);
    }
    // The scrollable area is taken from the finished rows, so this has to follow the loop.
    m_scrolledWindowTranslators->SetVirtualSize(m_sizerTranslators->GetMinSize());

    const wxImage picture = loadPicture(picturePath);
    // This first pass gives m_sizerMainSection its real width, which the shrinking below relies
    // on.
    GetSizer()->SetSizeHints(this);
    if (picture.IsOk())
    {
        const wxSize shown = shrinkToWidth(picture.GetSize(), m_sizerMainSection->GetSize().x);
        // The photo is resampled only if its size changes.
        kiv::setImage(*m_bitmapPicture, shown == picture.GetSize() ? picture : kiv::resizeImage(picture, shown.x, shown.y));
        // A scene whose edge is its own sky: nothing in it is a shape to be made out against the window.
        kiv::tellShownPictures(*m_bitmapPicture, {});
    }

    Layout();
    new kiv::MouseMoveWindow(*this);
    // The key hook sees keys before the focused control does, so the shortcut works wherever the
    // focus is.
    Bind(wxEVT_CHAR_HOOK, &AboutDlg::onLocalKeyEvent, this);

    // The photo may have changed the space needed, so the window is fitted again before it is
    // centred.
    GetSizer()->SetSizeHints(this);
    Center();
    m_buttonClose->SetFocus();
}

// Ctrl+Enter, on the main or the numeric keypad, is turned into a click on the close button and so
// takes the same path as the mouse. Skip() passes all other keys on, without which they would stop
// here.
void AboutDlg::onLocalKeyEvent(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.ControlDown() && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER))
    {
        wxCommandEvent click(wxEVT_BUTTON, m_buttonClose->GetId());
        click.SetEventObject(m_buttonClose);
        m_buttonClose->GetEventHandler()->ProcessEvent(click);
        return;
    }
    event.Skip();
}

void AboutDlg::openLink(const std::wstring& address)
{
    try
    {
        kiv::openWithDefaultApp(kiv::utfConvert<PathString>(address));
    }
    catch (const kiv::FileError& e)
    {
        kiv::showNotificationDialog(this, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
    }
}

void AboutDlg::onOpenForum(wxCommandEvent&)
{
    openLink(forumUrl());
}

void AboutDlg::onSendEmail(wxCommandEvent&)
{
    openLink(L"mailto:" + contactEmailAddress());
}

void showAboutDialog(wxWindow* parent)
{
    // ShowModal returns only after the dialog has ended, so it can live on the stack.
    AboutDlg dialog(parent);
    dialog.ShowModal();
}
}
