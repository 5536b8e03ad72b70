// Fuzz target: arbitrary bytes found as the stored-settings file. Opening must either read
// the file as a store or move it aside and start empty; the only error that may come out is
// StoredSettingsError. What opens must agree with itself: every listed entry reads back
// through the getter of its kind, and the store takes and keeps a new value.
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "engine/log/Debug.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StoredSettings.h"

namespace {

// One folder for the whole run, emptied before each input and removed at exit.
class FuzzFolder {
public:
    FuzzFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "orchard-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) abort();
        m_Path = pattern;
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    const std::filesystem::path& Reset() {
        for (const auto& entry : std::filesystem::directory_iterator(m_Path)) {
            std::filesystem::remove_all(entry.path());
        }
        return m_Path;
    }

private:
    std::filesystem::path m_Path;
};

void Require(bool condition) {
    if (!condition) abort();
}

void CheckEntry(const engine::StoredSettings& settings, const engine::StoredSetting& entry) {
    Require(settings.HasKey(entry.key));
    if (const int* number = std::get_if<int>(&entry.value)) {
        Require(settings.GetInt(entry.key, *number == 0 ? 1 : 0) == *number);
    } else if (const float* real = std::get_if<float>(&entry.value)) {
        float read = settings.GetFloat(entry.key, 0.5f);
        Require(read == *real || (std::isnan(read) && std::isnan(*real)));
    } else {
        const std::string& text = std::get<std::string>(entry.value);
        Require(settings.GetString(entry.key, text + "x") == text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFolder folder;
    // Unreadable inputs log an error each; the console would only slow the run down.
    engine::Debug::SetConsoleOutput(false);
    const std::filesystem::path& root = folder.Reset();
    {
        std::ofstream out(root / engine::StoredSettings::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        engine::StoredSettings settings{engine::DataFolder{root}};
        for (const engine::StoredSetting& entry : settings.Entries()) CheckEntry(settings, entry);
        Require(settings.SetString("fuzz", "value"));
        Require(settings.GetString("fuzz") == "value");
        Require(settings.Save());
    } catch (const engine::StoredSettingsError&) {
        // A file the store can neither read nor replace; the message says why.
    }
    engine::Debug::SetConsoleOutput(true);
    return 0;
}
