// The question before a synchronisation starts, also its title: whether all of the comparison result
// or only the selection goes, the variant, and per side the planned creations, updates and deletions with the
// bytes to copy, each figure bold with a coloured picture when it is not zero. Start (or Ctrl+Enter)
// answers accept (1) and stores the "don't show again" box in the caller's flag; Cancel or the close
// box answer cancel (0) and leave the flag alone. GUI thread only; nothing fails (a missing picture
// shows empty).
#pragma once

#include "base/structures.h"
#include "base/sync/sync_statistics.h"
#include "ui/layouts/sync_confirmation_layout.h"
#include "ui/view/item_dialog_rules.h"

#include <optional>

namespace mrq
{
SyncConfirmationFigures getConfirmationFigures(const SyncStatistics& statistics);

class SyncConfirmationDlg : public SyncConfirmationDlgGenerated
{
public:
    SyncConfirmationDlg(wxWindow* parent, bool syncSelection, std::optional<SyncVariant> variant, const SyncConfirmationFigures& figures,
                        bool& dontShowAgain);

private:
    void onClose(wxCloseEvent& event) override;
    void onStartSync(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;

    void showFigures(const SyncConfirmationFigures& figures);

    bool& dontShowAgain_;
};

// Runs the question modally; the button value (accept 1, cancel 0).
int showSyncConfirmationDlg(wxWindow* parent, bool syncSelection, std::optional<SyncVariant> variant, const SyncStatistics& statistics,
                            bool& dontShowAgain);
}
