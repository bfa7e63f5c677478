// The peer of mwbench-gui startup: the least a wxGTK program does to show a window, one empty frame.
#include <wx/app.h>
#include <wx/frame.h>

namespace
{
class PeerApp : public wxApp
{
public:
    bool OnInit() override
    {
        (new wxFrame(nullptr, wxID_ANY, "mwbench startup peer"))->Show();
        return true;
    }
};
}

wxIMPLEMENT_APP(PeerApp);
