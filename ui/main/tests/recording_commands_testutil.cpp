/*
 * Puts small shell scripts first on PATH and reads back how they were called. The constructor
 * empties the record, writes the scripts and changes PATH; each started script then appends its
 * call to the record file, which calls() parses and waitForCalls() polls. The folder's name is
 * fixed, so objects under the same TMPDIR share one record.
 */
#include "ui/main/tests/recording_commands_testutil.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace mrq::test
{
namespace fs = std::filesystem;

namespace
{
// Each call: its name and arguments, each ended by NUL, then the marker line; appended in one write.
// A failing one also prints its arguments, the output a failure report shows.
void writeRecorder(const fs::path& script, const fs::path& record, bool fail)
{
    std::ofstream(script) << "#!/bin/sh\n"
                             "tmp=$(mktemp)\n"
                             "printf '%s\\0' \"${0##*/}\" \"$@\" > \"$tmp\"\n"
                             "printf 'END-OF-CALL\\0' >> \"$tmp\"\n"
                             "cat \"$tmp\" >> '" << record.string() << "'\n"
                             "rm -f \"$tmp\"\n"
                          << (fail ? "printf '%s ' \"$@\"\nexit 1\n" : "");
    // Without the execute permission the search through PATH would not start the script.
    fs::permissions(script, fs::perms::owner_all);
}
}

RecordingCommands::RecordingCommands() :
    folder_(fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "recording-bin"),
    record_(folder_ / "calls.record")
{
    fs::create_directories(folder_);
    fs::remove(record_);
    writeRecorder(folder_ / "xdg-open", record_, false);
    writeRecorder(folder_ / "record-args", record_, false);
    writeRecorder(folder_ / "fail-with", record_, true);
    const char* path = std::getenv("PATH");
    env_.set("PATH", folder_.string() + ":" + (path ? path : "/usr/bin:/bin"));
}

std::vector<RecordingCommands::Call> RecordingCommands::calls() const
{
    // A missing record reads as no calls. The bytes "xdg-open", "/a", "END-OF-CALL", each ended by
    // NUL, give one call of two fields; fields without a marker after them are not returned.
    std::ifstream in(record_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Call> calls;
    Call call;
    size_t pos = 0;
    for (size_t end; (end = bytes.find('\0', pos)) != std::string::npos; pos = end + 1)
    {
        std::string field = bytes.substr(pos, end - pos);
        if (field == "END-OF-CALL")
            calls.push_back(std::exchange(call, {}));
        else
            call.push_back(std::move(field));
    }
    return calls;
}

std::vector<RecordingCommands::Call> RecordingCommands::waitForCalls(size_t count) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<Call> recorded = calls();
    while (recorded.size() < count && std::chrono::steady_clock::now() < deadline)
    {
        // Yielding lets the window handle the events that may start the program being waited for.
        if (wxTheApp)
            wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        recorded = calls();
    }
    EXPECT_GE(recorded.size(), count) << "calls recorded in " << record_;
    return recorded;
}
}
