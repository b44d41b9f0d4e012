#include "FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

TFontConfigurationLoad::TFontConfigurationLoad()
{
    try {
        FLoader = std::jthread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: Qt loads the configuration itself when it first needs it.
    }
}

TFontConfigurationLoad::~TFontConfigurationLoad() = default;

void TFontConfigurationLoad::Wait()
{
    if (FLoader.joinable())
        FLoader.join();
}
