// Whether two files hold the same bytes, read block by block in each stream's own block size with
// 2 x b + a - 1 bytes of buffer (a, b: the two block sizes), however large the files are. Every byte
// read goes to the notification halved, so the two streams together report each file's size once.
// The streams' FileErrors pass through; both streams are closed on every path.
//
//   two empty files            => true
//   10 bytes against 11 bytes  => false, also when the first 10 agree
#pragma once

#include "afs/abstract.h"

namespace mrq
{
bool haveSameBinaryContent(const AbstractPath& filePathLeft, const AbstractPath& filePathRight, const kiv::IoCallback& notifyUnbufferedIO);
}
