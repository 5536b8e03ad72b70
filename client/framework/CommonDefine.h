// Platform constants of this build, fixed at compile time. Desktop builds are neither the
// editor nor a phone; an Android build flips IsAndroid through its toolchain's __ANDROID__.
#pragma once

class CommonDefine {
public:
    static constexpr bool IsEditor = false;
    static constexpr bool IsIos = false;
#if defined(__ANDROID__)
    static constexpr bool IsAndroid = true;
#else
    static constexpr bool IsAndroid = false;
#endif
};
