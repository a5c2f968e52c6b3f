#include "platform/FontConfigurationPreload.h"

#include <fontconfig/fontconfig.h>

FontConfigurationPreload::FontConfigurationPreload()
    : M_Worker([] { FcInit(); })
{
}

FontConfigurationPreload::~FontConfigurationPreload()
{
    wait();
}

void FontConfigurationPreload::wait()
{
    if (M_Worker.joinable())
        M_Worker.join();
}
