// Which of the main window's controls an operation leaves usable: while a comparison or another
// operation that can be cancelled runs, the Cancel button takes the Compare button's place and the
// settings buttons are off; while a synchronisation runs (it has its own progress window) the whole
// top pane is off and Cancel stays hidden. Close button, menus and panes are off while busy. Pure
// functions; nothing fails.
//
//   idle        => everything enabled, Cancel hidden, Compare shown
//   cancellable => Cancel shown, enabled and focused; Compare hidden; top pane itself still enabled
#pragma once

namespace mrq
{
enum class OperationBusy
{
    idle,
    cancellable,
    notCancellable,
};

struct OperationControlsLook
{
    bool closeButtonEnabled = true;
    bool menusEnabled = true;
    bool topPanelEnabled = true;
    bool cancelShown = false; // enabled exactly while shown
    bool compareShown = true; // enabled exactly while shown
    bool topButtonsEnabled = true; // the three settings buttons, their three menu buttons and Synchronize
    bool panesEnabled = true;
};

OperationControlsLook getOperationControlsLook(OperationBusy busy);
}
