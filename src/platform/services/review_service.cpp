/*
 * Maps review error codes to static names that callers must not free.
 */
#include "platform/services/review_service.h"

namespace qm {

const char* reviewErrorName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ReviewErrorCode::InternalError:
            return "InternalError";
    }
    // Reached only by a value outside the named codes.
    return "Unknown";
}

}  // namespace qm
