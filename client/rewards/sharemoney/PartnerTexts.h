// What the partner pages show for the server's values and how they answer its codes: the
// energy, cash and level texts, the production bar's width, the mission buttons and the
// reactions to the invitation and withdrawal codes. Plain functions, any thread.
#pragma once

#include <optional>
#include <string>

class PartnerTexts {
public:
    // Energy at which the produce button opens.
    static constexpr int kProduceEnergy = 100;
    // Full width of the production bar, and its height, in reference units.
    static constexpr float kProgressWidth = 603;
    static constexpr float kProgressHeight = 50;
    // The smallest cooperation cash a withdrawal asks the server for, in yuan.
    static constexpr float kMinimumWithdraw = 0.3f;

    // A float in its shortest decimal form: 0.1 is "0.1", 2 is "2".
    static std::string Decimal(float value);
    // "37 / 100".
    static std::string EnergyText(int energy);
    static bool CanProduce(int energy) { return energy >= kProduceEnergy; }
    // "【Lv.2】".
    static std::string LevelText(int level);
    // How far the production bar is filled: (total − need) / total of its width, kept within
    // the bar (an empty bar when the server gives no total).
    static float ProgressWidth(int totalCount, int needCount);
    // The cooperation cash of the partner home and the money records: "1.5 元".
    static std::string CashText(float yuan);
    // The withdrawal page's cash and the production reward: "1.5元".
    static std::string YuanText(float yuan);
    // Below the minimum the page refuses without asking the server (0.3 itself is enough,
    // though 0.3f is a hair below 0.3).
    static bool BelowMinimumWithdraw(float yuan);

    // A mission row's button for a status: its caption and whether it can be pressed
    // (nothing for a status the client does not know: the button is left as it is).
    enum class MissionPress { None, Recruit, Claim };
    struct MissionButton {
        std::string caption;
        std::optional<bool> interactable;
        MissionPress press = MissionPress::None;
    };
    static MissionButton MissionButtonFor(int status);

    // What a page does with a server code: show a toast, open the WeChat binding prompt,
    // take the success road, or nothing.
    struct Reaction {
        enum class Kind { Success, Toast, OpenBinding, Nothing };
        Kind kind = Kind::Nothing;
        std::string toast;
    };
    static Reaction InviteReaction(int code);
    static Reaction WithdrawReaction(int code);
};
