// The install's identifiers: a unique device identifier and, in Android's form, the
// "android_id" secure-settings value. Both are made once from the secure random source and
// kept in the persistent data folder, so they stay the same across restarts and change only
// with a new install. Immutable once built; any thread.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class DataFolder;

class DeviceIdentityError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DeviceIdentity {
public:
    static constexpr std::string_view kFileName = "device_identity";

    // Reads the identifiers of this install, creating them on the first start. A file that
    // cannot be read as identifiers is moved aside with an error in the log and replaced.
    // Throws DeviceIdentityError when the folder cannot be read or written.
    explicit DeviceIdentity(const DataFolder& folder);

    // 32 lower-case hexadecimal digits.
    const std::string& UniqueIdentifier() const { return m_UniqueIdentifier; }
    // 16 lower-case hexadecimal digits, like Android's "android_id".
    const std::string& AndroidId() const { return m_AndroidId; }

private:
    std::string m_UniqueIdentifier;
    std::string m_AndroidId;
};

}  // namespace engine
