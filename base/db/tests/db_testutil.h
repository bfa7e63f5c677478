// Test helpers of the sync database: byte strings written as hexadecimal text, and short builders of
// last-synchronous-state trees.
#pragma once

#include "base/in_sync_state.h"

#include <string>
#include <string_view>
#include <vector>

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

// The reads of files of one name in the given folders, as the kernel reports them: each time such a
// file opened only for reading is closed. A stat is no read.
class ReadCounter
{
public:
    ReadCounter(const std::vector<std::string>& folders, const std::string& fileName);
    ~ReadCounter();
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;

    int reads(); // since the counter was made

private:
    int fd_ = -1;
    std::string fileName_;
    int reads_ = 0;
};

// Returns once the coarse clock that stamps file changes has passed the file's change time: a file
// changed within the clock's current tick is read again at the save, so a test of the kept read
// waits for the tick to end.
void waitForChangeTimeToPass(const std::string& filePath);

// What another run's save of a pair does to its two database files: their common session under a new
// id (its streams as they were, the other sessions kept), each file replaced by a new one.
void renewCommonSession(const std::string& dbFileL, const std::string& dbFileR);

// A file record with both sides given.
InSyncFile syncFile(int64_t modTimeLeft, int64_t modTimeRight, uint64_t fileSize, uint64_t printLeft = 0,
                    uint64_t printRight = 0, CompareVariant cmpVar = CompareVariant::timeAndSize);

}
