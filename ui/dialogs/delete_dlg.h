// The question before items are deleted: the list of items, and the choice between the recycle bin
// (the desktop's full-trash picture, "Move") and deleting for good ("delete_permanently", "Delete"),
// with question, picture and button following the check box at once. The confirm button (or Ctrl+Enter)
// answers accept (1) and writes the choice to the caller's flag, except for a click within 50 ms of the
// dialog opening, which was meant for the window before it and is ignored. Cancel or the close box
// answer cancel (0) and leave the flag alone. GUI thread only; a missing desktop picture falls back to
// "delete_recycler" silently.
#pragma once

#include "ui/layouts/delete_layout.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace mrq
{
// What the dialog asks of its surroundings; tests put in their own clock and trash picture.
struct DeleteDialogServices
{
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    // The desktop's picture of a full trash at the height; throws SysError when there is none.
    std::function<wxImage(int pixelHeight)> trashIcon;
};

class DeleteDialog : public DeleteDlgGenerated
{
public:
    DeleteDialog(wxWindow* parent, const std::wstring& itemList, int itemCount, bool& useRecycleBin,
                 DeleteDialogServices services = {});

private:
    void onClose(wxCloseEvent& event) override;
    void onToggleRecycleBin(wxCommandEvent& event) override;
    void onConfirm(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;

    void updateView();

    const int itemCount_;
    const DeleteDialogServices services_;
    const std::chrono::steady_clock::time_point opened_;
    std::optional<wxImage> desktopTrashImage_;
    bool& useRecycleBin_;
};
}
