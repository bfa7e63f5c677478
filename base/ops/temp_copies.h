// Local copies of files on other devices (portable devices, servers, the cloud), so that external
// applications, which only open local files, can open them. A TempFileBuffer owns one folder
// "MWR-" + eight hexadecimal digits in the user's temporary folder, created exclusively and private to
// the user (mode 0700), and remembers which item version was copied where, so an unchanged item is
// copied once; the folder goes with the buffer. Copies run under runWithErrorRetry: a FileError is
// offered as retry or ignore (an ignored file gets no copy); the callback's CancelProcess ends the run.
//
//   /docs/report.pdf on a device => <folder>/report~1a2b.pdf (read-only; the digits from path and attributes)
//   README                       => README~1a2b          .profile => ~1a2b.profile
#pragma once

#include "afs/abstract.h"
#include "base/file_descriptor.h"
#include "base/file_hierarchy.h"
#include "base/process_callback.h"

#include <map>
#include <set>

namespace mrq
{
class TempFileBuffer
{
public:
    TempFileBuffer() = default;
    ~TempFileBuffer(); // deletes the folder with every copy; what cannot be deleted stays, unreported
    TempFileBuffer(const TempFileBuffer&) = delete;
    TempFileBuffer& operator=(const TempFileBuffer&) = delete;

    // Once; a failure leaves no folder, and the next call tries a new name.
    void createTempFolder(); // throw FileError

    // Copies every file of the set (the caller passes those that have no copy yet) and records them.
    void createTempFiles(const std::set<FileDescriptor>& workLoad, ProcessCallback& callback);

    // The recorded copy, empty when there is none.
    PathString getTempPath(const FileDescriptor& descr) const;
    // Empty before createTempFolder.
    PathString getFolderPath() const { return tempFolderPath_; }

private:
    std::map<FileDescriptor, PathString> tempFilePaths_;
    PathString tempFolderPath_;
};

// The name of a version's copy in the buffer's folder: stem + "~" + four hexadecimal digits of a
// checksum over the attributes and the path phrase + extension; a long stem is shortened so that the
// name fits the item-name limit (kiv::makeTaggedItemName).
PathString getTempFileName(const FileDescriptor& descr);
}
