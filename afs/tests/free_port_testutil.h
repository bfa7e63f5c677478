// A TCP port on 127.0.0.1 for the tests' servers: bound and closed again, so nobody listens on it
// the moment it is returned (also what a test of a refused connection needs).
#pragma once

namespace mrq::test
{
int pickFreePort();
}
