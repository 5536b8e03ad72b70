#include "engine/net/PictureDownload.h"

#include "engine/async/MainThread.h"
#include "engine/async/TaskCompletionSource.h"

namespace engine {

Task<DownloadedPicture> DownloadPicture(HttpClient& client, HttpRequest request) {
    TaskCompletionSource<DownloadedPicture> source;
    Task<DownloadedPicture> task = source.GetTask();
    try {
        client.Start(std::move(request), [source](HttpResponse response) mutable {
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
            MainThread::Post([source, result = std::move(result)]() mutable {
                source.TrySetResult(std::move(result));
            });
        });
    } catch (...) {
        source.TrySetException(std::current_exception());
    }
    return task;
}

Task<DownloadedPicture> DownloadPicture(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return DownloadPicture(HttpClient::Current(), std::move(request));
}

}  // namespace engine
