// Test helpers of the sync database: byte strings written as hexadecimal text, and short builders of
// last-synchronous-state trees.
#pragma once

#include "base/in_sync_state.h"

#include <string>
#include <string_view>

namespace mrq::test
{
// "4d 69 00" => the three bytes; blanks are ignored.
std::string fromHex(std::string_view hex);
// The bytes as lower-case pairs separated by blanks.
std::string toHex(std::string_view bytes);

// This test program run again as a child with only the given test and one environment variable set;
// the child test skips itself unless the variable is there. kill() ends it with SIGKILL and reaps it
// (a zombie would keep its process id); so does the destructor.
class ChildOfThisTest
{
public:
    ChildOfThisTest(const std::string& testName, const std::string& variable, const std::string& value);
    ~ChildOfThisTest();
    ChildOfThisTest(const ChildOfThisTest&) = delete;
    ChildOfThisTest& operator=(const ChildOfThisTest&) = delete;

    int pid() const { return pid_; }
    void kill();

private:
    int pid_ = -1;
};

// A file record with both sides given.
InSyncFile syncFile(int64_t modTimeLeft, int64_t modTimeRight, uint64_t fileSize, uint64_t printLeft = 0,
                    uint64_t printRight = 0, CompareVariant cmpVar = CompareVariant::timeAndSize);

}
