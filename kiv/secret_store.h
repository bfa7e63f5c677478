// Stored secrets (FTP and SFTP passwords, cloud sessions) are never written in the clear: they are
// sealed with AES-256-GCM under one random per-user key, kept in the 0600 file "SecretKey.dat" of a
// 0700 folder that the program names (its configuration folder) through setSecretKeyFolder. The key
// file, not a desktop secret service, is the store, so runs from cron or a timer open what the desktop
// stored. A sealed blob is "MWR1", a fresh 12-byte nonce, the ciphertext and the 16-byte tag.
// Errors: sealing throws kiv::FileError (key file) or kiv::SysError (OpenSSL); opening never throws:
// a blob that is not ours, or does not open (other key, altered bytes), gives none.
//
//   sealSecret("pw") twice             => two different blobs, both open to "pw"
//   openSecret(blob with a byte flipped) => none
//   isSealedSecret("MWR1...")          => true;  isSealedSecret("pw") => false
#pragma once

#include "kiv/path_string.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kiv
{
// The folder of the key file, asked at each first use of a folder. Any thread.
void setSecretKeyFolder(const std::function<PathString()>& getFolder);

std::string sealSecret(std::string_view plain);
bool isSealedSecret(std::string_view bytes);
std::optional<std::string> openSecret(std::string_view blob);
}
