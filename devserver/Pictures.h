// The pictures the server hands out: the invite QR code (PNG bytes) and the avatar that
// WeChat codes issued for tests point at. Stateless and thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace devserver {

// A QR code of `text` (UTF-8, error correction level M), 8 pixels a module with the usual
// four-module quiet zone, black on white, as PNG bytes. Throws std::runtime_error.
std::string QrCodePng(std::string_view text);

// A 96 × 96 picture of an orange with a leaf, as PNG bytes.
const std::string& AvatarPng();

// The pictures served under {prefix}/static/pictures/<name>.png: the neighbours' avatars
// ("avatar1" … "avatar6") and the shop's and lotteries' products ("redpacket", "milk", "cup",
// "fruitbox", "ticket"), 160 × 160 PNG bytes each; null for any other name.
const std::string* NamedPicturePng(std::string_view name);

}  // namespace devserver
