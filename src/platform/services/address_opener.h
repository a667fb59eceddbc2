#pragma once
// Opening an address outside the app (a store page in the browser). Only checked addresses can be opened:
// the address handed on is the one the check rebuilt, never downloaded text.
#include <string>
#include <vector>

#include "platform/http/address_check.h"

namespace qm {

class AddressOpener {
  public:
    virtual ~AddressOpener() = default;
    // Opens the address with the desktop's handler; false (and a log line) when it cannot, or when the
    // address is empty.
    virtual bool open(const CheckedAddress& address) = 0;
};

// The desktop: SDL's URL opener (a browser through the system's handler for https).
class DesktopAddressOpener : public AddressOpener {
  public:
    bool open(const CheckedAddress& address) override;
};

// Tests: remembers what would have been opened.
class RecordingAddressOpener : public AddressOpener {
  public:
    bool open(const CheckedAddress& address) override {
        if (address.empty()) return false;
        opened.push_back(address.str());
        return true;
    }
    std::vector<std::string> opened;
};

}  // namespace qm
