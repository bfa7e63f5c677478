// The end of an output stream whose bytes are all written: the modification time is set last, and
// its failure is no failure of the copy: the file stays, and the result carries the error.
//
//   setModTime throws FileError e   => result.errorModTime = e (file print 0)
//   any other exception             => passes through
#pragma once

#include "afs/abstract.h"

#include <functional>

namespace mrq
{
AbstractFileSystem::FinalizeResult finalizeWithModTime(const std::function<void()>& setModTime);
}
