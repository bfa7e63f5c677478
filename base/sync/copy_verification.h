// Reading a copied file back and comparing it with its source before the copy counts as done. The
// target is first flushed to its storage (local files: fsync). Every failure, a difference or a read
// error, is one kiv::FileError "Data verification error:" with the cause as details.
//
//   equal files                => returns
//   last byte differs          => "Data verification error:" / "... have different content."
#pragma once

#include "afs/abstract.h"

namespace mrq
{
// The comparison is the content comparison's own (haveSameBinaryContent): the notification (may be
// empty) gets the bytes read as that reports them; it may throw to interrupt.
void verifyCopiedFile(const AbstractPath& sourcePath, const AbstractPath& targetPath, const kiv::IoCallback& notifyUnbufferedIO);
}
