// A JSON document asset: configuration assets, scenes and page templates are stored this way
// and read by their own loaders from the parsed tree. Immutable after loading.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/json/Json.h"

namespace engine {

class JsonAsset final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Json;

    JsonAsset(std::string address, Json document)
        : Asset(std::move(address), AssetKind::Json), m_Document(std::move(document)) {}
    const Json& Document() const { return m_Document; }

private:
    Json m_Document;
};

}  // namespace engine
