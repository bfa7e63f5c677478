// The item dialogs as they are used: a synchronisation question with figures on both sides, a delete
// question over a few paths, renaming one item and many, copying to a folder from the history, and
// the password prompt after a failed login.
#include "wx+/shots/shot_registry.h"

#include "ui/dialogs/copy_to_dlg.h"
#include "ui/dialogs/delete_dlg.h"
#include "ui/dialogs/password_prompt_dlg.h"
#include "ui/dialogs/rename_dlg.h"
#include "ui/dialogs/sync_confirmation_dlg.h"

#include <wx/app.h>

namespace mrq
{
namespace
{
// Four paths, each closed by a line break. The count of 4 passed along with this text has to
// follow when a path is added or removed.
const std::wstring itemList = L"/home/anna/Photos/2026/Holiday/IMG_0141.jpg\n/home/anna/Photos/2026/Holiday/IMG_0142.jpg\n"
                              L"/home/anna/Photos/2026/Holiday/notes.txt\n/home/anna/Photos/2026/Holiday/Raw/\n";

wxTopLevelWindow* makeConfirmSync()
{
    kiv::ensureShotImages();
    // Static because the dialog keeps a reference to the flag and writes to it on Start, long
    // after this function has returned.
    static bool dontShowAgain = false;
    // A mirror to the right: all the left figures are zero and the right ones are not, so the
    // picture shows both the plain and the emphasised look.
    const SyncConfirmationFigures figures{.createLeft = 0, .createRight = 1204, .updateLeft = 0, .updateRight = 38, .deleteLeft = 0, .deleteRight = 7,
                                          .bytesToProcess = 1'364'283'392};
    return new SyncConfirmationDlg(nullptr, false, SyncVariant::mirror, figures, dontShowAgain);
}

wxTopLevelWindow* makeDelete()
{
    kiv::ensureShotImages();
    static bool useRecycleBin = true;
    return new DeleteDialog(nullptr, itemList, 4, useRecycleBin);
}

// Outlives both rename dialogs, which hold it by reference and replace its content on confirm.
std::vector<PathString> renamedNames;

wxTopLevelWindow* makeRenameOne()
{
    kiv::ensureShotImages();
    // A single name takes the short layout: the preview grid, its line and the placeholder hint
    // are hidden.
    return new RenameDialog(nullptr, {L"Quarterly summary of the regional sales figures (final).odt"}, renamedNames);
}

wxTopLevelWindow* makeRenameMany()
{
    kiv::ensureShotImages();
    std::vector<std::wstring> names;
    // Gives IMG_0141 to IMG_0154. Numbers 0145 and 0150 end in .JPG, so the names differ in two
    // separate places, the number and the extension.
    for (int i = 1; i <= 14; ++i)
        names.push_back(L"Holiday 2026 - IMG_0" + std::to_wstring(140 + i) + (i % 5 == 0 ? L".JPG" : L".jpg"));
    return new RenameDialog(nullptr, names, renamedNames);
}

wxTopLevelWindow* makeCopyTo()
{
    kiv::ensureShotImages();
    // All the values the dialog may read or change are static, so they remain valid for as long as
    // the window is shown.
    static PathString target = "/media/backup/Photos";
    static PathString lastSelected;
    static std::vector<PathString> history{"/media/backup/Photos", "/home/anna/Archive", "sftp://anna@nas.local/photos"};
    static PathString keyFile;
    static bool keepRelPaths = true;
    static bool overwrite = false;
    return new CopyToDialog(nullptr, itemList, 4, target, lastSelected, history, 20, keyFile, keepRelPaths, overwrite);
}

wxTopLevelWindow* makePassword()
{
    kiv::ensureShotImages();
    // There may be no application object, and then the name is left unset.
    if (wxTheApp)
        wxTheApp->SetAppDisplayName("Mirrorwright");
    static PathString password = "previous try";
    return new PasswordPromptDlg(nullptr, L"Enter the password of \"anna\" for the SFTP server \"nas.local\".",
                                 L"Authentication failed: the server refused the password.", password);
}

// The first argument names the shot, the second builds its window on demand.
const kiv::ShotRegistration confirmSyncShot{"confirm-sync", makeConfirmSync};
const kiv::ShotRegistration deleteShot{"delete", makeDelete};
const kiv::ShotRegistration renameOneShot{"rename-one", makeRenameOne};
const kiv::ShotRegistration renameManyShot{"rename-many", makeRenameMany};
const kiv::ShotRegistration copyToShot{"copy-to", makeCopyTo};
const kiv::ShotRegistration passwordShot{"password", makePassword};
}
}
