// The device factory: turns a folder path phrase into an AbstractPath by asking the back ends in a fixed
// order whether the phrase is theirs; the first that accepts it makes the device and the relative path.
// Order: local, FTP, SFTP, cloud, portable device; a phrase that none accepts is made a local path.
// Every call makes a new device object; two calls with one phrase give equal paths.
// Each back end plugs its entry in; until it does, its entry recognises its phrases and fails with
// kiv::FileError "... is not available in this build.", so nothing waits for a back end that is missing.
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
enum class DeviceClass
{
    native, // asked first, and made of every phrase that no entry accepts
    ftp,
    sftp,
    gdrive,
    mtp,
};

struct PathPhraseHandler
{
    std::function<bool(const PathString& phrase)> acceptsPhrase;
    std::function<AbstractPath(const PathString& phrase)> createPath; // errors of a malformed phrase pass on
};

// Puts a back end's entry in place of the current one, which is returned. Any thread.
PathPhraseHandler setPathPhraseHandler(DeviceClass deviceClass, const PathPhraseHandler& handler);

// Fails only where the accepting entry fails (a malformed remote phrase, a back end not in this build).
AbstractPath createAbstractPath(const PathString& pathPhrase);
}
