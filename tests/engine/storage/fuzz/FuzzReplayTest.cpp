// Runs the settings-file fuzz target over its committed corpus as an ordinary test, so that
// every seed and every input that once found a fault is checked on each build.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "tests/engine/storage/TempFolder.h"
#include "tests/support/LogExpectations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(StoredSettingsFuzzCorpus, EveryCorpusInputRunsCleanly) {
    // The corpus holds unreadable files on purpose; each is reported as moved aside.
    engine::test::ExpectLog(engine::LogType::Error, "is unreadable");
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ORCHARD_FUZZ_CORPUS)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        std::string bytes = engine::testing::ReadBytes(entry.path());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size()),
                  0);
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "empty corpus " << ORCHARD_FUZZ_CORPUS;
}
