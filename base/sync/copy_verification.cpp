#include "base/sync/copy_verification.h"

#include "kiv/i18n.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace mrq
{
namespace
{
// Fills the buffer unless the stream ends first; returns the bytes read.
size_t readFull(AbstractFileSystem::InputStream& stream, std::vector<char>& buffer, const kiv::IoCallback& notify)
{
    size_t pos = 0;
    while (pos < buffer.size())
    {
        const size_t bytesRead = stream.tryRead(buffer.data() + pos, buffer.size() - pos, notify);
        if (bytesRead == 0)
            break;
        pos += bytesRead;
    }
    return pos;
}
}

bool haveSameFileContent(const AbstractPath& pathA, const AbstractPath& pathB, const kiv::IoCallback& notifyUnbufferedIO)
{
    const std::unique_ptr<AbstractFileSystem::InputStream> streamA = AbstractFileSystem::openInputStream(pathA);
    const std::unique_ptr<AbstractFileSystem::InputStream> streamB = AbstractFileSystem::openInputStream(pathB);

    const size_t blockSize = std::max<size_t>({streamA->getBlockSize(), streamB->getBlockSize(), 128 * 1024});
    std::vector<char> bufferA(blockSize);
    std::vector<char> bufferB(blockSize);
    for (;;)
    {
        const size_t bytesA = readFull(*streamA, bufferA, notifyUnbufferedIO);
        const size_t bytesB = readFull(*streamB, bufferB, notifyUnbufferedIO);
        if (bytesA != bytesB || std::memcmp(bufferA.data(), bufferB.data(), bytesA) != 0)
            return false;
        if (bytesA < blockSize)
            return true;
    }
}

void verifyCopiedFile(const AbstractPath& sourcePath, const AbstractPath& targetPath, const kiv::IoCallback& notifyUnbufferedIO)
{
    try
    {
        AbstractFileSystem::flushFile(targetPath);
        if (!haveSameFileContent(sourcePath, targetPath, notifyUnbufferedIO))
            throw kiv::FileError(kiv::formatFileMessage(L"%x and %y have different content.",
                                                        L"\n" + kiv::quotePath(AbstractFileSystem::getDisplayPath(sourcePath)),
                                                        L"\n" + kiv::quotePath(AbstractFileSystem::getDisplayPath(targetPath))));
    }
    catch (const kiv::FileError& e)
    {
        throw kiv::FileError(kiv::translate(L"Data verification error:"), e.toString());
    }
}
}
