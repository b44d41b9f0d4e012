// TFontConfigurationLoad: reads the system's font configuration on a thread
// of its own, so that the work overlaps the program's connection to the
// display instead of delaying the first text the window measures.
#pragma once

#include <thread>

// Loads the configuration and adds the faces the window is designed for;
// Qt sees them if this runs before it first looks at the fonts.
void LoadFontConfiguration();

class TFontConfigurationLoad
{
public:
    TFontConfigurationLoad();
    ~TFontConfigurationLoad();

    TFontConfigurationLoad(const TFontConfigurationLoad &) = delete;
    TFontConfigurationLoad &operator=(const TFontConfigurationLoad &) = delete;

    // Returns once the configuration is loaded. Fontconfig does not share a
    // load in progress: a second caller would read every file again, so the
    // first text must wait for this one.
    void Wait();

private:
    std::jthread FLoader;
};
