/*
 * Loads two identifiers from one small text file, or generates and stores them when there is no
 * usable file. The constructor passes the whole text through a strict parser and takes both values
 * or neither. Text that fails to parse is renamed out of the way, and control then falls through
 * to the same creation path a missing file takes. Members are set only from text that parsed or
 * from values just written, so what the object holds matches what was on disk.
 */
#include "engine/platform/DeviceIdentity.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/crypto/Hex.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/log/Debug.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/FileWrite.h"

namespace engine {
namespace {

constexpr std::string_view kUniqueKey = "unique_identifier=";
constexpr std::string_view kAndroidKey = "android_id=";
constexpr size_t kUniqueDigits = 32;
constexpr size_t kAndroidDigits = 16;

// Each byte gives two digits, so `digits` must be even: 32 digits take 16 random bytes.
std::string RandomHex(size_t digits) {
    try {
        return HexLower(SecureRandomBytes(digits / 2));
    } catch (const CryptoError& error) {
        throw DeviceIdentityError(std::string("device identity: ") + error.what());
    }
}

bool IsLowerHex(std::string_view text, size_t digits) {
    if (text.size() != digits) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

struct Identifiers {
    std::string unique;
    std::string android;
};

std::string Format(const Identifiers& ids) {
    return std::string(kUniqueKey) + ids.unique + "\n" + std::string(kAndroidKey) + ids.android + "\n";
}

// Accepts the two lines in either order and skips empty ones; a repeated key keeps its last value.
// An unknown line rejects the whole text, as does a missing key, whose empty value fails the
// length check.
std::optional<Identifiers> Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    Identifiers ids;
    while (std::getline(lines, line)) {
        std::string_view view(line);
        if (view.starts_with(kUniqueKey)) {
            ids.unique = view.substr(kUniqueKey.size());
        } else if (view.starts_with(kAndroidKey)) {
            ids.android = view.substr(kAndroidKey.size());
        } else if (!view.empty()) {
            return std::nullopt;
        }
    }
    if (!IsLowerHex(ids.unique, kUniqueDigits) || !IsLowerHex(ids.android, kAndroidDigits)) {
        return std::nullopt;
    }
    return ids;
}

std::optional<std::string> ReadIfPresent(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        // exists() also returns false when the check itself fails; treating that as absence would
        // generate new identifiers for an install that may already have some.
        if (error) {
            throw DeviceIdentityError("device identity: cannot read '" + file.string() + "': " + error.message());
        }
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that did not open yields empty text, which would otherwise be taken for damaged
    // content and moved aside.
    if (in.bad() || !in.is_open()) {
        throw DeviceIdentityError("device identity: cannot read '" + file.string() + "'");
    }
    return text;
}

}  // namespace

DeviceIdentity::DeviceIdentity(const DataFolder& folder) {
    const std::filesystem::path file = folder.FilePath(kFileName);
    // Two rounds at most: a second process may create the file between our read and our
    // write, and then its identifiers are the install's.
    for (int round = 0; round < 2; ++round) {
        if (std::optional<std::string> text = ReadIfPresent(file)) {
            if (std::optional<Identifiers> ids = Parse(*text)) {
                m_UniqueIdentifier = std::move(ids->unique);
                m_AndroidId = std::move(ids->android);
                return;
            }
            // Renaming keeps the old content and frees the name, so the exclusive creation below
            // can succeed in this same round.
            std::filesystem::path aside = FreeAsideName(file);
            std::error_code error;
            std::filesystem::rename(file, aside, error);
            if (error) {
                throw DeviceIdentityError("device identity: cannot move the unreadable '" + file.string() +
                                          "' aside: " + error.message());
            }
            Debug::LogError("device identity: '" + file.string() + "' is unreadable; moved it to '" + aside.string() +
                            "' and made new identifiers");
        }
        Identifiers fresh{RandomHex(kUniqueDigits), RandomHex(kAndroidDigits)};
        try {
            // On false, `fresh` is discarded and the next round reads the file again.
            if (CreateFileExclusively(file, Format(fresh))) {
                m_UniqueIdentifier = std::move(fresh.unique);
                m_AndroidId = std::move(fresh.android);
                return;
            }
        } catch (const std::filesystem::filesystem_error& error) {
            throw DeviceIdentityError(std::string("device identity: ") + error.what());
        }
    }
    throw DeviceIdentityError("device identity: '" + file.string() + "' keeps changing while it is being read");
}

}  // namespace engine
