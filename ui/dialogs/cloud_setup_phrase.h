// The online storage set-up's fields and the folder path phrases of the back ends: a phrase read into
// the fields, the fields built back into the device's own path. Nothing throws: a phrase of no online
// storage gives the defaults (the cloud drive page without an account).
//
//   fieldsFromPhrase("sftp://me@host:2022/a/b") => SFTP, server "host", port "2022", user "me", folder "/a/b"
//   a phrase's port 0 => an empty port field      an empty port field => port 0 in the login
#pragma once

#include "afs/abstract.h"
#include "ui/view/cloud_setup_fields.h"

namespace mrq
{
// The first of cloud drive, SFTP and FTP that accepts the phrase decides.
CloudSetupFields fieldsFromPhrase(const PathString& phrase);
// With "Prompt during login" the login holds no password.
AbstractPath folderPathFromFields(const CloudSetupFields& fields);
// "/" + the relative path: what the folder field shows.
std::wstring folderFieldText(const AfsPath& path);
}
