// Downloading a picture: an HTTP GET whose reply is decoded (PNG or JPEG) into RGBA pixels
// before the task completes. Decoding happens on the transfer thread, never in a frame.
// Main thread only, like HttpClient::Send().
#pragma once

#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Picture.h"

namespace engine {

struct DownloadedPicture {
    // The exchange as for any request; the body is dropped once it has been decoded.
    HttpResponse response;
    // Null unless the request succeeded and its body decoded.
    std::shared_ptr<const Picture> picture;
    // Why a successful reply gave no picture; empty otherwise.
    std::string decodeError;

    bool Succeeded() const { return response.Succeeded() && picture != nullptr; }
};

// The task fails only where HttpClient::Send() would; every other failure is in the result.
Task<DownloadedPicture> DownloadPicture(HttpClient& client, HttpRequest request);
// A plain GET of `url` through the current application's client, following redirects.
Task<DownloadedPicture> DownloadPicture(std::string url);

}  // namespace engine
