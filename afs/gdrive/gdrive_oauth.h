// Signing in to the cloud drive: an OAuth 2.0 authorisation-code sign-in in the browser with a loopback
// redirect listener, PKCE (S256) and a random state; token exchange, refresh and revocation; the signed-in
// account's name and e-mail. The client registration is read from a file of the resources folder and
// is never logged. Failures are SysError; no error text ever holds a token.
//
//   registration file missing           => "Google Drive sign-in is not configured: cannot read "<file>". ..."
//   redirect without code/error or with a wrong state => a 400 reply, the sign-in keeps waiting
//   redirect with error=<&x             => page shows "&lt;&amp;x", SysError "Error code "<&x""
#pragma once

#include "afs/gdrive/gdrive_https.h"
#include "kiv/path_string.h"

#include <cstdint>
#include <functional>
#include <string>

namespace mrq
{
struct GdriveAuthCode
{
    std::string code;
    std::string redirectUrl;
    std::string codeVerifier;
};

struct GdriveAccessToken
{
    std::string value;
    int64_t validUntil = 0; // seconds since 1970-01-01 UTC
};

struct GdriveUser
{
    std::wstring displayName;
    std::string email;
};

struct GdriveAccessInfo
{
    GdriveAccessToken accessToken;
    std::string refreshToken;
    GdriveUser userInfo;
};

struct GdriveClientRegistration
{
    std::string clientId;
    std::string clientSecret;
};

// The JSON file {"client_id": ..., "client_secret": ...}; set at the back ends' start-up.
void setGdriveClientRegistrationFile(const kiv::PathString& filePath);
GdriveClientRegistration getGdriveClientRegistration(); // throw SysError

// Opens the sign-in page; the default hands the URL to the desktop's default application.
using GdriveUrlOpener = std::function<void(const std::string& url)>;
void setGdriveUrlOpener(GdriveUrlOpener opener); // empty: the default again

// Blocks until the browser's redirect brings a code or an error; updateGui runs about every 100 ms
// and may throw to cancel (the exception passes unchanged, the listener closes).
GdriveAccessInfo gdriveAuthorizeAccess(const std::string& loginHint, const std::function<void()>& updateGui, int timeoutSec);
GdriveAccessInfo gdriveExchangeAuthCode(const GdriveAuthCode& authCode, int timeoutSec);
GdriveAccessToken gdriveRefreshAccess(const std::string& refreshToken, int timeoutSec);
void gdriveRevokeAccess(const GdriveAccess& access);
GdriveUser getGdriveUser(const GdriveAccess& access);

// The body with the values of its token members ("access_token", "refresh_token", "id_token") hidden.
std::string maskTokenMembers(std::string body);

// The S256 code challenge of a verifier: unpadded base64url of its SHA-256.
std::string makeCodeChallenge(const std::string& codeVerifier);
}
