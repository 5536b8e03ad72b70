// The placement names the ads back-ends know the game's ads by.
#pragma once

namespace AdPlacements {

inline constexpr const char* kUnifiedRv = "ad_unifiedrv";
inline constexpr const char* kInterstitial = "ad_Interstitial";
inline constexpr const char* kNativeMeInfo = "ad_native_me_info";
inline constexpr const char* kNativeHongbaoOpen = "ad_native_hongbao_open";
inline constexpr const char* kInteractive = "ad_interactive";

}  // namespace AdPlacements
