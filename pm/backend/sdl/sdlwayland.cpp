// What the SDL backend asks of a Wayland compositor's connection itself. libwayland-client
// is the one SDL's Wayland video has loaded; without Wayland this does nothing.
#include "sdlinternal.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

bool SdlWaylandConnectionLost(SDL_Window *window)
{
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return false;
    static int (*getError)(wl_display *);
    static bool tried;
    if (!tried)
    {
        tried = true;
        // already in the process when SDL's Wayland video runs; kept until the process ends
        if (void *lib = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD))
            getError = (int (*)(wl_display *))dlsym(lib, "wl_display_get_error");
    }
    return getError && info.info.wl.display && getError(info.info.wl.display) != 0;
#else
    (void)window;
    return false;
#endif
}
