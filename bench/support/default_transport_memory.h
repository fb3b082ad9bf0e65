#pragma once
// While one of these lives, the transport library takes its memory from the C allocator, as it
// does untouched; when it goes, the engine's pool again. For the bare library's side of a
// benchmark, so that it shows what the library costs as it comes. Only the bare side's hosts may
// run meanwhile: what a session's hosts hold came from the pool (the pool takes back memory from
// either, the C allocator only its own).

#include <enet/enet.h>

#include <cstdlib>

#include "platform/net/transport_memory.h"

namespace lf::bench {

class DefaultTransportMemory {
public:
    DefaultTransportMemory() { Use(&std::malloc, &std::free); }
    ~DefaultTransportMemory() { Use(&TransportAllocate, &TransportFree); }
    DefaultTransportMemory(const DefaultTransportMemory&) = delete;
    DefaultTransportMemory& operator=(const DefaultTransportMemory&) = delete;

private:
    static void Use(void* (*allocate)(size_t), void (*release)(void*)) {
        ENetCallbacks hooks{};
        hooks.malloc = allocate;
        hooks.free = release;
        enet_initialize_with_callbacks(ENET_VERSION, &hooks);
    }
};

}  // namespace lf::bench
