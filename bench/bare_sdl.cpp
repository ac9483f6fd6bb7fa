// The least an SDL program does to show one frame: the yardstick for the window system's
// start-up and memory. One borderless window (by default the size of the title picture on a
// 1280 by 1024 desktop), the same hint as the SDL backend, one frame presented through the
// window surface; then it waits to be ended (SIGTERM), so that its peak memory can be read
// from outside while it still runs.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    int width = argc > 1 ? atoi(argv[1]) : 840;
    int height = argc > 2 ? atoi(argv[2]) : 780;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
    {
        fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window *w = SDL_CreateWindow("bare", 300, 250, width, height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!w)
    {
        fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_ShowWindow(w);
    SDL_Surface *s = SDL_GetWindowSurface(w);
    if (s)
    {
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0xCC, 0xCC, 0xCC));
        SDL_UpdateWindowSurface(w);
    }
    SDL_Event e;
    while (SDL_WaitEvent(&e) && e.type != SDL_QUIT)
        ;
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
