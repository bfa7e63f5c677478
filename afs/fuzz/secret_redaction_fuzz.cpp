// The redaction of secrets on arbitrary bytes: a message, a command's text or output. Checked:
// - redacting a redacted text changes nothing;
// - the bytes after "ftp://" read as an FTP phrase's credentials (up to the first '@', the password
//   after the first ':') lose a non-empty password whatever it holds: the result starts with
//   "ftp://" + user + ":***@". The user holds no path separator, and the credentials hold neither a
//   line break nor another address nor a stored password, which end or precede an address's text.
#include "afs/secret_redaction.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string once = mrq::redactSecrets(text);
    if (mrq::redactSecrets(once) != once)
        std::abort();

    const std::string phrase = "ftp://" + std::string(text);
    const std::string_view credentials = text.substr(0, text.find('@'));
    const size_t colon = credentials.find(':');
    if (credentials.size() == text.size() || colon == std::string_view::npos || colon + 1 == credentials.size())
        return 0; // no '@', no password, or an empty one
    const std::string_view user = credentials.substr(0, colon);
    if (user.find_first_of("/\\") != std::string_view::npos || (!text.empty() && (text[0] == '/' || text[0] == '\\')) ||
        credentials.find_first_of("\r\n") != std::string_view::npos || credentials.find("://") != std::string_view::npos ||
        text.find("pass64=") != std::string_view::npos)
        return 0;
    if (!mrq::redactSecrets(phrase).starts_with("ftp://" + std::string(user) + ":***@"))
        std::abort();
    return 0;
}
