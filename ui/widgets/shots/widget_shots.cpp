// The folder widgets as windows show them: the abstract folder picker over a server with one folder
// still loading and one whose listing failed, a folder pair's selector row, and the command box.
#include "wx+/shots/shot_registry.h"

#include "afs/tests/mem_fs_testutil.h"
#include "ui/widgets/abstract_folder_picker.h"
#include "ui/widgets/command_box.h"
#include "ui/widgets/folder_selector.h"
#include "wx+/event_pump.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <future>

namespace mrq
{
namespace
{
wxTopLevelWindow* makePickerShot()
{
    kiv::ensureShotImages();
    static const test::MemVolume volume("server");
    for (const char* folder : {"backup/2024", "backup/2025", "music", "photos/holiday", "private/keys", "projects/mirrorwright"})
        volume.device.addFolder(kiv::PathString(folder));
    volume.device.failOn("traverseFolders", kiv::PathString("private"));
    // Reached by navigation, the failed listing of "private" shows as image and tooltip only. The listing of "projects" waits until the window goes, so that the shot shows it loading.
    auto windowGone = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = windowGone->get_future().share();
    volume.device.setHook([released](const std::string& operation, const AfsPath& path) {
        if (operation == "traverseFolders" && path.value == kiv::PathString("projects"))
            released.wait();
    });
    AbstractPath* folder = new AbstractPath(volume.at(kiv::PathString("private/keys")));
    auto* picker = new AbstractFolderPickerDlg(nullptr, *folder);
    picker->Bind(wxEVT_DESTROY, [windowGone, folder, picker](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == picker)
        {
            windowGone->set_value();
            delete folder;
        }
        event.Skip();
    });
    return picker;
}

void openNodes(wxTopLevelWindow& window)
{
    auto& picker = dynamic_cast<AbstractFolderPickerDlg&>(window);
    wxTreeCtrl& tree = picker.getTree();
    kiv::pumpEventsUntil([&] { return tree.GetChildrenCount(tree.GetRootItem(), false) >= 5; });
    wxTreeItemId failing;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk(); item = tree.GetNextChild(tree.GetRootItem(), cookie))
        if (tree.GetItemText(item) == L"projects")
            tree.Expand(item); // listed until the window goes
        else if (tree.GetItemText(item) == L"private")
            failing = item;
    kiv::pumpEventsUntil([&] { return failing.IsOk() && !picker.getErrorText(failing).empty(); });
}

wxTopLevelWindow* makeSelectorShot()
{
    kiv::ensureShotImages();
    wxFrame* frame = kiv::makeShotFrame(L"Mirrorwright – folder", {560, 60});
    auto* panel = new wxPanel(frame);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* box = new FolderHistoryBox(panel, wxID_ANY);
    auto history = std::make_shared<HistoryList>(std::vector<PathString>{PathString("/home/me/Documents"), PathString("/media/usb/backup")}, 20);
    box->setHistory(history);
    auto* browse = new wxButton(panel, wxID_ANY, L"Browse");
    auto* cloud = new wxButton(panel, wxID_ANY, L"", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* label = makeResolvedPathLabel(panel, L"");
    row->Add(box, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(cloud, 0, wxLEFT | wxEXPAND, 5);
    rows->Add(row, 0, wxEXPAND | wxALL, 5);
    rows->Add(label, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
    panel->SetSizer(rows);
    static PathString lastSelected, keyFile;
    auto* selector = new FolderSelector(frame, *panel, *browse, *cloud, *box, lastSelected, keyFile, label, nullptr, nullptr, nullptr, nullptr);
    // A phrase whose resolved path is the same wherever the shot is made (not the home folder), and
    // longer than the label's room.
    selector->setPath(PathString("/home/me/Music/../Documents/Projects/Mirrorwright/Notes on comparing folders that have a long history"));
    frame->Bind(wxEVT_DESTROY, [selector, frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame)
            delete selector;
        event.Skip();
    });
    // As high as the row and the resolved path below it, in the fonts of this display.
    frame->SetClientSize({560, rows->GetMinSize().y});
    frame->Layout();
    return frame;
}

wxTopLevelWindow* makeCommandBoxShot()
{
    wxFrame* frame = kiv::makeShotFrame(L"Mirrorwright – command", {480, 44});
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* box = new CommandBox(panel, wxID_ANY);
    box->setHistory({PathString("notify-send \"Synchronisation done\""), PathString("systemctl suspend")}, 20);
    box->setValue(PathString("/usr/bin/rsync -a ~/Music /media/usb"));
    sizer->Add(box, 1, wxALL | wxALIGN_CENTER_VERTICAL, 8);
    panel->SetSizer(sizer);
    frame->Layout();
    return frame;
}

const kiv::ShotRegistration pickerShot{"folder_picker", makePickerShot, openNodes};
const kiv::ShotRegistration selectorShot{"folder_selector", makeSelectorShot};
const kiv::ShotRegistration commandBoxShot{"command_box", makeCommandBoxShot};
}
}
