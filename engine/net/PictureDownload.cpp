#include "engine/net/PictureDownload.h"

namespace engine {

Task<DownloadedPicture> DownloadPicture(HttpClient& client, HttpRequest request) {
    return client.SendAndConvert<DownloadedPicture>(std::move(request), [](HttpResponse response) {
        DownloadedPicture result;
        if (response.Succeeded()) {
            try {
                result.picture = std::make_shared<const Picture>(DecodePicture(response.body));
                response.body.clear();
            } catch (const std::exception& e) {
                result.decodeError = e.what();
            }
        }
        result.response = std::move(response);
        return result;
    });
}

Task<DownloadedPicture> DownloadPicture(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    // Picture hosts commonly redirect to where the file is kept; the reply is decoded, never
    // trusted as anything else, so following is safe (never from HTTPS down to HTTP).
    request.followRedirects = true;
    return DownloadPicture(HttpClient::Current(), std::move(request));
}

}  // namespace engine
