// The main of the test programs: the local device registered, as every program registers it at its
// start, then GoogleTest.
#include "afs/native/native.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    mrq::registerBackEnd(mrq::nativeBackEnd());
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
