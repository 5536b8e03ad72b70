// The baseline of the idle benchmark: a bare SDL2 program in a window that shows one picture
// for SECONDS at 60 frames a second, answering events, and either draws it every frame or
// draws it once and then only waits.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool everyFrame = argc > 1 && std::strcmp(argv[1], "--every-frame") == 0;
    const bool once = argc > 1 && std::strcmp(argv[1], "--once") == 0;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 0;
    const char* picture = argc > 3 ? argv[3] : nullptr;
    if ((!everyFrame && !once) || seconds <= 0 || !picture) {
        std::fprintf(stderr, "usage: bare-sdl-idle --every-frame|--once SECONDS PICTURE\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720, 1280, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Surface* image = renderer ? IMG_Load(picture) : nullptr;
    SDL_Texture* texture = image ? SDL_CreateTextureFromSurface(renderer, image) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "no picture drawn: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds) * 1000;
    bool drawn = false;
    for (Uint64 frame = SDL_GetTicks64(); frame < end; frame += 16) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
        }
        if (everyFrame || !drawn) {
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            drawn = true;
        }
        const Uint64 now = SDL_GetTicks64();
        if (now < frame + 16) SDL_Delay(static_cast<Uint32>(frame + 16 - now));
    }
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(image);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
