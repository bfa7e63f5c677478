/*
 * Loads the archive's PNG pictures into one process-wide buffer and answers requests from a cache
 * of finished pictures. A request first settles the theme's drawing and the height it needs, then
 * looks in the cache, and only on a miss scales and, where needed, lifts the picture. At display
 * scales above 1 the constructor decodes everything and starts worker threads; the first request
 * that needs an enlarged copy waits for all of them and takes over their results. Otherwise a
 * picture stays as PNG bytes until it is asked for. The workers share only the locked result list;
 * nothing else is guarded against use from several threads.
 */
#include "wx+/image_resources.h"

#include "Ruvex/ruvex.h"
#include "kiv/dpi_scale.h"
#include "kiv/image_holder.h"
#include "kiv/protected.h"
#include "kiv/thread.h"
#include "localization/resource_archive.h"
#include "wx+/color_theme.h"
#include "wx+/extract_image.h"
#include "wx+/grid_render.h"
#include "wx+/image_tools.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace kiv
{
namespace
{
using ScalerResults = Protected<std::vector<std::pair<std::string, ImageHolder>>>;

// The task reads the source pixels through raw pointers: the job keeps the source images alive.
std::function<void()> makeScalerTask(const std::string& name, const wxImage& img, int factor, ScalerResults& results)
{
    const bool ok = img.IsOk(); // an entry that did not decode yields an empty result
    // The task takes plain pointers because a copied wxImage would change a reference count not
    // made for several threads. Results arrive in the order the workers finish, so each carries
    // its name.
    return [name, width = ok ? img.GetWidth() : 0, height = ok ? img.GetHeight() : 0, rgb = ok ? img.GetData() : nullptr,
            alpha = ok ? img.GetAlpha() : nullptr, factor, &results] {
        ImageHolder scaled = scaleImageByFactor(width, height, rgb, alpha, factor);
        results.access([&](auto& list) { list.emplace_back(name, std::move(scaled)); });
    };
}

// Halves go away from zero: 7.5 gives 8 and -7.5 gives -8.
int roundToInt(double v) { return static_cast<int>(std::round(v)); }

// Tasks hold a reference to results, so a job must stay where it was constructed until its threads
// have ended; ImageBuffer builds it in place inside the optional and never moves it.
struct ScalerJob
{
    ScalerJob(int f, size_t threads) : factor(f), threadGroup(threads, "Ruvex Scaler") {}

    const int factor;
    std::vector<wxImage> sourceImages;
    ScalerResults results;
    ThreadGroup<std::function<void()>> threadGroup; // last: stopped and joined before the rest goes
};

// A broken picture is an empty one, not a message box.
wxImage decodePng(const std::string& bytes)
{
    wxImage img;
    {
        const wxLogNull noDecoderMessages;
        // The stream reads the bytes in place without copying them, so they must outlive it.
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        img.LoadFile(stream, wxBITMAP_TYPE_PNG);
    }
    ensureAlphaChannel(img);
    return img;
}

class ImageBuffer
{
public:
    explicit ImageBuffer(const PathString& archivePath)
    {
        std::vector<ResourceFile> files = readResourceArchive(archivePath, ".png", FolderEntries::ignore);

        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);

        // Rounded up so that the enlarged copy is at least as big as the display scale asks for,
        // up to 6: scale 1.25 gives factor 2, 2.25 gives 3, and 1 or less gives 1, which means no
        // scaler.
        const int factor = std::clamp(static_cast<int>(std::ceil(getDpiScaleFactor())), 1, 6);
        if (factor > 1)
            job_.emplace(factor, std::max<size_t>(std::thread::hardware_concurrency(), 1));

        for (ResourceFile& file : files)
        {
            const std::string_view fileName(file.name.c_str(), file.name.size());
            if (!fileName.ends_with(".png"))
                continue;
            std::string name(fileName.substr(0, fileName.rfind('.')));
            if (imagesRaw_.contains(name) || encoded_.contains(name))
                continue; // the first entry of a name counts
            if (job_)
            {
                // The scaler enlarges every picture at once: all are decoded now.
                const wxImage img = decodePng(file.content);
                imagesRaw_.emplace(name, img);
                // Copies of a wxImage share their pixel data, so the pointers in the tasks stay
                // valid even when this vector grows and moves its elements.
                job_->sourceImages.push_back(img);
                job_->threadGroup.run(makeScalerTask(name, img, job_->factor, job_->results));
            }
            else // decoded when first asked for: a window shows few of the archive's pictures
                encoded_.emplace(std::move(name), std::move(file.content));
        }
    }

    ~ImageBuffer()
    {
        imagesOut_.clear();
        job_.reset();
    }

    const wxImage& getImage(const std::string& requested, int maxWidth, int maxHeight)
    {
        const std::string name = chooseForTheme(requested);
        const double scale = getDpiScaleFactor();
        const wxImage& raw = getRawImage(name);
        const int rawWidth = raw.IsOk() ? raw.GetWidth() : 0;
        const int rawHeight = raw.IsOk() ? raw.GetHeight() : 0;

        // Only the height is tracked; the width follows from it by the picture's proportions. With
        // both limits given, the tighter one decides: 32x16 within 20x8 at scale 1 gives 10 from
        // the width, then 8 from the height, so 16x8. An empty picture never reaches the division,
        // as no limit is below its width of 0.
        int h = roundToInt(scale * rawHeight);
        if (maxWidth >= 0 && maxWidth < roundToInt(scale * rawWidth))
            h = intDivRound(maxWidth * rawHeight, rawWidth);
        if (maxHeight >= 0 && maxHeight < h)
            h = maxHeight;

        // An equal name means that the archive has no dark drawing of this picture; one made for
        // the dark theme must not be lifted as well.
        const bool dark = isDarkThemeInstalled() && isDrawnForLightBackground(requested) && name == requested;
        const auto key = std::make_tuple(h, name, dark);
        if (auto it = imagesOut_.find(key); it != imagesOut_.end())
            return it->second;

        wxImage img;
        if (rawHeight < h)
        {
            // A slight enlargement is done directly from the original. At scale 1.1 a height of 20
            // becomes 22, and 20 is at least 19.8, so it is resized; a height of 16 becomes 18,
            // and 16 is below 16.2, so the scaler's copy is shrunk.
            if (rawHeight >= 0.9 * h)
                img = resizeImage(raw, intDivRound(h * rawWidth, rawHeight), h);
            else
                img = fitImage(getScaledImage(name), -1, h);
        }
        else
        {
            int width = rawWidth, height = rawHeight;
            if (h >= 0 && h < rawHeight)
            {
                width = intDivRound(h * rawWidth, rawHeight);
                height = h;
            }
            img = width == rawWidth && height == rawHeight ? raw : resizeImage(raw, width, height);
        }
        if (dark)
            img = liftForDarkBackground(img, lightLabelColour(), 4.5);
        // Callers keep the returned reference, which holds because a std::map never moves its
        // elements when others are added. Another container must give the same guarantee.
        return imagesOut_.emplace(key, img).first->second;
    }

private:
    // The dark theme's own drawing of a picture where the archive has one.
    std::string chooseForTheme(const std::string& name) const
    {
        if (!isDarkThemeInstalled())
            return name;
        std::string darkName = name + std::string(darkVariantSuffix);
        return imagesRaw_.contains(darkName) || encoded_.contains(darkName) ? darkName : name;
    }

    // Decoding moves a name from encoded_ to imagesRaw_, so each name is in exactly one of the two
    // and existence checks must look in both. A broken picture is kept as an empty one and not
    // decoded again.
    const wxImage& getRawImage(const std::string& name)
    {
        if (auto it = imagesRaw_.find(name); it != imagesRaw_.end())
            return it->second;
        static const wxImage empty;
        auto itEncoded = encoded_.find(name);
        if (itEncoded == encoded_.end())
            return empty;
        const wxImage& img = imagesRaw_.emplace(name, decodePng(itEncoded->second)).first->second;
        encoded_.erase(itEncoded);
        return img;
    }

    // Without the scaler (scale 1) no picture is ever enlarged: the archive's own is the scaled one.
    const wxImage& getScaledImage(const std::string& name)
    {
        if (job_)
        {
            // This blocks until every picture is enlarged, not just the one asked for. It happens
            // once: the job is dropped afterwards, and later calls find the results in
            // imagesScaled_.
            job_->threadGroup.wait();
            std::unordered_map<std::string, wxImage> scaled;
            job_->results.access([&](auto& list) {
                for (auto& [imgName, holder] : list)
                    if (!scaled.contains(imgName))
                        scaled.emplace(imgName, extractWxImage(std::move(holder)));
            });
            imagesScaled_ = std::move(scaled);
            scaled_ = true;
            job_.reset();
        }
        if (!scaled_)
            return getRawImage(name);
        static const wxImage empty;
        auto it = imagesScaled_.find(name);
        return it != imagesScaled_.end() ? it->second : empty;
    }

    std::unordered_map<std::string, std::string> encoded_; // PNG files not decoded yet
    std::unordered_map<std::string, wxImage> imagesRaw_;
    std::unordered_map<std::string, wxImage> imagesScaled_;
    bool scaled_ = false; // the scaler's results are in imagesScaled_
    std::optional<ScalerJob> job_;
    std::map<std::tuple<int, std::string, bool>, wxImage> imagesOut_; // height, name chosen for the theme, lifted for the dark theme
};

// Released by the application's exit, or at the latest at process end.
std::unique_ptr<ImageBuffer>& globalBuffer()
{
    static std::unique_ptr<ImageBuffer> buffer;
    return buffer;
}
}

void loadImageResources(const PathString& archivePath)
{
    // The old pictures go first, so references handed out earlier end here, and a load that throws
    // leaves no buffer: lookups then give the empty image.
    releaseImageResources();
    globalBuffer() = std::make_unique<ImageBuffer>(archivePath);
}

void releaseImageResources()
{
    globalBuffer().reset();
}

const wxImage& loadImage(std::string_view name, int maxWidth, int maxHeight)
{
    static const wxImage empty;
    if (!globalBuffer())
        return empty;
    return globalBuffer()->getImage(std::string(name), maxWidth, maxHeight);
}

const wxImage& loadImage(std::string_view name, int maxSize)
{
    return loadImage(name, maxSize, maxSize);
}

const wxImage& loadImage(std::string_view name)
{
    return loadImage(name, -1, -1);
}

bool isDrawnForLightBackground(std::string_view name)
{
    static constexpr std::string_view names[] = {"button_arrow_right", "compare", "find_sicon", "node_expanded",
                                                 "node_reduced", "sort_ascending", "sort_descending"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

int scaleByDpi(int value)
{
    return roundToInt(getDpiScaleFactor() * value);
}
}
