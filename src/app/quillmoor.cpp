#include "platform/log/log.h"

int main() {
    qm::debuglog::write("Quillmoor: the engine is being built; nothing to play yet.");
    return 0;
}
