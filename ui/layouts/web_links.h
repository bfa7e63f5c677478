// The addresses on the project's web site that the dialogs link to: manual pages by topic and the
// forum. The site is a build setting (MW_HOMEPAGE_URL); the topics are fixed. Nothing fails.
//
//   manualPageUrl(L"ftp-setup") => L"https://<site>/manual.php?topic=ftp-setup"
//   forumUrl()                  => L"https://<site>/forum"
#pragma once

#include <string>
#include <string_view>

namespace mrq
{
std::wstring homepageUrl();
std::wstring manualPageUrl(std::wstring_view topic);
std::wstring forumUrl();
}
