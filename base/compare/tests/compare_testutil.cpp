#include "base/compare/tests/compare_testutil.h"

#include "kiv/thread.h"

#include <unistd.h>

namespace mrq::test
{
std::string currentThreadName() { return kiv::toStdString(kiv::getThreadName(gettid())); }
}
