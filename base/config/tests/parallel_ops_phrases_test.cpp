/*
 * Checks that a count set through one folder phrase is found through another phrase, or through
 * the device itself, when they name the same device. A temporary back end turns "mem:" phrases
 * into in-memory paths, and the one registered before is put back at the end for the tests that
 * follow.
 */
#include "base/config/parallel_ops_phrases.h"

#include "afs/device_factory.h"
#include "afs/tests/mem_fs_testutil.h"

#include <gtest/gtest.h>

namespace mrq::test
{
TEST(ParallelOpsPhrases, PhrasesNamingOneDeviceShareAnEntry)
{
    // "mem:<volume>/<path>" phrases name the in-memory device while the test runs
    const BackEnd previous = registerBackEnd({DeviceKind::memory,
                                              {[](const PathString& phrase) { return phrase.starts_with("mem:"); },
                                               [](const PathString& phrase) {
                                                   const PathString rest = phrase.substr(4);
                                                   const size_t slash = rest.find('/');
                                                   // Without a slash, npos + 1 would wrap to 0 and make
                                                   // the volume name the path too; "mem:server" gets an
                                                   // empty path instead.
                                                   return MemFs::makePath(std::string(rest.substr(0, slash).c_str()),
                                                                          slash == PathString::npos ? PathString() : rest.substr(slash + 1));
                                               }},
                                              {},
                                              {}});
    DeviceParallelOps ops;
    setDeviceParallelOpsForPhrase(ops, PathString("mem:server/dir"), 6);
    EXPECT_EQ(getDeviceParallelOpsForPhrase(ops, PathString("mem:server/other")), 6u);
    EXPECT_EQ(getDeviceParallelOps(ops, MemFs::makeRoot("server").afsDevice), 6u);
    // A device without an entry counts as 1, and asking adds no entry: the size stays 1.
    EXPECT_EQ(getDeviceParallelOpsForPhrase(ops, PathString("mem:elsewhere")), 1u);
    EXPECT_EQ(ops.size(), 1u);
    // Setting 0 removes the entry.
    setDeviceParallelOpsForPhrase(ops, PathString("mem:server"), 0);
    EXPECT_TRUE(ops.empty());
    registerBackEnd(previous);
}
}
