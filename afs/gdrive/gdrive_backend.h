// The cloud back end's face to the rest of the program: its registration with the device factory
// ("gdrive:" phrases), the account functions of the cloud set-up (sign in, remove, list accounts and an
// account's locations), the login and web address behind a path, and its process-wide state: the
// libcurl counter, the HTTPS pool and the session store (defined here, in this order, so that program
// end releases the store, then the pool, then the libraries). The account functions throw
// kiv::FileError naming "Google Drive" or the account's display path; teardown never throws.
//
//   any account function before start-up or after teardown
//       => details "Function call not allowed during init/shutdown. [gdriveListAccounts]" (its own name)
//   getGdriveLogin of a local path => {"", "", 10}        getGdriveFolderUrl of a local path => ""
#pragma once

#include "afs/device_factory.h"
#include "afs/gdrive/gdrive_paths.h"
#include "afs/library_init.h"
#include "kiv/globals.h"

#include <functional>
#include <string>
#include <vector>

namespace mrq
{
extern constinit kiv::Global<UniSessionCounter> globalGdriveLibCounter;

// "gdrive:" at the start of the expanded, trimmed phrase, any letter case.
bool acceptsItemPathPhraseGdrive(const PathString& phrase);
// Every text gives a device and a path; one without an e-mail a null device.
AbstractPath createItemPathGdrive(const PathString& phrase);
PathPhraseHandler gdrivePhraseHandler();

GdriveLogin getGdriveLogin(const AbstractPath& ap);
std::wstring getGdriveFolderUrl(const AbstractPath& ap); // FileError

// The browser sign-in; returns the e-mail of the account that signed in. updateGui may throw to cancel.
std::string gdriveAddUser(const std::function<void()>& updateGui, int timeoutSec);
void gdriveRemoveUser(const std::string& email, int timeoutSec);
std::vector<std::string> gdriveListAccounts();
// The shared drives' names, then the starred folders' names, as the drive lists them.
std::vector<PathString> gdriveListLocations(const std::string& email, int timeoutSec);

// Program end: saves the sessions (a failure goes to the extra log), empties the store, then the pool.
void gdriveTeardown();

// Start-up reads the client registration from "gdrive-client.json" of the resource folder, checks peers
// against its "cacert.pem" when there is one (else the system's store) and keeps the sessions in the
// "GoogleDrive" folder of the configuration folder.
BackEnd gdriveBackEnd();
}
