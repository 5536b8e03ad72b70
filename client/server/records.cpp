/*
 * Tests an address for blankness; a single space counts as text.
 */
#include "client/server/records.h"

bool AdressInfo::IsEmpty() const {
    return name.empty() && phone.empty() && province.empty() && city.empty() && county.empty() &&
           detail_address.empty();
}
