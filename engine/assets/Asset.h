// What a load by address or by built-in path gives: one immutable asset of a kind chosen by
// the file's extension. Assets are shared-owned and never change after loading, so any
// thread may read them. JSON documents are in JsonAsset.h, which brings in the JSON library.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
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

// A decoded picture. Its pixels matter until the picture is uploaded: the sprite made of it
// keeps what drawing and hit tests need (the texture and the alpha), so the upload lets them
// go. A picture read from a file decodes it again if its pixels are asked for after that; one
// made from pixels in memory keeps them.
class PictureAsset final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Picture;
    // Reads and decodes the picture's file again; throws AssetLoadError when it cannot.
    using Reread = std::function<Picture()>;

    PictureAsset(std::string address, Picture picture, Reread reread = {})
        : Asset(std::move(address), AssetKind::Picture),
          m_Width(picture.width),
          m_Height(picture.height),
          m_Picture(std::make_shared<const Picture>(std::move(picture))),
          m_Reread(std::move(reread)) {}

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // The pixels, decoded again after ReleasePixels(). The reference holds until the next
    // ReleasePixels(), so only the main thread may read it once the asset is in use.
    const Picture& GetPicture() const {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Picture) m_Picture = std::make_shared<const Picture>(m_Reread());
        return *m_Picture;
    }
    // Whether the pixels are in memory now.
    bool HoldsPixels() const {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Picture != nullptr;
    }
    // Lets the pixels go when they can be read again (a picture from a file); main thread,
    // once nothing reads them any more (after the upload).
    void ReleasePixels() const {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Reread) m_Picture.reset();
    }

private:
    int m_Width;
    int m_Height;
    mutable std::mutex m_Mutex;
    mutable std::shared_ptr<const Picture> m_Picture;
    Reread m_Reread;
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
