// Compares a picture that a test draws with a committed reference picture, for the screenshot
// tests of pages and widgets. Main thread of the test; holds nothing between calls.
//
// To refresh the committed pictures after an intended change of the look, run the screenshot
// tests with ORCHARD_UPDATE_REFERENCES=1 in the environment: each comparison then writes its
// reference instead of comparing and skips its test with the path it wrote. Look at the new
// pictures before committing them.
//
// With ORCHARD_GALLERY_DIR set, each comparison only writes its picture into that folder
// (named as its reference), for scripts/gallery's look at pages on other screen sizes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace engine::test {

// Font rasterisers differ by a shade at glyph edges; shapes, colours and placement must not.
// A pixel differs when one of its channels (alpha included) is off by more than this...
inline constexpr int kScreenshotChannelTolerance = 32;
// ...and two pictures match while fewer than this share of their pixels differ.
inline constexpr double kScreenshotDifferingShare = 0.005;

// Writes the picture under test as a PNG file at the given path.
using PictureWriter = std::function<void(const std::string& path)>;

// True when the environment asks the screenshot tests to rewrite their references.
bool UpdatingReferences();

// Whether the PNG files `actual` and `reference` match within the tolerance above; the
// failure says how many pixels differ, or why a picture could not be read or compared.
::testing::AssertionResult PicturesMatch(const std::filesystem::path& reference, const std::filesystem::path& actual);

// Draws through `write` into a temporary file and expects it to match `reference`. A
// mismatch fails the test and keeps the new picture, named in the message, for a look; a
// match removes it. When references are being updated, writes `reference` (and its folder)
// instead and skips the running test; the caller goes on, so one test may refresh several.
void ExpectMatchesReference(const std::filesystem::path& reference, const PictureWriter& write);

}  // namespace engine::test
