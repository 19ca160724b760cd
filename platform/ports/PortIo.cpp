#include "platform/ports/PortIo.h"

namespace platform {
namespace {

// What an empty bus answers: reads float high, writes go nowhere.
class EmptyBus final : public PortIo {
public:
    void Out32(uint16_t, uint32_t) override {}
    uint32_t In32(uint16_t) override { return 0xFFFFFFFFu; }
    uint16_t In16(uint16_t) override { return 0xFFFFu; }
    uint8_t In8(uint16_t) override { return 0xFFu; }
};

EmptyBus g_emptyBus;
PortIo* g_backend = &g_emptyBus;

} // namespace

PortIo& Ports() {
    return *g_backend;
}

void SetPorts(PortIo* backend) {
    g_backend = backend ? backend : &g_emptyBus;
}

} // namespace platform
