// The game's ad configuration: the interstitial pacing times (seconds) and the placement
// lists. Nothing fetches the server's ad configuration into it, so the defaults below are
// what the game uses. A plain singleton per Application; main thread only.
#pragma once

#include <string>
#include <vector>

#include "client/framework/CSharpSingleton.h"

class AdsConfig : public CSharpSingleton<AdsConfig> {
public:
    int PublicAdCdTime = 0;
    int InterAdCdTime = 0;
    int InterAdStartLevel = 3;
    int BannerAdRefreshTime = 30;
    int BannerAdStartLevel = 1;
    std::vector<std::string> Rv_placement = {"ad_get_tools", "ad_random_hongbao", "ad_level_complete_hongbao"};
    std::vector<std::string> Ins_placement = {"ad_level_complete_video", "ad_rvundone_video"};
    std::vector<std::string> Native_placement = {"ad_native_me_info", "ad_native_hongbao_open"};

private:
    friend class CSharpSingleton<AdsConfig>;
    AdsConfig() = default;
};
