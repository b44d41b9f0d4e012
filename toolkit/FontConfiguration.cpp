#include "FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace {

// Faces with Tahoma's metrics, which the window's layout is designed for.
// Wine ships them outside fontconfig's folders, so they are added for this
// program alone; where they are missing the layout picks another face.
constexpr const char *kDesignedFaces[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

} // namespace

void LoadFontConfiguration()
{
    if (!FcInit())
        return;
    for (const char *file : kDesignedFaces)
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8 *>(file)); // a missing file is no error
}

TFontConfigurationLoad::TFontConfigurationLoad()
{
    try {
        FLoader = std::jthread(LoadFontConfiguration);
    } catch (const std::system_error &) {
        // No thread to spare: the configuration is loaded on first need.
        LoadFontConfiguration();
    }
}

TFontConfigurationLoad::~TFontConfigurationLoad() = default;

void TFontConfigurationLoad::Wait()
{
    if (FLoader.joinable())
        FLoader.join();
}
