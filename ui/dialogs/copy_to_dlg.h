// The question before items are copied to another folder: the list of items, the target folder (typed,
// dropped, browsed, or set up as online storage through the folder selector) with its history, and
// whether to keep the relative paths and to overwrite existing files. Copy (or Ctrl+Enter) with a
// blank target says "Please enter a target folder." and stays open; otherwise it writes the target (as
// typed), both options and the history to the caller and answers accept (1). Cancel or the close box
// answer cancel (0) and write none of the four. GUI thread only.
#pragma once

#include "ui/layouts/copy_to_layout.h"
#include "ui/widgets/folder_selector.h"

#include <memory>
#include <string>
#include <vector>

namespace mrq
{
class CopyToDialog : public CopyToDlgGenerated
{
public:
    CopyToDialog(wxWindow* parent, const std::wstring& itemList, int itemCount, PathString& targetFolderPath, PathString& targetFolderLastSelected,
                 std::vector<PathString>& folderHistory, size_t folderHistoryMax, PathString& sftpKeyFileLastSelected, bool& keepRelPaths,
                 bool& overwriteIfExists);

private:
    void onClose(wxCloseEvent& event) override;
    void onConfirm(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;

    std::unique_ptr<FolderSelector> targetFolder_;
    std::shared_ptr<HistoryList> history_;
    PathString& targetFolderPath_;
    std::vector<PathString>& folderHistory_;
    bool& keepRelPaths_;
    bool& overwriteIfExists_;
};
}
