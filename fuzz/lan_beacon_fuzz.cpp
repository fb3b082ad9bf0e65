// Fuzzes the LAN beacon parser and the host-name fitting: no crash or out-of-bounds read on any
// datagram; whatever parses encodes back to the same bytes; fitted names are always plain text
// that fits a beacon.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_seeds.h"
#include "platform/net/lan_beacon.h"
#include "platform/net/net_buffer.h"

namespace {
constexpr uint32_t kKey = 0x4C616E74;

std::vector<unsigned char> Seed(const std::string& text, uint16_t port) {
    lf::LanBeacon b;
    b.key = kKey;
    b.version = lf::beacon_limits::kPlayerCountFormat;
    b.gamePort = port;
    b.text = text;
    b.players = 1;
    b.playerLimit = 4;
    std::vector<uint8_t> out;
    lf::EncodeBeacon(b, out);
    return {out.begin(), out.end()};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    lf::fuzz::MaybeWriteSeeds(*argc, *argv,
                              {Seed("Sala de Ana", 7777), Seed("", 1), Seed("Jos\xC3\xA9 \xF0\x9F\x8E\xAE", 65535),
                               Seed(std::string(48, 'x'), 40000)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lf::LanBeacon b;
    if (lf::ParseBeacon(data, size, kKey, lf::beacon_limits::kPlayerCountFormat, b) == lf::BeaconError::None) {
        if (b.text.size() > lf::beacon_limits::kMaxTextBytes || !lf::IsPlainText(b.text) || b.gamePort == 0) std::abort();
        if (b.version >= lf::beacon_limits::kPlayerCountFormat && (b.playerLimit == 0 || b.players > b.playerLimit))
            std::abort();
        std::vector<uint8_t> again;
        if (!lf::EncodeBeacon(b, again) || again.size() != size || !std::equal(again.begin(), again.end(), data))
            std::abort();
    }
    const std::string fitted = lf::FitBeaconText(std::string(reinterpret_cast<const char*>(data), size));
    if (fitted.size() > lf::beacon_limits::kMaxTextBytes || !lf::IsPlainText(fitted)) std::abort();
    if (lf::FitBeaconText(fitted) != fitted) std::abort();  // fitting is idempotent
    return 0;
}
