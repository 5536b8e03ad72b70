/*
 * Copies the server's profile into the observable values, and its grass and milk into the stored
 * water and fruit counts.
 */
#include "client/game/PlayerData.h"

#include "client/game/LocalStorage.h"

void PlayerData::InitServerData(const UserInfo& info) {
    // A plain int that notifies nobody, set before the values whose observers may read it.
    AccountType = info.account_type;
    if (AccountType == 2) LocalStorage::SetIsBindWX(true);
    NickName.SetValue(info.nick_name);
    Avarta.SetValue(info.avatar);
    Cash.SetValue(static_cast<float>(info.cash));
    InviteCode.SetValue(info.invite_code);
    GameStartTime.SetValue(info.first_login);
    LocalStorage::ScbWaterCount().SetValue(info.grass);
    LocalStorage::ScbFruitCount().SetValue(info.milk);
}
