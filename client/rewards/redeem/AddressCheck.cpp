/*
 * Checks a delivery address in two steps: all six fields are trimmed, then tested in form order
 * until one fails, whose message is returned. Limits are counted in bytes of UTF-8, not in
 * characters.
 */
#include "client/rewards/redeem/AddressCheck.h"

#include <cctype>

namespace {

// Both kinds of space may be mixed in any order at either end. Text made only of spaces becomes
// empty, because the second loop stops at begin.
std::string Trim(const std::string& text) {
    // ASCII spaces and the full-width space (U+3000) that Chinese keyboards type.
    static const std::string kIdeographicSpace = "\xE3\x80\x80";
    size_t begin = 0, end = text.size();
    for (;;) {
        // The cast matters: isspace is undefined for negative values, which bytes of Chinese text
        // can be where char is signed.
        if (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
            ++begin;
        } else if (end - begin >= 3 && text.compare(begin, 3, kIdeographicSpace) == 0) {
            begin += 3;
        } else {
            break;
        }
    }
    for (;;) {
        if (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
            --end;
        } else if (end - begin >= 3 && text.compare(end - 3, 3, kIdeographicSpace) == 0) {
            end -= 3;
        } else {
            break;
        }
    }
    return text.substr(begin, end - begin);
}

bool IsMobileNumber(const std::string& phone) {
    // Full-width digits fail here or below, as each takes three bytes.
    if (phone.size() != 11 || phone[0] != '1') return false;
    for (char c : phone) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

AdressInfo AddressCheck::Trimmed(const AdressInfo& a) {
    return AdressInfo{Trim(a.name), Trim(a.phone),  Trim(a.province),
                      Trim(a.city), Trim(a.county), Trim(a.detail_address)};
}

std::string AddressCheck::Problem(const AdressInfo& raw) {
    const AdressInfo a = Trimmed(raw);
    // The server keeps at most 64 bytes of each field and 256 of the detail (21 and 85
    // Chinese characters).
    struct Field {
        // Refers into the trimmed copy, which also lets the loop recognise the phone by its
        // address.
        const std::string& text;
        const char* missing;
        const char* tooLong;
        size_t maxBytes;
    };
    const Field fields[] = {
        {a.name, "请填写收货人姓名", "收货人姓名太长了", 64},
        {a.phone, "请填写手机号码", "请填写11位手机号码", 32},
        {a.province, "请填写所在省份", "省份名称太长了", 64},
        {a.city, "请填写所在城市", "城市名称太长了", 64},
        {a.county, "请填写所在区县", "区县名称太长了", 64},
        {a.detail_address, "请填写详细地址", "详细地址太长了", 256},
    };
    for (const auto& field : fields) {
        if (field.text.empty()) return field.missing;
        // 22 Chinese characters are 66 bytes and exceed a limit of 64.
        if (field.text.size() > field.maxBytes) return field.tooLong;
        // Twelve digits pass the 32-byte limit but are caught here.
        if (&field.text == &a.phone && !IsMobileNumber(a.phone)) return "请填写11位手机号码";
    }
    return {};
}
