/*
 * Asks the user for a folder through a replaceable chooser and asks again until the caller's check
 * accepts or the user cancels. The chooser sits in one static slot that the picker and
 * setFolderChooser share without a lock. A start folder that raises a FileError is reported and
 * dropped before the first dialog.
 */
#include "ui/widgets/shell_folder_picker.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "wx+/popup_dialog.h"

#include <wx/dirdlg.h>

namespace mrq
{
namespace
{
class DesktopFolderChooser : public FolderChooser
{
public:
    std::optional<kiv::PathString> chooseFolder(wxWindow* parent, const kiv::PathString& startFolder) override
    {
        wxDirDialog dialog(parent, kiv::translate(L"Select a folder"), wxString::FromUTF8(startFolder.c_str()),
                           wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return kiv::PathString(dialog.GetPath().utf8_string());
    }
};

std::unique_ptr<FolderChooser>& currentChooser()
{
    // Built on first use, so a chooser can be replaced before any picker has run.
    static std::unique_ptr<FolderChooser> chooser = std::make_unique<DesktopFolderChooser>();
    return chooser;
}
}

std::unique_ptr<FolderChooser> setFolderChooser(std::unique_ptr<FolderChooser> chooser)
{
    // After the swap the parameter holds the previous chooser, whose ownership passes to the
    // caller. The slot must not be left null, because the picker dereferences it untested.
    std::swap(currentChooser(), chooser);
    return chooser;
}

std::optional<kiv::PathString> pickFolderViaShellDialog(wxWindow* parent, const kiv::PathString& defaultFolderPath, const PickedFolderCheck& check)
{
    kiv::PathString startFolder = defaultFolderPath;
    if (!startFolder.empty())
        try
        {
            // Thrown only to reach the handler below, so a file and a failed type query end alike:
            // one warning, then an empty start folder.
            if (kiv::getItemType(startFolder) == kiv::ItemType::file)
                throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot open directory %x."), L"%x", kiv::quotePath(startFolder)),
                                     kiv::translate(L"The item is a file."));
        }
        catch (const kiv::FileError& e)
        {
            kiv::showNotificationDialog(parent, kiv::DialogInfoType::warning, kiv::PopupDialogCfg().setDetailText(e.toString()));
            startFolder = kiv::PathString();
        }
    for (;;)
    {
        std::optional<kiv::PathString> picked = currentChooser()->chooseFolder(parent, startFolder);
        // The order matters: a cancelled pick returns before it is dereferenced, and an empty
        // check, which would throw if called, accepts the folder.
        if (!picked || !check || check(parent, *picked))
            return picked;
        startFolder = *picked; // reopens where the refused folder is
    }
}
}
