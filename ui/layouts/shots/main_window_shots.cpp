// The main window's layout for the eye: as built (every placeholder reads "dummy", no images) and
// with the texts of a finished synchronisation, in the program's formats, and two further folder pairs
// lined up under the first.
#include "wx+/shots/shot_registry.h"

#include "kiv/format_unit.h"
#include "ui/layouts/folder_pair_layout.h"
#include "ui/layouts/main_dialog_layout.h"
#include "ui/view/view_filter_buttons.h"

#include <vector>

namespace mrq
{
namespace
{
struct FilledMainWindow : MainDialogGenerated
{
    FilledMainWindow() : MainDialogGenerated(nullptr)
    {
        SetTitle(L"Photos backup - Mirrorwright");
        leftFolderLabel->SetLabel(L"Drag && drop");
        rightFolderLabel->SetLabel(L"Drag && drop");
        leftFolderBox->SetValue(L"/home/ana/Pictures/Photos");
        rightFolderBox->SetValue(L"/media/ana/backup/Photos");
        addFurtherPair(L"/home/ana/Documents", L"/media/ana/backup/Documents");
        addFurtherPair(L"/home/ana/Music", L"sftp://ana@nas.local/volume1/music");

        const auto count = [](int64_t n) { return kiv::formatNumber(n); };
        const auto size = [](int64_t bytes) { return kiv::formatFileSize(bytes); };
        const std::pair<wxStaticText*, std::wstring> texts[] = {
            {leftFoldersLabel, count(12)},        {leftFilesLabel, count(1'204)},      {leftDataLabel, size(3'672'000'000)},
            {statusCenterLabel, getShowingItemsText(1'219, 1'216)},
            {rightFoldersLabel, count(11)},       {rightFilesLabel, count(1'161)},     {rightDataLabel, size(3'543'000'000)},
            {resultLabel, L"Completed successfully"},
            {itemsProcessedLabel, count(1'251)},  {bytesProcessedLabel, size(134'200'000)}, {itemsRemainingLabel, count(0)},
            {bytesRemainingLabel, size(0)},       {timeElapsedLabel, L"00:01:12"},
            {leftDeleteCountLabel, count(0)},     {leftUpdateCountLabel, count(0)},    {leftCreateCountLabel, count(0)},
            {bytesToCopyLabel, size(134'200'000)}, {rightCreateCountLabel, count(43)}, {rightUpdateCountLabel, count(4)},
            {rightDeleteCountLabel, count(2)},
        };
        for (const auto& [text, label] : texts)
            text->SetLabel(label);
        searchEdit->SetValue(L"IMG_20");
        frameSizer->SetSizeHints(this);
        SetSize(GetSize() + wxSize(240, 0));
        Layout();
        // As the main window does: each row's left part as wide as the first pair's, so that the
        // boxes line up.
        for (FolderPairPanelGenerated* row : rows_)
            row->leftPanel->SetMinSize({firstPairLeftPanel->GetSize().x, -1});
        folderPairsPanel->Layout();
        extraPairsScrollPanel->Layout();
    }

    void addFurtherPair(const wchar_t* left, const wchar_t* right)
    {
        auto* row = new FolderPairPanelGenerated(extraPairsScrollPanel);
        rows_.push_back(row);
        row->leftFolderBox->SetValue(left);
        row->rightFolderBox->SetValue(right);
        extraPairsSizer->Add(row, 0, wxEXPAND);
        extraPairsScrollPanel->SetMinSize({-1, extraPairsSizer->CalcMin().y});
    }

    std::vector<FolderPairPanelGenerated*> rows_;
};

// Once shown, GTK's styled borders ask for a pixel or two more than the frame was fitted to; a little
// room keeps the frame at the size it was built with.
MainDialogGenerated* withRoom(MainDialogGenerated* frame)
{
    frame->SetClientSize(frame->GetClientSize() + wxSize(8, 8));
    return frame;
}

const kiv::ShotRegistration mainWindowShot{"layout-main-window", [] { return withRoom(new MainDialogGenerated(nullptr)); }};
const kiv::ShotRegistration mainWindowFilledShot{"layout-main-window-filled", [] { return withRoom(new FilledMainWindow); }};
}
}
