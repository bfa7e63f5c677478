// Where the cloud drive back end sends its requests: the drive's API host, its OAuth host, the host of
// its sign-in page and the web base for links, all reached over https only. The production hosts are
// the defaults; tests point the back end at their local fake service. Nothing here fails.
#pragma once

#include <string>

namespace mrq
{
struct GdriveEndpoints
{
    std::string apiHost = "www.googleapis.com";      // REST calls, downloads, uploads
    std::string oauthHost = "oauth2.googleapis.com"; // token exchange, refresh, revocation
    std::string authHost = "accounts.google.com";    // the sign-in page the browser shows
    std::string webBase = "https://drive.google.com";
};

// A copy of the record in use; setGdriveEndpoints replaces it for every later request.
GdriveEndpoints getGdriveEndpoints();
void setGdriveEndpoints(const GdriveEndpoints& endpoints);
}
