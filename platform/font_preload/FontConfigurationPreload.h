#pragma once

#include <thread>

// Loads the system's font configuration on a worker thread while the application connects to
// the display, so the first caption need not wait for it. The configuration is shared by the
// whole process.
class FontConfigurationPreload {
public:
    FontConfigurationPreload();
    ~FontConfigurationPreload();
    FontConfigurationPreload(const FontConfigurationPreload&) = delete;
    FontConfigurationPreload& operator=(const FontConfigurationPreload&) = delete;

    // Returns once the configuration is loaded.
    void wait();

private:
    std::thread m_worker;
};
