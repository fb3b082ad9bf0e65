// Byte forms: packed integers, strings, booleans, floats and the message header, and what the
// reader refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/net/net_buffer.h"
#include "platform/net/net_message.h"

namespace lf {
namespace {

using Bytes = std::vector<uint8_t>;

// The expected bytes are literals, so a mistake shared by writer and reader cannot cancel itself
// out. Each byte carries seven bits, lowest first, with the top bit set while more follow: 300 is
// 2 * 128 + 44, so it becomes 0x2C | 0x80 = 0xAC and then 0x02. The pairs 127/128 and 16383/16384
// sit on the edges where one more byte is needed.
TEST(NetBuffer, PackedUnsignedIntegersTakeTheShortestFormAndReadBack) {
    const struct {
        uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {0xBDB0AFEA, {0xEA, 0xDF, 0xC2, 0xED, 0x0B}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        NetWriter w;
        w.WritePackedUInt32(c.value);
        EXPECT_EQ(w.bytes(), c.bytes) << c.value;
        // The reader gets the table's bytes, not the writer's output, so the two directions fail
        // independently. Done() also catches a read that stops too early.
        NetReader r(c.bytes.data(), c.bytes.size());
        uint32_t v = 0;
        EXPECT_TRUE(r.ReadPackedUInt32(v) && r.Done()) << c.value;
        EXPECT_EQ(v, c.value);
    }
    // A negative int travels as its two's-complement pattern.
    NetWriter w;
    w.WriteInt(-1);
    EXPECT_EQ(w.bytes(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
    NetReader r(w.data(), w.size());
    int v = 0;
    EXPECT_TRUE(r.ReadInt(v));
    EXPECT_EQ(v, -1);
}

TEST(NetBuffer, TheReaderRefusesWhatNoWriterProducesAndStaysFailed) {
    // Four bytes carry 28 bits, so the fifth has room for four more: 0x0F is its largest value and
    // 0x10 would set bit 32. The padded rows do decode arithmetically, 0x81 0x80 0x00 to 1, but 1
    // has the shorter form 0x01, and one value must have one encoding.
    const struct {
        const char* what;
        Bytes bytes;
    } packed[] = {
        {"nothing", {}},
        {"cut after a continuation", {0x80}},
        {"cut in the middle", {0xFF, 0xFF}},
        {"more than 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x10}},
        {"six bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}},
        {"padded zero", {0x80, 0x00}},
        {"padded value", {0x81, 0x80, 0x00}},
    };
    for (const auto& c : packed) {
        NetReader r(c.bytes.data(), c.bytes.size());
        uint32_t v = 12345;
        EXPECT_FALSE(r.ReadPackedUInt32(v)) << c.what;
        EXPECT_EQ(v, 12345u) << c.what << ": a failed read leaves the target alone";
        EXPECT_FALSE(r.ok());
        // Failure belongs to the reader and not to a single call, so a decoder may chain several
        // reads and check the result once.
        uint8_t b = 0;
        EXPECT_FALSE(r.ReadByte(b)) << "every later read fails too";
    }
    const Bytes two = {2};
    NetReader rb(two.data(), two.size());
    bool flag = false;
    EXPECT_FALSE(rb.ReadBool(flag)) << "a bool is 0 or 1";
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        NetWriter w;
        w.WriteFloat(bad);
        NetReader rf(w.data(), w.size());
        float f = 0;
        EXPECT_FALSE(rf.ReadFloat(f));
    }
    const Bytes zero = {0};
    NetReader rz(zero.data(), zero.size());
    uint32_t id = 0;
    EXPECT_FALSE(rz.ReadNetId(id)) << "instance id 0 is nobody";
}

TEST(NetBuffer, StringsAreBoundedUtf8AndNamesArePlainText) {
    // The limit and the plain flag are arguments of the read, not of the write. Plain is stricter
    // than valid UTF-8: a newline passes as free text but not as a name. 0xC2 0x85 is well-formed
    // UTF-8 for the control character U+0085, so looking for single bytes below 0x20 would miss
    // it. 0xC0 0xAF is a slash spelled in two bytes where one is enough.
    const struct {
        const char* what;
        std::string text;
        size_t limit;
        bool plain;
        bool ok;
    } cases[] = {
        {"ascii", "Castle", 64, true, true},
        {"accents and emoji", "Partida de Jos\xC3\xA9 \xF0\x9F\x8E\xAE", 64, true, true},
        {"empty", "", 64, true, true},
        {"at the limit", std::string(8, 'a'), 8, true, true},
        {"over the limit", std::string(9, 'a'), 8, true, false},
        {"broken sequence", "a\xC3(", 64, false, false},
        {"overlong slash", "\xC0\xAF", 64, false, false},
        {"surrogate", "\xED\xA0\x80", 64, false, false},
        {"cut sequence", "\xE2\x82", 64, false, false},
        {"newline in a name", "a\nb", 64, true, false},
        {"newline in free text", "a\nb", 64, false, true},
        {"escape in a name", "\x1B[31m", 64, true, false},
        {"C1 control in a name", "a\xC2\x85", 64, true, false},
        {"delete in a name", "a\x7F", 64, true, false},
    };
    for (const auto& c : cases) {
        NetWriter w;
        w.WriteString(c.text);
        NetReader r(w.data(), w.size());
        std::string out = "untouched";
        EXPECT_EQ(r.ReadString(out, c.limit, c.plain), c.ok) << c.what;
        EXPECT_EQ(out, c.ok ? c.text : std::string("untouched")) << c.what;
    }
    // A length that runs past the end.
    const Bytes cut = {5, 'a', 'b'};
    // The prefix promises 5 bytes and 2 remain, so the length must be compared with the rest of
    // the buffer before anything is copied.
    NetReader r(cut.data(), cut.size());
    std::string s;
    EXPECT_FALSE(r.ReadString(s));
}

TEST(NetBuffer, MessagesCarryTheirBodyLengthInTheHeader) {
    NetWriter w;
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(0xBDB0AFEA);
    w.WriteNetId(7);
    w.WriteInt(2);
    ASSERT_TRUE(w.FinishMessage());
    // 16-bit length of what follows the 4-byte header, 16-bit type 5, packed id, instance id, argument.
    EXPECT_EQ(w.bytes(), (Bytes{7, 0, 5, 0, 0xEA, 0xDF, 0xC2, 0xED, 0x0B, 7, 2}));
    NetMessageView m;
    std::string error;
    ASSERT_TRUE(DecodeMessage(w.data(), w.size(), m, error)) << error;
    EXPECT_EQ(m.type, 5);
    // Five bytes of packed identifier, one of instance id and one of argument; the 4-byte header
    // is not part of the body.
    EXPECT_EQ(m.body.remaining(), 7u);
    // A body that does not fit 16 bits cannot be finished (and so is never sent).
    NetWriter big;
    big.StartMessage(2);
    for (size_t i = 0; i < net_limits::kMaxBodyBytes + 1; ++i) big.WriteByte(0);
    EXPECT_FALSE(big.FinishMessage());
}

}  // namespace
}  // namespace lf
