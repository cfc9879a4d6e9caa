/*
 * Gives a retailer's list entry its position and the name it is searched by.
 */
#include "app/screens/list/RetailerListItem.h"

void RetailerListItem::SetRetailerObject(const RetailerHolder& re) {
    m_InternalLocation = platform::Location{};
    m_InternalLocation.latitudeLongitude = {re.retailer.latitude, re.retailer.longitude};
    m_SearchTerm = re.retailer.name;
}
