/*
 * Flushes the copy, compares it with its source and turns a kiv::FileError from either step into
 * one verification error.
 */
#include "base/sync/copy_verification.h"

#include "base/compare/binary_content.h"
#include "kiv/i18n.h"

namespace mrq
{
void verifyCopiedFile(const AbstractPath& sourcePath, const AbstractPath& targetPath, const kiv::IoCallback& notifyUnbufferedIO)
{
    try
    {
        AbstractFileSystem::flushFile(targetPath);
        if (!haveSameBinaryContent(sourcePath, targetPath, notifyUnbufferedIO))
            throw kiv::FileError(kiv::formatFileMessage(L"%x and %y have different content.",
                                                        L"\n" + kiv::quotePath(AbstractFileSystem::getDisplayPath(sourcePath)),
                                                        L"\n" + kiv::quotePath(AbstractFileSystem::getDisplayPath(targetPath))));
    }
    catch (const kiv::FileError& e)
    {
        // The mismatch thrown above lands here too, so its text becomes the details; an exception
        // that is not a kiv::FileError passes through unchanged.
        throw kiv::FileError(kiv::translate(L"Data verification error:"), e.toString());
    }
}
}
