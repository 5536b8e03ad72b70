// The baseline of the start-up benchmark: the least an SDL2 program does to show a picture.
// It initialises SDL, opens a window (or, with --offscreen, a software surface), loads one
// PNG into a texture, draws it once and exits. With --hold after the picture it says "drawn"
// on standard output and keeps everything until standard input ends, so that its memory can
// be read from /proc.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool offscreen = argc > 1 && std::strcmp(argv[1], "--offscreen") == 0;
    const char* picture = argc > 2 ? argv[2] : nullptr;
    const bool hold = argc > 3 && std::strcmp(argv[3], "--hold") == 0;
    if (!picture) {
        std::fprintf(stderr, "usage: bare-sdl-frame --offscreen|--window PICTURE [--hold]\n");
        return 2;
    }
    if (SDL_Init(offscreen ? 0 : SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (offscreen) {
        target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    } else {
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720, 1280, 0);
        renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    }
    SDL_Surface* image = renderer ? IMG_Load(picture) : nullptr;
    SDL_Texture* texture = image ? SDL_CreateTextureFromSurface(renderer, image) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "no picture drawn: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    if (hold) {
        std::printf("drawn\n");
        std::fflush(stdout);
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
    }
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(image);
    SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
