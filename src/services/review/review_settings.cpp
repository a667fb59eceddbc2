/*
 * Puts the built-in address and any passed in through one policy, made per call from the
 * promotion's store hosts.
 */
#include "services/review/review_settings.h"

#include "services/promotion/promotion_settings.h"

namespace review {

qm::AddressCheck checkReviewAddress(std::string_view raw) {
    const qm::AddressPolicy policy{promo::promotionSettings().storeHosts, false};
    return qm::checkAddress(raw, policy);
}

qm::AddressCheck reviewAddress() {
    return checkReviewAddress(QM_REVIEW_ADDRESS);
}

}  // namespace review
