// The device factory and the registry of back ends. The factory turns a folder path phrase into an
// AbstractPath by asking the back ends in DeviceKind order whether the phrase is theirs; the first that
// accepts it makes the device and the relative path, and a phrase that none accepts is made a local
// path. Every call makes a new device object; two calls with one phrase give equal paths.
// A back end joins with one registration, made by each program for the back ends it links: its phrase
// handler, and the start-up and teardown of its session pools. The factory itself knows no back end,
// only the schemes of the remote ones: until a back end is registered, its entry recognises its phrases
// and fails with kiv::FileError "... is not available in this build.", so nothing waits for a back end
// that is missing. A program must register the local device (its phrases are every other phrase).
//
//   ""  or blanks          => the local entry (the null device)
//   "ftp://me@host/dir"    => FTP       " SFTP://host"  => SFTP       "gdrive:me@example.com" => cloud
//   "mtp:Phone/DCIM"       => portable device
//   "/data/ftp:backup"     => local (the scheme must start the phrase)
#pragma once

#include "afs/abstract.h"

#include <functional>

namespace mrq
{
struct PathPhraseHandler
{
    std::function<bool(const PathString& phrase)> acceptsPhrase;
    std::function<AbstractPath(const PathString& phrase)> createPath; // errors of a malformed phrase pass on
};

struct BackEndFolders
{
    PathString resourceFolder; // the certificate bundle "cacert.pem" is in it
    PathString configFolder;   // the cloud sessions are kept in its "GoogleDrive" folder, SSH host keys in
                               // "known_hosts", the key file that seals stored passwords too
};

// The local device's entry only: a path from a plain local path (no macros, labels or relative steps
// resolved), and the local path of an item on a local device (empty for an item of any other device).
struct LocalPathHandler
{
    std::function<AbstractPath(const PathString& nativePath)> createPath;
    std::function<PathString(const AbstractPath& ap)> nativePathOf;
};

struct BackEnd
{
    DeviceKind kind = DeviceKind::native;
    PathPhraseHandler phrases; // a back end without one makes no device from phrases
    // Creates the back end's session pools anew (the previous ones are released); may be empty.
    std::function<void(const BackEndFolders& folders)> startUp;
    // Program end, after all work has ended: saves what must be kept and empties the pools; may be empty.
    std::function<void()> teardown;
    LocalPathHandler localPaths; // the local device's entry only
};

// Puts a back end in the place of its kind; the previous entry is returned. Any thread.
BackEnd registerBackEnd(const BackEnd& backEnd);

// Fails only where the accepting entry fails (a malformed remote phrase, a back end not in this build).
AbstractPath createAbstractPath(const PathString& pathPhrase);

// Through the local device's entry (registered before: a program without it is faulty,
// std::logic_error). getLocalPath gives an empty path where no local device is registered.
AbstractPath createLocalPath(const PathString& nativePath);
PathString getLocalPath(const AbstractPath& ap);

// Every back end's start-up, in kind order. A failing start-up's exception passes on (the program's
// start-up logs it and goes on); the back ends after it are then not started.
void initFileSystemBackEnds(const BackEndFolders& folders);

// Every back end's teardown, in reverse kind order: the cloud (its sessions saved), SFTP, FTP.
void teardownFileSystemBackEnds();

// The phrase test of the remote back ends: the scheme at the start of the trimmed phrase, any letter case.
//   acceptsScheme("ftp:")("  FTP://host") => true     acceptsScheme("ftp:")("/data/ftp:x") => false
std::function<bool(const PathString&)> acceptsScheme(const char* scheme);
// The phrases of a remote back end that is not registered or not started: its scheme is recognised,
// and a path fails with "Cannot access %x." and "... is not available in this build.".
PathPhraseHandler unavailablePhrases(DeviceKind kind);
}
