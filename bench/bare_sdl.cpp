// The least an SDL program does to show one frame: the yardstick for the window system's
// start-up. One borderless window of the demonstration dialog's size, the same hint as the
// SDL backend, one frame presented through the window surface, then exit.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    int width = argc > 1 ? atoi(argv[1]) : 422;
    int height = argc > 2 ? atoi(argv[2]) : 266;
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
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
