#pragma once
// The game's review page: a deployment setting fixed when the game is built (CMake cache value
// QM_REVIEW_ADDRESS), never read from files or the environment. It is opened only after the address check,
// with the promotion's store hosts as the hosts it may name.
#include <string_view>

#include "platform/http/address_check.h"

namespace review {

// The page this build was made with, checked; an empty address when none is configured or the check refused
// it (`fault` then says why).
qm::AddressCheck reviewAddress();
qm::AddressCheck checkReviewAddress(std::string_view raw);

}  // namespace review
