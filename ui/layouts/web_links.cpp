#include "ui/layouts/web_links.h"

namespace mrq
{
std::wstring homepageUrl()
{
    return L"" MW_HOMEPAGE_URL;
}

std::wstring manualPageUrl(std::wstring_view topic)
{
    return homepageUrl() + L"/manual.php?topic=" + std::wstring(topic);
}

std::wstring forumUrl()
{
    return homepageUrl() + L"/forum";
}
}
