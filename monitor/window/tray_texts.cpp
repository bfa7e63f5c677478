#include "monitor/window/tray_texts.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"

#include <algorithm>

namespace nwt
{
std::wstring trayStatusText(TrayMode mode, const kiv::PathString& folderWaitedFor)
{
    switch (mode)
    {
        case TrayMode::active:
            return kiv::translate(L"Directory monitoring active");
        case TrayMode::waiting:
            return kiv::translate(L"Waiting until directory is available:") + L" " + kiv::quotePath(folderWaitedFor);
        case TrayMode::error:
            break;
    }
    return kiv::translate(L"Error");
}

std::wstring trayToolTip(const std::wstring& jobName, const std::wstring& statusText)
{
    std::wstring toolTip = L"Nightwatcher";
    if (!jobName.empty())
        toolTip += L" \u2013 " + jobName;
    return toolTip + L"\n" + statusText;
}

std::vector<TrayMenuEntry> trayMenu(TrayMode mode)
{
    TrayMenuEntry first = mode == TrayMode::error ? TrayMenuEntry{kiv::translate(L"&Show error message"), TrayRequest::showError}
                                                  : TrayMenuEntry{kiv::translate(L"&Configure"), TrayRequest::configure};
    return {first, {L"", TrayRequest::none}, {kiv::translate(L"&Quit"), TrayRequest::quit}};
}

TrayRequest leftClickRequest(TrayMode mode)
{
    return trayMenu(mode).front().request;
}

int meanBrightness(const wxImage& image)
{
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return 0;
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    const unsigned char* rgb = image.GetData();
    if (image.HasAlpha())
    {
        const unsigned char* alpha = image.GetAlpha();
        uint64_t weighted = 0, alphaSum = 0;
        for (size_t i = 0; i < pixels; ++i)
        {
            weighted += (uint64_t{rgb[3 * i]} + rgb[3 * i + 1] + rgb[3 * i + 2]) * alpha[i];
            alphaSum += alpha[i];
        }
        return alphaSum == 0 ? 0 : static_cast<int>(weighted / (3 * alphaSum));
    }
    uint64_t sum = 0;
    for (size_t i = 0; i < 3 * pixels; ++i)
        sum += rgb[i];
    return static_cast<int>(sum / (3 * pixels));
}

wxImage dimmedImage(const wxImage& image)
{
    if (!image.IsOk())
        return image;
    wxImage grey = image.ConvertToGreyscale(1.0 / 3, 1.0 / 3, 1.0 / 3);
    const int shift = 160 - meanBrightness(grey);
    unsigned char* rgb = grey.GetData();
    const size_t bytes = 3 * static_cast<size_t>(grey.GetWidth()) * static_cast<size_t>(grey.GetHeight());
    for (size_t i = 0; i < bytes; ++i)
        rgb[i] = static_cast<unsigned char>(std::clamp(rgb[i] + shift, 0, 255));
    return grey;
}
}
