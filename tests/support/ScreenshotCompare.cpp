/*
 * Judges a drawn PNG against a reference by counting the pixels whose worst channel is off by more
 * than the tolerance, and passes while their share stays under the limit. ExpectMatchesReference
 * picks one of three modes from the environment: the gallery folder wins, then the rewriting of
 * references, and otherwise a temporary picture is drawn and compared. PicturesMatch does the
 * comparison alone and does not look at the environment.
 */
#include "tests/support/ScreenshotCompare.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace engine::test {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Loads a PNG as ARGB8888, so that both pictures are read channel by channel the same way
// whatever format the file was written in.
Surface LoadArgb(const std::filesystem::path& path, std::string& error) {
    Surface loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        error = "cannot read the picture " + path.string() + ": " + IMG_GetError();
        return nullptr;
    }
    // The conversion makes a new surface, so the loaded one is freed on return. A failed
    // conversion returns null with `error` set, as a failed load does.
    Surface converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) error = "cannot convert the picture " + path.string() + ": " + SDL_GetError();
    return converted;
}

// Takes the largest channel difference, not the sum: 0xFF806040 against 0xDF604020 gives 32,
// though all four channels are off by that much.
int WorstChannelDifference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        worst =
            std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return worst;
}

// The pitch is a row's length in bytes and may include padding, so the step is made on a byte
// pointer before the cast to pixels.
const std::uint32_t* Row(const SDL_Surface& surface, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch);
}

}  // namespace

bool UpdatingReferences() {
    return std::getenv("ORCHARD_UPDATE_REFERENCES") != nullptr;
}

::testing::AssertionResult PicturesMatch(const std::filesystem::path& reference, const std::filesystem::path& actual) {
    std::string error;
    Surface expected = LoadArgb(reference, error);
    if (!expected) return ::testing::AssertionFailure() << error;
    Surface drawn = LoadArgb(actual, error);
    if (!drawn) return ::testing::AssertionFailure() << error;
    // The loop below indexes both pictures by the drawn one's size, so unequal sizes must end
    // here.
    if (drawn->w != expected->w || drawn->h != expected->h) {
        return ::testing::AssertionFailure()
               << "the picture " << actual.string() << " is " << drawn->w << "x" << drawn->h << ", the reference "
               << reference.string() << " is " << expected->w << "x" << expected->h;
    }
    long long off = 0;
    for (int y = 0; y < drawn->h; ++y) {
        const std::uint32_t* a = Row(*drawn, y);
        const std::uint32_t* e = Row(*expected, y);
        for (int x = 0; x < drawn->w; ++x) off += WorstChannelDifference(a[x], e[x]) > kScreenshotChannelTolerance;
    }
    const long long total = static_cast<long long>(drawn->w) * drawn->h;
    // The limit itself already fails: of 2000 pixels the share allows fewer than 10, so 9 pass and
    // 10 do not.
    if (static_cast<double>(off) < kScreenshotDifferingShare * static_cast<double>(total)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << off << " of " << total << " pixels differ from " << reference.string();
}

void ExpectMatchesReference(const std::filesystem::path& reference, const PictureWriter& write) {
    if (const char* gallery = std::getenv("ORCHARD_GALLERY_DIR")) {
        // Pictures for a look at other screen sizes: written out, compared with nothing.
        std::filesystem::create_directories(gallery);
        write((std::filesystem::path(gallery) / reference.filename()).string());
        return;
    }
    if (UpdatingReferences()) {
        if (reference.has_parent_path()) std::filesystem::create_directories(reference.parent_path());
        write(reference.string());
        // The macro also returns from this function, so nothing is compared after a rewrite.
        GTEST_SKIP() << "reference written to " << reference.string();
    }
    // The process id keeps test processes that run side by side from writing over each other's
    // picture.
    const std::filesystem::path shot = std::filesystem::temp_directory_path() /
                                       (reference.stem().string() + "_" + std::to_string(::getpid()) + ".png");
    write(shot.string());
    ::testing::AssertionResult match = PicturesMatch(reference, shot);
    if (match) {
        std::error_code ignored;
        std::filesystem::remove(shot, ignored);
        return;
    }
    // A nonfatal failure, so a test with several pictures still compares the rest.
    ADD_FAILURE() << match.message() << "; the new picture is " << shot.string()
                  << " (ORCHARD_UPDATE_REFERENCES=1 rewrites the reference)";
}

}  // namespace engine::test
