/*
 * Decides on listed names in three layers: isValidListedName gives the bare verdict,
 * checkListedName words it as an error, and acceptListedName carries that error to the traverser's
 * callback and acts on the answer. No state is kept between calls.
 */
#include "afs/listed_name.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

namespace mrq
{
bool isValidListedName(std::string_view itemName)
{
    // The view carries its length, so a NUL in the middle is found and does not end the search. A
    // backslash passes.
    return !itemName.empty() && itemName != "." && itemName != ".." && itemName.find(kiv::FILE_NAME_SEPARATOR) == itemName.npos &&
           itemName.find('\0') == itemName.npos;
}

std::optional<kiv::FileError> checkListedName(std::string_view itemName, const std::wstring& folderDisplayPath)
{
    if (isValidListedName(itemName))
        return std::nullopt;

    const std::wstring message = kiv::replaceCopy(kiv::translate(L"Cannot read directory %x."), L"%x", kiv::quotePath(folderDisplayPath));
    if (itemName.empty())
        return kiv::FileError(message, kiv::translate(L"Folder contains an item without name."));

    // NUL shown as a visible symbol: a text with NUL in it would end early wherever it is shown.
    const std::wstring shownName = kiv::replaceCopy(kiv::utfConvert<std::wstring>(itemName), std::wstring(1, L'\0'), L"\u2400");
    return kiv::FileError(message, kiv::replaceCopy(kiv::translate(L"Invalid item name %x."), L"%x", kiv::quotePath(shownName)));
}

bool acceptListedName(AbstractFileSystem::TraverserCallback& callback, const PathString& itemName, const std::wstring& folderDisplayPath)
{
    // The name does not change between rounds, so a refused one leaves this loop only by ignore or
    // by an exception of the callback. The first report carries retryNumber 0, the next one 1.
    for (size_t retryNumber = 0;; ++retryNumber)
    {
        const std::optional<kiv::FileError> error = checkListedName(itemName, folderDisplayPath);
        if (!error)
            return true;
        const AbstractFileSystem::TraverserCallback::ErrorInfo errorInfo{error->toString(), std::chrono::steady_clock::now(), retryNumber};
        if (callback.reportItemError(errorInfo, itemName) == AbstractFileSystem::TraverserCallback::HandleError::ignore)
            return false;
    }
}
}
