// The redeem shop with its stock and refusal codes, and the delivery address.
#include <algorithm>
#include <array>

#include "devserver/Database.h"
#include "devserver/GameRules.h"
#include "devserver/ServerClock.h"

namespace devserver {

namespace {

// type 1 a WeChat red packet (paid in cash, needs WeChat), type 2 goods shipped to the
// address (paid in fruit). price_type 1 cash in fen, 2 fruit.
struct Product {
    int id;  // the sku_id
    int type;
    const char* name;
    const char* describe;
    int priceType;
    int price;
    const char* priceText;
};
// The ids are stored in shop_stock and redemptions, so an entry must keep its id once it has been
// sold. priceText is written by hand and has to agree with price: 30 fen reads 0.3元.
constexpr std::array<Product, 4> kCatalogue{{
    {1, 1, "微信红包0.3元", "提现到已绑定的微信", 1, 30, "0.3元"},
    {2, 1, "微信红包1元", "提现到已绑定的微信", 1, 100, "1元"},
    {3, 2, "纯牛奶一箱", "包邮到家", 2, 500, "500牛奶"},
    {4, 2, "精美水杯", "包邮到家", 2, 300, "300牛奶"},
}};
constexpr int64_t kDefaultStock = 100;

// A product without a row still has the default stock, while a stored 0 means sold out. Nothing is
// inserted here; the first redemption creates the row.
int64_t Stock(Database& db, int skuId) {
    auto s = db.Prepare("SELECT stock FROM shop_stock WHERE sku_id = ?1");
    s.Bind(1, skuId);
    return s.Step() ? s.Int(0) : kDefaultStock;
}

std::vector<RedeemInfo> Catalogue(Database& db) {
    std::vector<RedeemInfo> items;
    for (const auto& p : kCatalogue) {
        items.push_back(RedeemInfo{p.id, p.type, p.name, p.describe, p.priceType, p.price, p.priceText,
                                   Stock(db, p.id) > 0 ? "1" : "0"});
    }
    return items;
}

// Gives nullopt when the player has no row, which Redeem refuses and Address turns into an empty
// address. The column order of the query must match the member order of AdressInfo.
std::optional<AdressInfo> StoredAddress(RouteContext& ctx) {
    auto s =
        ctx.db.Prepare("SELECT name, phone, province, city, county, detail_address FROM addresses WHERE user_id = ?1");
    s.Bind(1, ctx.User().id);
    if (!s.Step()) return std::nullopt;
    return AdressInfo{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5)};
}

engine::Json RedeemList(RouteContext& ctx) {
    RedeemListInfoResponse response;
    response.items = Catalogue(ctx.db);
    return engine::ToJson(response);
}

// Every check comes before the first change, and their order decides which code the client sees
// when several fail. type picks the precondition and priceType the balance to charge,
// independently of each other.
engine::Json Redeem(RouteContext& ctx) {
    auto request = ctx.Read<RedeemRequest>();
    RequireAndroidId(request.android_id);
    const auto* p = &RequireEntry(kCatalogue, request.sku_id, "sku_id");
    auto& u = ctx.User();
    if (p->type == 1) RequireWechatBound(u);
    if (p->type == 2) {
        auto address = StoredAddress(ctx);
        if (!address || address->IsEmpty()) throw BusinessError(codes::kNoAddress, "请先填写收货地址");
    }
    // This count is written back below less one, so no other redemption of the product may come
    // between the read and the write.
    int64_t stock = Stock(ctx.db, p->id);
    if (stock <= 0) throw BusinessError(codes::kOutOfStock, "库存不足");
    // A balance equal to the price is enough: 30 fen buys the 30 fen packet and leaves 0.
    if (p->priceType == 1 && u.cash < p->price) throw BusinessError(codes::kBalanceTooLow, "红包不足");
    if (p->priceType == 2 && u.milk < p->price) throw BusinessError(codes::kNotEnoughFruit, "牛奶不足");
    if (p->priceType == 1)
        u.cash -= p->price;
    else
        u.milk -= p->price;
    // The first sale finds no row and inserts 99, from the default of 100; later sales overwrite
    // the count.
    auto setStock = ctx.db.Prepare(
        "INSERT INTO shop_stock (sku_id, stock) VALUES (?1, ?2) ON CONFLICT (sku_id) DO UPDATE SET stock = "
        "excluded.stock");
    setStock.Bind(1, p->id).Bind(2, stock - 1);
    setStock.Run();
    // Only the product and the time are kept, not the price, so the history shows the name and
    // price text that the catalogue has now.
    auto record = ctx.db.Prepare("INSERT INTO redemptions (user_id, sku_id, time, android_id) VALUES (?1, ?2, ?3, ?4)");
    record.Bind(1, u.id).Bind(2, p->id).Bind(3, ctx.now).Bind(4, request.android_id);
    record.Run();
    RedeemResponse response;
    response.cash = static_cast<int>(u.cash);
    response.milk = static_cast<int>(u.milk);
    // Read after the stock was written, so a product whose last piece was just taken already shows
    // "0".
    response.redeem_list = Catalogue(ctx.db);
    return engine::ToJson(response);
}

// A redemption is under review for a day, then shipped.
constexpr int64_t kReviewSeconds = 86400;

// Newest first, with rowid settling redemptions of the same second. The limit of 50 applies before
// unknown products are skipped, so the list can be shorter.
engine::Json RedeemRecords(RouteContext& ctx) {
    auto s = ctx.db.Prepare(
        "SELECT sku_id, time FROM redemptions WHERE user_id = ?1 ORDER BY time DESC, rowid DESC LIMIT 50");
    s.Bind(1, ctx.User().id);
    RedeemRecordsResponse response;
    while (s.Step()) {
        const auto* p = FindEntry(kCatalogue, static_cast<int>(s.Int(0)));
        if (!p) continue;
        std::string time = ServerClock::DateTimeText(s.Int(1)).substr(0, 16);
        // The status is worked out from the age on each call and stored nowhere: 86399 seconds is
        // still under review, 86400 is shipped.
        response.items.push_back(RedeemRecord{p->id, p->name, p->priceText, time,
                                              ctx.now - s.Int(1) < kReviewSeconds ? "审核中" : "已发货"});
    }
    return engine::ToJson(response);
}

engine::Json Address(RouteContext& ctx) {
    return engine::ToJson(StoredAddress(ctx).value_or(AdressInfo{}));
}

// A player has one address, and the upsert replaces all its fields at once, so the checks run
// before it.
engine::Json AddressChange(RouteContext& ctx) {
    auto a = ctx.Read<AdressInfo>();
    RequireText(a.name, 64, true, "name");
    RequireText(a.phone, 32, true, "phone");
    RequireText(a.province, 64, true, "province");
    RequireText(a.city, 64, true, "city");
    RequireText(a.county, 64, true, "county");
    RequireText(a.detail_address, 256, true, "detail_address");
    auto s = ctx.db.Prepare(
        "INSERT INTO addresses (user_id, name, phone, province, city, county, detail_address) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (user_id) DO UPDATE SET name = excluded.name, "
        "phone = excluded.phone, province = excluded.province, city = excluded.city, county = excluded.county, "
        "detail_address = excluded.detail_address");
    s.Bind(1, ctx.User().id).Bind(2, a.name).Bind(3, a.phone).Bind(4, a.province).Bind(5, a.city);
    s.Bind(6, a.county).Bind(7, a.detail_address);
    s.Run();
    return engine::ToJson(a);
}

}  // namespace

// The handlers have internal linkage, so this table is how code outside reaches them.
void AddShopRoutes(RouteTable& table) {
    table.Add("/api/shop/redeem_list", RedeemList);
    table.Add("/api/shop/redeem", Redeem);
    table.Add("/api/shop/redeem_records", RedeemRecords);
    table.Add("/api/user/address", Address);
    table.Add("/api/user/address_change", AddressChange);
}

}  // namespace devserver
