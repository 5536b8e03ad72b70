// Runs a fuzz target over its committed corpus as an ordinary test, so that every input
// that once found a fault (and every seed) is checked on each build, with or without
// libFuzzer. Shared by the fuzz targets of several folders: ORCHARD_FUZZ_SUITE names the
// test suite and ORCHARD_FUZZ_CORPUS the target's corpus folder, both set by
// orchard_fuzz_target (tests/CMakeLists.txt). A corpus that holds inputs the code must
// report (an unreadable file) names the error line they write in ORCHARD_FUZZ_EXPECTED_ERROR.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LogExpectations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(ORCHARD_FUZZ_SUITE, EveryCorpusInputRunsCleanly) {
#ifdef ORCHARD_FUZZ_EXPECTED_ERROR
    engine::test::ExpectLog(engine::LogType::Error, ORCHARD_FUZZ_EXPECTED_ERROR);
#endif
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ORCHARD_FUZZ_CORPUS)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "empty corpus " << ORCHARD_FUZZ_CORPUS;
}
