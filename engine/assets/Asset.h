// What a load by address or by built-in path gives: one immutable asset of a kind chosen by
// the file's extension. Assets are shared-owned and never change after loading, so any
// thread may read them. JSON documents are in JsonAsset.h, which brings in the JSON library.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/net/Picture.h"

namespace engine {

enum class AssetKind { Json, Picture, Audio, Text };

std::string_view AssetKindName(AssetKind kind);

// A load that found the file but could not make an asset of it: an unknown file type, an
// unreadable file, a document or picture that does not decode, a malformed address.
class AssetLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Asset {
public:
    Asset(std::string address, AssetKind kind) : m_Address(std::move(address)), m_Kind(kind) {}
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The address (or built-in path) that it was loaded under.
    const std::string& Address() const { return m_Address; }
    AssetKind Kind() const { return m_Kind; }

private:
    std::string m_Address;
    AssetKind m_Kind;
};

class TextAsset final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Text;

    TextAsset(std::string address, std::string text)
        : Asset(std::move(address), AssetKind::Text), m_Text(std::move(text)) {}
    // The file's bytes unchanged (UTF-8 by convention).
    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
};

class PictureAsset final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Picture;

    PictureAsset(std::string address, Picture picture)
        : Asset(std::move(address), AssetKind::Picture), m_Picture(std::move(picture)) {}
    const Picture& GetPicture() const { return m_Picture; }

private:
    Picture m_Picture;
};

// An audio file as stored; the audio layer decodes it.
class AudioAsset final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Audio;

    AudioAsset(std::string address, std::string format, std::string bytes)
        : Asset(std::move(address), AssetKind::Audio), m_Format(std::move(format)), m_Bytes(std::move(bytes)) {}
    // The file type in lower case without the dot: "mp3", "ogg", "wav".
    const std::string& Format() const { return m_Format; }
    const std::string& Bytes() const { return m_Bytes; }

private:
    std::string m_Format;
    std::string m_Bytes;
};

}  // namespace engine
