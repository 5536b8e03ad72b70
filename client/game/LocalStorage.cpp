/*
 * Keeps the player's values in three ways behind static accessors. Reactive properties live in one
 * state object per application, load when it is created and save themselves on change. Plain
 * values have no copy in memory: their getters and setters go straight to the stored settings
 * under a fixed key. The remaining values are ordinary members of the same state object, handed
 * out by reference and gone when it is. The key strings tie this code to data already saved, so
 * changing one makes the old value unreachable.
 */
#include "client/game/LocalStorage.h"

#include "client/framework/ApplicationState.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/storage/StoredSettings.h"

namespace {

// Member order is creation order, which is the order the values are first written on a
// fresh install.
struct LocalStorageState {
    // A default equal to the type's zero, as here, is no change at construction, so nothing is
    // written until the value first differs.
    LocalBoolProperty IsPrivacyAgree{"isPrivacyAgree", false};
    LocalIntProperty ScbTodayWaterCount{"TodayWaterCount", 0};
    LocalIntProperty ScbWaterCount{"WaterCount", 0};
    // The tree's age, progress and fruit are all computed from this total.
    LocalIntProperty ScbWateredCount{"WateredCount", 0};
    LocalIntProperty ScbWateringCount{"WateringCount", 0};
    LocalIntProperty ScbFruitCount{"FruitCount", 0};
    LocalIntProperty TreasureBoxDrawCount{"TreasureBoxDrawCount", 0};
    LocalIntProperty TreasureBoxWateringCount{"TreasureBoxWateringCount", 0};
    // On a fresh install the default of 5 differs from the initial 0, so it is stored during
    // construction.
    LocalIntProperty ScbLocalWaterItemCount{"ScbLocalWaterItemCount", 5};
    LocalIntProperty ScbLocalWatering{"ScbLocalWatering", 0};
    // Starts at 1, not 0, and is therefore also written on a fresh install.
    LocalIntProperty ScbHasDrawWaterReward{"ScbHasDrawWaterReward", 1};

    // From here on the members are plain memory: changing them writes nothing and notifies nobody.
    std::vector<CowList> cow_list;
    int TodayFeedCount = 0;
    int TodayRewardCount = 0;
    int TodayRewardTime = 0;
    int TodayRewardGet = 0;
};

LocalStorageState& State() {
    return ApplicationState<LocalStorageState>();
}

engine::StoredSettings& Settings() {
    // Require is given the name of this class as the purpose of the request, and the settings are
    // looked up afresh at each call.
    return engine::Application::Require("LocalStorage").Services().Get<engine::StoredSettings>();
}

// Plain bools read true only for a stored 1, like the persisted ones.
bool GetBool(const char* key, bool defaultValue) {
    return Settings().GetInt(key, defaultValue ? 1 : 0) == 1;
}
void SetBool(const char* key, bool value) {
    // No Save call follows here, unlike in the reactive properties, which flush after each change.
    Settings().SetInt(key, value ? 1 : 0);
}
int GetInt(const char* key, int defaultValue) {
    return Settings().GetInt(key, defaultValue);
}
void SetInt(const char* key, int value) {
    Settings().SetInt(key, value);
}

}  // namespace

// This and the next ten accessors return references into the state object, so callers can
// subscribe or assign. Do not hold one beyond the current Application.
LocalBoolProperty& LocalStorage::IsPrivacyAgree() {
    return State().IsPrivacyAgree;
}
LocalIntProperty& LocalStorage::ScbTodayWaterCount() {
    return State().ScbTodayWaterCount;
}
LocalIntProperty& LocalStorage::ScbWaterCount() {
    return State().ScbWaterCount;
}
LocalIntProperty& LocalStorage::ScbWateredCount() {
    return State().ScbWateredCount;
}
LocalIntProperty& LocalStorage::ScbWateringCount() {
    return State().ScbWateringCount;
}
LocalIntProperty& LocalStorage::ScbFruitCount() {
    return State().ScbFruitCount;
}
LocalIntProperty& LocalStorage::TreasureBoxDrawCount() {
    return State().TreasureBoxDrawCount;
}
LocalIntProperty& LocalStorage::TreasureBoxWateringCount() {
    return State().TreasureBoxWateringCount;
}
LocalIntProperty& LocalStorage::ScbLocalWaterItemCount() {
    return State().ScbLocalWaterItemCount;
}
LocalIntProperty& LocalStorage::ScbLocalWatering() {
    return State().ScbLocalWatering;
}
LocalIntProperty& LocalStorage::ScbHasDrawWaterReward() {
    return State().ScbHasDrawWaterReward;
}

// Reads true until false has been stored, so a fresh install counts as a first entry.
bool LocalStorage::UserFisrtEnteredHomePage() {
    return GetBool("UserFisrtEnteredHomePage", true);
}
void LocalStorage::SetUserFisrtEnteredHomePage(bool value) {
    SetBool("UserFisrtEnteredHomePage", value);
}

bool LocalStorage::IsBindWX() {
    // Any non-zero value counts here: a stored 2 reads true, while GetBool would read it as false.
    return GetInt("IsBindWX", 0) != 0;
}
void LocalStorage::SetIsBindWX(bool value) {
    if (value) SetInt("IsBindWX", 1);
}

int LocalStorage::TotalPlayDay() {
    return GetInt("TotalPlayDay", 0);
}
void LocalStorage::SetTotalPlayDay(int value) {
    SetInt("TotalPlayDay", value);
}
int LocalStorage::WheelFreeCount() {
    // This key begins with a lower-case letter, unlike the method name; the stored spelling is the
    // one that matters.
    return GetInt("wheelFreeCount", 0);
}
void LocalStorage::SetWheelFreeCount(int value) {
    SetInt("wheelFreeCount", value);
}
int LocalStorage::WheelTotalCount() {
    return GetInt("wheelTotalCount", 0);
}
void LocalStorage::SetWheelTotalCount(int value) {
    SetInt("wheelTotalCount", value);
}
int LocalStorage::WaterTimes() {
    // The default is 1, so a player with nothing stored starts at one and not at zero.
    return GetInt("waterTimes", 1);
}
void LocalStorage::SetWaterTimes(int value) {
    SetInt("waterTimes", value);
}
bool LocalStorage::IsFisrtHarvestMilk() {
    // True by default, like the other flags that stay set until something clears them.
    return GetBool("IsFisrtHarvestMilk", true);
}
void LocalStorage::SetIsFisrtHarvestMilk(bool value) {
    SetBool("IsFisrtHarvestMilk", value);
}
int LocalStorage::YesterdayWateringQuantity() {
    return GetInt("YesterdayWateringQuantity", 0);
}
void LocalStorage::SetYesterdayWateringQuantity(int value) {
    SetInt("YesterdayWateringQuantity", value);
}
int LocalStorage::TreeStatus() {
    return GetInt("TreeStatus", 0);
}
void LocalStorage::SetTreeStatus(int value) {
    SetInt("TreeStatus", value);
}
int LocalStorage::RVLimitStartTime() {
    // Stored as an int, so the value assigned must fit in one; 0 is what an unset start time reads
    // as.
    return GetInt("RVLimitStartTime", 0);
}
void LocalStorage::SetRVLimitStartTime(int value) {
    SetInt("RVLimitStartTime", value);
}
bool LocalStorage::IsRVLimitReach() {
    return GetBool("IsRVLimitReach", false);
}
void LocalStorage::SetIsRVLimitReach(bool value) {
    SetBool("IsRVLimitReach", value);
}
bool LocalStorage::IsBornType() {
    return GetBool("IsBornType", true);
}
void LocalStorage::SetIsBornType(bool value) {
    SetBool("IsBornType", value);
}
bool LocalStorage::UserGuideShow() {
    return GetBool("UserGuideShow", true);
}
void LocalStorage::SetUserGuideShow(bool value) {
    SetBool("UserGuideShow", value);
}

void LocalStorage::SetRedPacketListDone(int index) {
    // Each index has its own key, so index 3 writes 1 under "RedPacket3" and leaves the other
    // items alone.
    SetInt(("RedPacket" + std::to_string(index)).c_str(), 1);
}

bool LocalStorage::IsRedPacketListDone(int index) {
    std::string key = "RedPacket" + std::to_string(index);
    // A missing key and a stored value other than 1 both read as not done.
    return Settings().HasKey(key) && Settings().GetInt(key, 0) == 1;
}

// The caller gets the live list, so edits are seen by the next reader, and replacing its contents
// invalidates iterators held elsewhere.
std::vector<CowList>& LocalStorage::cow_list() {
    return State().cow_list;
}
// The counters below are also returned by reference and start at 0 in each new state object.
int& LocalStorage::TodayFeedCount() {
    return State().TodayFeedCount;
}
int& LocalStorage::TodayRewardCount() {
    return State().TodayRewardCount;
}
int& LocalStorage::TodayRewardTime() {
    return State().TodayRewardTime;
}
int& LocalStorage::TodayRewardGet() {
    return State().TodayRewardGet;
}
