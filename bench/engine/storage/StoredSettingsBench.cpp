// Cost of the stored-settings operations the game makes on every change of a persisted
// value: a set (one committed transaction) and a set followed by a save (durable on disk).
// The store lives in a fresh folder under the temporary folder ($TMPDIR); point TMPDIR at
// the disk that holds the data folder to measure that disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/storage/DataFolder.h"
#include "engine/storage/StoredSettings.h"

namespace {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "orchard-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_Path = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// A store holding the keys the game keeps, so lookups and updates work on a realistic table.
void FillLikeTheGame(engine::StoredSettings& settings) {
    for (const char* key : {"isPrivacyAgree", "TodayWaterCount", "WaterCount", "WateredCount", "WateringCount",
                            "FruitCount", "TreasureBoxDrawCount", "TreasureBoxWateringCount", "ScbLocalWaterItemCount",
                            "ScbLocalWatering", "ScbHasDrawWaterReward", "wheelFreeCount"}) {
        settings.SetInt(key, 1);
    }
    settings.SetString("token", std::string(64, 't'));
    settings.SetFloat("mainVolume", 1.0f);
    settings.Save();
}

void BM_SetInt(benchmark::State& state) {
    BenchFolder folder;
    engine::StoredSettings settings{engine::DataFolder{folder.Path()}};
    FillLikeTheGame(settings);
    int value = 0;
    for (auto _ : state) {
        if (!settings.SetInt("WaterCount", ++value)) state.SkipWithError("set failed");
    }
}
BENCHMARK(BM_SetInt);

void BM_SetString(benchmark::State& state) {
    BenchFolder folder;
    engine::StoredSettings settings{engine::DataFolder{folder.Path()}};
    FillLikeTheGame(settings);
    std::string token(64, 'a');
    for (auto _ : state) {
        token[static_cast<size_t>(state.iterations() % 64)]++;
        if (!settings.SetString("token", token)) state.SkipWithError("set failed");
    }
}
BENCHMARK(BM_SetString);

void BM_GetInt(benchmark::State& state) {
    BenchFolder folder;
    engine::StoredSettings settings{engine::DataFolder{folder.Path()}};
    FillLikeTheGame(settings);
    for (auto _ : state) benchmark::DoNotOptimize(settings.GetInt("WaterCount"));
}
BENCHMARK(BM_GetInt);

// What a persisted value does on each change: write, then flush to permanent storage.
void BM_SetIntThenSave(benchmark::State& state) {
    BenchFolder folder;
    engine::StoredSettings settings{engine::DataFolder{folder.Path()}};
    FillLikeTheGame(settings);
    int value = 0;
    for (auto _ : state) {
        settings.SetInt("WaterCount", ++value);
        if (!settings.Save()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SetIntThenSave)->UseRealTime();

}  // namespace
