// The main window's layout for the eye: as built (every placeholder reads "dummy", no images) and
// with the texts of a finished synchronisation and two further folder pairs lined up under the first.
#include "wx+/shots/shot_registry.h"

#include "ui/layouts/folder_pair_layout.h"
#include "ui/layouts/main_dialog_layout.h"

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

        const std::pair<wxStaticText*, const wchar_t*> texts[] = {
            {leftFoldersLabel, L"12"},       {leftFilesLabel, L"1,204"},          {leftDataLabel, L"3.42 GB"},
            {statusCenterLabel, L"1,216 of 1,219 rows in view"},
            {rightFoldersLabel, L"11"},      {rightFilesLabel, L"1,161"},         {rightDataLabel, L"3.30 GB"},
            {resultLabel, L"Completed successfully"},
            {itemsProcessedLabel, L"1,251"}, {bytesProcessedLabel, L"128 MB"},    {itemsRemainingLabel, L"0"},
            {bytesRemainingLabel, L"0 bytes"}, {timeElapsedLabel, L"00:01:12"},
            {leftDeleteCountLabel, L"0"},    {leftUpdateCountLabel, L"0"},        {leftCreateCountLabel, L"0"},
            {bytesToCopyLabel, L"128 MB"},   {rightCreateCountLabel, L"43"},      {rightUpdateCountLabel, L"4"},
            {rightDeleteCountLabel, L"2"},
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
