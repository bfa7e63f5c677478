// The About box: the program's logo and its header, the program's picture beside its lettered name
// (dark or light with the desktop), the build line, a picture shrunk to its column, the forum and
// e-mail links and the translators. Modal, GUI thread only.
// A missing picture leaves its place empty; a link that cannot be opened is told in an error popup.
#pragma once

#include "kiv/path_string.h"
#include "ui/layouts/about_layout.h"

#include <functional>
#include <string>

namespace mrq
{
using kiv::PathString;

// The maker's contact address, a build setting like the web site.
std::wstring contactEmailAddress();

// The images of the system's appearance.
struct AboutImageNames
{
    const char* logo;
    const char* header;
};
AboutImageNames aboutImageNames(bool darkAppearance);

// The program's picture (the window's icon) at the height of the lettered name, and the name beside it.
wxImage aboutHeaderImage(bool darkAppearance);

// Never enlarges; keeps the proportions.
wxSize shrinkToWidth(wxSize pictureSize, int maxWidth);

class AboutDlg : public AboutDlgGenerated
{
public:
    explicit AboutDlg(wxWindow* parent); // the picture of the resources folder
    AboutDlg(wxWindow* parent, const PathString& picturePath);

private:
    void onOpenForum(wxCommandEvent& event) override;
    void onSendEmail(wxCommandEvent& event) override;
    void onOkay(wxCommandEvent&) override { EndModal(1); }
    void onClose(wxCloseEvent&) override { EndModal(0); }
    void onLocalKeyEvent(wxKeyEvent& event);
    void openLink(const std::wstring& address);
};

void showAboutDialog(wxWindow* parent);
}
