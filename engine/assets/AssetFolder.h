// One root folder of asset files and the rules that turn a file into an asset: addresses are
// relative paths under the root, and the extension chooses the kind. Read() is thread-safe
// (it keeps no state but a counter) and is what the loader runs off the main thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"

namespace engine {

// Lower-case extensions without the dot.
using AssetKindTable = std::map<std::string, AssetKind, std::less<>>;

// json, asset, prefab, scene: Json; png, jpg, jpeg: Picture; mp3, ogg, wav: Audio;
// txt, csv, xml, html, md: Text.
AssetKindTable DefaultAssetKinds();

class AssetFolder {
public:
    AssetFolder(std::filesystem::path root, AssetKindTable kinds = DefaultAssetKinds());

    const std::filesystem::path& Root() const { return m_Root; }

    // Throws AssetLoadError for an address that is empty, absolute, or steps out of the root
    // with "..". Addresses use "/" between folders.
    std::filesystem::path Resolve(std::string_view address) const;

    // The kind for the address's extension; throws AssetLoadError for an unknown one.
    AssetKind KindOf(std::string_view address) const;

    // Null when no file has that address; throws AssetLoadError when the file exists but
    // cannot be read or decoded, or has no known kind.
    std::shared_ptr<Asset> Read(std::string_view address) const;

    // Finds "Folder/Name.ext" for "Folder/Name" when exactly one file of a known kind has that
    // name; an exact file name wins. Null when there is none; throws when several match.
    std::shared_ptr<Asset> ReadWithoutExtension(std::string_view path) const;

    // Files read so far (a shared read counts once however many loads waited for it).
    std::size_t FilesRead() const { return m_FilesRead.load(); }

private:
    std::shared_ptr<Asset> Decode(std::string_view address, AssetKind kind, std::string bytes) const;

    std::filesystem::path m_Root;
    AssetKindTable m_Kinds;
    mutable std::atomic<std::size_t> m_FilesRead{0};
};

}  // namespace engine
