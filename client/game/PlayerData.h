// The player's profile as reactive values that pages observe: cash in fen, nickname,
// avatar, invite code and the first-login time. Not persisted; filled from the profile at
// every start. One per Application. Main thread only.
#pragma once

#include <string>

#include "client/framework/CSharpSingleton.h"
#include "client/server/records.h"
#include "engine/reactive/ReactiveProperty.h"

class PlayerData : public CSharpSingleton<PlayerData> {
public:
    engine::ReactiveProperty<float> Cash{0.0f};  // fen; shown as Cash / 100 "元"
    engine::ReactiveProperty<std::string> NickName{""};
    // A non-empty avatar address means the account is bound to WeChat.
    engine::ReactiveProperty<std::string> Avarta{""};
    engine::ReactiveProperty<std::string> InviteCode{""};
    engine::ReactiveProperty<int> GameStartTime{0};
    engine::ReactiveProperty<std::string> Name{""};
    int AccountType = 0;  // 2 = a WeChat account

    void InitServerData(const UserInfo& info);
};
