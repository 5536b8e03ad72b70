/*
 * Maps a relative address to a file under the root and its bytes to a typed asset. Read() runs the
 * whole path: Resolve() checks the address, the file is read in full, KindOf() picks the kind from
 * the extension and Decode() builds the asset. ReadWithoutExtension() first searches one folder
 * for the full name and then goes through Read() as well. A missing file gives null, while a file
 * that is there but unusable throws AssetLoadError.
 */
#include "engine/assets/AssetFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/assets/JsonAsset.h"

namespace engine {
namespace {

// Changes ASCII letters only and ignores the locale, so "PNG" becomes "png" and the bytes of UTF-8
// characters stay as they are.
std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The extension of the last path component, without the dot; empty when there is none.
std::string_view ExtensionOf(std::string_view address) {
    // Cutting at the last slash first keeps dots in folder names out: "v1.2/readme" has no
    // extension, while "ui/icon.v2.PNG" gives "PNG".
    std::size_t slash = address.rfind('/');
    std::string_view name = slash == std::string_view::npos ? address : address.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    // A leading dot belongs to the name, so ".json" counts as having no extension.
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::string Quoted(std::string_view address) {
    return "\"" + std::string(address) + "\"";
}

// Reads the whole file; false when it does not exist (or is not a plain file).
bool ReadFileBytes(const std::filesystem::path& path, std::string_view address, std::string& bytes) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        // The file can vanish between the status check and the open; that counts as absent, just
        // as if the check had missed it.
        if (errno == ENOENT) return false;
        throw AssetLoadError("asset " + Quoted(address) + " cannot be opened: " + std::strerror(errno));
    }
    bytes.clear();
    char buffer[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    bool failed = std::ferror(file) != 0;
    // Saved before fclose(), which may overwrite errno.
    int error = errno;
    std::fclose(file);
    if (failed) {
        throw AssetLoadError("asset " + Quoted(address) + " cannot be read: " + std::strerror(error));
    }
    return true;
}

}  // namespace

std::string_view AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Json:
            return "JSON document";
        case AssetKind::Picture:
            return "picture";
        case AssetKind::Audio:
            return "audio";
        case AssetKind::Text:
            return "text";
    }
    return "unknown";
}

// Keys must be lower case, because KindOf() lowers the extension before the lookup; a key "PNG"
// would never match.
AssetKindTable DefaultAssetKinds() {
    return {
        {"json", AssetKind::Json},    {"asset", AssetKind::Json},  {"prefab", AssetKind::Json},
        {"scene", AssetKind::Json},   {"png", AssetKind::Picture}, {"jpg", AssetKind::Picture},
        {"jpeg", AssetKind::Picture}, {"mp3", AssetKind::Audio},   {"ogg", AssetKind::Audio},
        {"wav", AssetKind::Audio},    {"txt", AssetKind::Text},    {"csv", AssetKind::Text},
        {"xml", AssetKind::Text},     {"html", AssetKind::Text},   {"md", AssetKind::Text},
        {"mat", AssetKind::Json},
    };
}

AssetFolder::AssetFolder(std::filesystem::path root, AssetKindTable kinds)
    : m_Root(std::move(root)), m_Kinds(std::move(kinds)) {}

std::filesystem::path AssetFolder::Resolve(std::string_view address) const {
    if (address.empty()) throw AssetLoadError("an asset address must not be empty");
    // fopen() takes a C string and would stop at the NUL, opening another file than the one the
    // address names.
    if (address.find('\0') != std::string_view::npos) {
        throw AssetLoadError("asset address contains a NUL character");
    }
    if (address.front() == '/') {
        throw AssetLoadError("asset address " + Quoted(address) + " must be relative to the asset root");
    }
    std::size_t start = 0;
    // Compares whole components, so "a..b/c" passes while "a/../b" throws even though it would
    // stay inside the root. The <= lets the loop visit the component after a final slash: for "a/"
    // it looks at an empty part at index 2, then stops at 3.
    while (start <= address.size()) {
        std::size_t end = address.find('/', start);
        if (end == std::string_view::npos) end = address.size();
        std::string_view part = address.substr(start, end - start);
        if (part == "..") {
            throw AssetLoadError("asset address " + Quoted(address) + " must not leave the asset root");
        }
        start = end + 1;
    }
    // Works on the text alone without touching the disk, so LoadAsync() can call it on the main
    // thread just to check an address.
    return m_Root / std::filesystem::path(std::string(address));
}

AssetKind AssetFolder::KindOf(std::string_view address) const {
    std::string extension = LowerCase(ExtensionOf(address));
    auto found = m_Kinds.find(extension);
    if (found == m_Kinds.end()) {
        throw AssetLoadError("asset " + Quoted(address) +
                             (extension.empty() ? std::string(" has no file extension")
                                                : " has the unknown file type \"." + extension + "\""));
    }
    return found->second;
}

std::shared_ptr<Asset> AssetFolder::Read(std::string_view address) const {
    std::filesystem::path path = Resolve(address);
    std::string bytes;
    // The file is looked for before its kind is, so a missing file with an unknown extension gives
    // null instead of throwing.
    if (!ReadFileBytes(path, address, bytes)) return nullptr;
    // Counted before decoding, so a file that then fails to decode is included.
    m_FilesRead.fetch_add(1);
    return Decode(address, KindOf(address), std::move(bytes));
}

std::shared_ptr<Asset> AssetFolder::ReadWithoutExtension(std::string_view path) const {
    std::filesystem::path exact = Resolve(path);
    std::error_code ec;
    // Only a plain file wins here; a folder called "Name" does not hide "Name.json" beside it.
    if (std::filesystem::is_regular_file(exact, ec)) return Read(path);

    std::filesystem::path folder = exact.parent_path();
    std::string stem = exact.filename().string();
    std::vector<std::string> matches;
    // The error_code form does not throw for a folder that is missing or cannot be listed: the
    // loop ends and, with no matches, the result is null.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The length test below allows just the stem, one dot and the extension. For the stem
        // "Hero", "Hero.json" has 4 + 1 + 4 = 9 characters and passes; "Hero.old.json" has 13 and
        // is skipped.
        std::string_view extension = ExtensionOf(name);
        // "Name.old.json" is not a form of "Name".
        if (name.size() != stem.size() + 1 + extension.size() || !name.starts_with(stem + ".")) continue;
        if (m_Kinds.count(LowerCase(extension)) == 0 || !it->is_regular_file(ec)) continue;
        matches.push_back(name);
    }
    if (matches.empty()) return nullptr;
    std::size_t slash = std::string_view(path).rfind('/');
    std::string prefix = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
    // Directory order is unspecified, so taking the first of "Hero.json" and "Hero.txt" could give
    // different assets on different machines.
    if (matches.size() > 1) {
        std::string names;
        for (const auto& name : matches) names += (names.empty() ? "" : ", ") + prefix + name;
        throw AssetLoadError("resource " + Quoted(path) + " is ambiguous: " + names);
    }
    // The asset is read under its full name, so for "ui/Hero" its Address() is "ui/Hero.json", not
    // the path asked for.
    return Read(prefix + matches.front());
}

std::shared_ptr<Asset> AssetFolder::Decode(std::string_view address, AssetKind kind, std::string bytes) const {
    switch (kind) {
        case AssetKind::Json:
            try {
                // The parser's own exception becomes AssetLoadError, with the address added, so
                // callers need not know the JSON library's error type.
                return std::make_shared<JsonAsset>(std::string(address), ParseJson(bytes));
            } catch (const JsonParseError& e) {
                throw AssetLoadError("asset " + Quoted(address) + " is not a valid JSON document: " + e.what());
            }
        case AssetKind::Picture:
            try {
                // Its pixels go once it is uploaded; the file gives them again if asked.
                return std::make_shared<PictureAsset>(
                    std::string(address), DecodePicture(bytes),
                    [path = Resolve(address), address = std::string(address)] {
                        // Runs when GetPicture() finds the pixels released, which may be after the
                        // folder object has gone. It therefore uses only its own copies of the
                        // path and the address, and such a read does not count in FilesRead().
                        std::string again;
                        if (!ReadFileBytes(path, address, again)) {
                            throw AssetLoadError("asset " + Quoted(address) + " is no longer in its folder");
                        }
                        try {
                            return DecodePicture(again);
                        } catch (const PictureDecodeError& e) {
                            throw AssetLoadError("asset " + Quoted(address) + ": " + e.what());
                        }
                    });
            } catch (const PictureDecodeError& e) {
                throw AssetLoadError("asset " + Quoted(address) + ": " + e.what());
            }
        case AssetKind::Audio:
            return std::make_shared<AudioAsset>(std::string(address), LowerCase(ExtensionOf(address)),
                                                std::move(bytes));
        case AssetKind::Text:
            return std::make_shared<TextAsset>(std::string(address), std::move(bytes));
    }
    // Reached only by a value outside the enumeration, since each named kind returns or throws
    // above.
    throw AssetLoadError("asset " + Quoted(address) + " has an unsupported kind");
}

}  // namespace engine
