/*
 * Turns values into the bytes of outgoing messages and reads them back out of received bytes. The
 * writer collects everything in one vector: a message is started, its body appended, and its
 * length filled in last, once it is known. The reader moves a cursor over memory it does not own,
 * so those bytes must outlive it. Its composite reads are built on the integer reads and pass
 * their failure on, and a result reaches the caller's variable only after its checks have passed.
 */
#include "platform/net/net_buffer.h"

#include <cmath>
#include <cstring>

namespace lf {

namespace {

// Valid UTF-8; with allowControls false also no C0, DEL or C1 control characters.
bool CheckUtf8(std::string_view text, bool allowControls) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x80) {
            if (!allowControls && (c < 0x20 || c == 0x7F)) return false;
            ++i;
            continue;
        }
        // The lead byte's top bits give the sequence length and its low bits start the code point.
        // C3 A9 gives length 2 and 3, then (3 << 6) | 0x29 = 0xE9.
        size_t len = 0;
        uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<uint8_t>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        // C1 controls.
        if (!allowControls && cp >= 0x80 && cp < 0xA0) return false;
        i += len;
    }
    return true;
}

}  // namespace

bool IsPlainText(std::string_view text) { return CheckUtf8(text, false); }

// --- writer

void NetWriter::WriteUInt16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void NetWriter::WriteUInt32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void NetWriter::WritePackedUInt32(uint32_t v) {
    // 300 (0x12C) is written as AC 02: the low seven bits 0x2C with the high bit set, then 300 >>
    // 7 = 2. Zero skips the loop and still takes one byte.
    while (v >= 0x80) {
        bytes_.push_back(static_cast<uint8_t>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(v));
}

void NetWriter::WriteFloat(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    WriteUInt32(bits);
}

void NetWriter::WriteString(std::string_view s) {
    WritePackedUInt32(static_cast<uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void NetWriter::StartMessage(uint16_t type) {
    bytes_.clear();
    WriteUInt16(0);  // length placeholder, filled by FinishMessage
    WriteUInt16(type);
}

bool NetWriter::FinishMessage() {
    if (bytes_.size() < 4) return false;
    const size_t body = bytes_.size() - 4;
    if (body > 0xFFFF) return false;
    PatchUInt16(0, static_cast<uint16_t>(body));
    return true;
}

void NetWriter::PatchUInt16(size_t offset, uint16_t v) {
    // There is no bounds check here: the caller guarantees that offset + 1 is inside the buffer,
    // as FinishMessage does by its size test.
    bytes_[offset] = static_cast<uint8_t>(v & 0xFF);
    bytes_[offset + 1] = static_cast<uint8_t>(v >> 8);
}

// --- reader

bool NetReader::ReadByte(uint8_t& out) {
    if (failed_ || pos_ + 1 > size_) return Fail();
    out = data_[pos_++];
    return true;
}

bool NetReader::ReadUInt16(uint16_t& out) {
    if (failed_ || size_ - pos_ < 2) return Fail();
    out = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
}

bool NetReader::ReadUInt32(uint32_t& out) {
    if (failed_ || size_ - pos_ < 4) return Fail();
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_ + static_cast<size_t>(i)]) << (8 * i);
    out = v;
    pos_ += 4;
    return true;
}

bool NetReader::ReadPackedUInt32(uint32_t& out) {
    if (failed_) return false;
    uint32_t v = 0;
    // A local cursor, so pos_ moves only when the whole value is accepted.
    size_t p = pos_;
    for (int i = 0; i < 5; ++i) {
        if (p >= size_) return Fail();
        const uint8_t b = data_[p++];
        // Four bytes supply 28 bits, which leaves room for four more, so the fifth may be at most
        // 0x0F; that also rules out a sixth byte.
        if (i == 4 && b > 0x0F) return Fail();  // more than 32 bits
        v |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            // 80 00 would decode to 0 just as 00 does; refusing it leaves one encoding per value.
            if (i > 0 && b == 0) return Fail();  // not the shortest form
            out = v;
            pos_ = p;
            return true;
        }
    }
    return Fail();
}

bool NetReader::ReadInt(int& out) {
    uint32_t v = 0;
    if (!ReadPackedUInt32(v)) return false;
    out = static_cast<int>(v);
    return true;
}

bool NetReader::ReadBool(bool& out) {
    uint8_t b = 0;
    if (!ReadByte(b)) return false;
    if (b > 1) return Fail();
    out = b == 1;
    return true;
}

bool NetReader::ReadFloat(float& out) {
    uint32_t bits = 0;
    if (!ReadUInt32(bits)) return false;
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) return Fail();
    out = v;
    return true;
}

bool NetReader::ReadString(std::string& out, size_t maxBytes, bool plainText) {
    uint32_t len = 0;
    if (!ReadPackedUInt32(len)) return false;
    // The claimed length is held against the bytes really left before anything is copied, so a
    // huge count cannot cause a huge allocation.
    if (len > maxBytes || len > size_ - pos_) return Fail();
    std::string_view s(reinterpret_cast<const char*>(data_ + pos_), len);
    if (!CheckUtf8(s, /*allowControls=*/!plainText)) return Fail();
    out.assign(s);
    pos_ += len;
    return true;
}

bool NetReader::ReadNetId(uint32_t& out) {
    uint32_t v = 0;
    if (!ReadPackedUInt32(v)) return false;
    if (v == 0) return Fail();
    out = v;
    return true;
}

bool NetReader::ReadSlice(size_t size, NetReader& out) {
    if (failed_ || size > size_ - pos_) return Fail();
    // The slice shares the bytes but has its own cursor and failed flag, so a malformed part does
    // not fail this reader, which moves on to the next part.
    out = NetReader(data_ + pos_, size);
    pos_ += size;
    return true;
}

}  // namespace lf
