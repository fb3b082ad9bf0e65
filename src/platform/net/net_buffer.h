#pragma once
// Byte forms of everything the networking layer sends, and a bounds-checked reader for what a
// peer sends back. A peer is a stranger: every read checks what is left, a failed read leaves the
// target untouched and puts the reader into a failed state that every later read keeps.
//
// Encodings (little-endian throughout):
//   packed unsigned 32-bit  7 bits per byte, low group first, high bit = more; 1..5 bytes,
//                           shortest form only (longer or overflowing forms are malformed)
//   int                     its 32-bit two's-complement pattern as packed unsigned 32-bit
//   string                  packed byte count, then that many bytes of UTF-8
//   bool                    one byte, 0 or 1 (any other byte is malformed)
//   instance id             packed unsigned 32-bit, never 0
//   float                   4 bytes IEEE 754; readers refuse NaN and infinities

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lf {

// Valid UTF-8 without control characters (C0, DEL): text a label may show as it is.
bool IsPlainText(std::string_view text);

class NetWriter {
public:
    NetWriter() { bytes_.reserve(256); }

    void Clear() { bytes_.clear(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

    void WriteByte(uint8_t v) { bytes_.push_back(v); }
    void WriteUInt16(uint16_t v);
    void WriteUInt32(uint32_t v);
    void WritePackedUInt32(uint32_t v);
    void WriteInt(int v) { WritePackedUInt32(static_cast<uint32_t>(v)); }
    void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
    void WriteFloat(float v);
    void WriteString(std::string_view s);
    void WriteNetId(uint32_t netId) { WritePackedUInt32(netId); }
    void WriteBytes(const uint8_t* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }

    // Messages: a 4-byte header (16-bit length placeholder 0, 16-bit type), then the body.
    // FinishMessage writes the body's length into the placeholder; it fails (and the message
    // must not be sent) when the body does not fit in 16 bits or no message was started.
    void StartMessage(uint16_t type);
    bool FinishMessage();

    // Overwrites two bytes at `offset` (length prefixes written after the fact).
    void PatchUInt16(size_t offset, uint16_t v);

private:
    std::vector<uint8_t> bytes_;
};

class NetReader {
public:
    static constexpr size_t kDefaultMaxString = 1024;

    NetReader() = default;
    NetReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool ok() const { return !failed_; }
    size_t remaining() const { return failed_ ? 0 : size_ - pos_; }
    size_t position() const { return pos_; }
    // Everything was read and nothing failed: the check a handler makes before acting.
    bool Done() const { return !failed_ && pos_ == size_; }

    bool ReadByte(uint8_t& out);
    bool ReadUInt16(uint16_t& out);
    bool ReadUInt32(uint32_t& out);
    bool ReadPackedUInt32(uint32_t& out);
    bool ReadInt(int& out);
    bool ReadBool(bool& out);
    bool ReadFloat(float& out);  // finite values only
    // UTF-8 of at most maxBytes bytes; plainText also refuses control characters.
    bool ReadString(std::string& out, size_t maxBytes = kDefaultMaxString, bool plainText = false);
    bool ReadNetId(uint32_t& out);  // non-zero
    // A sub-reader over the next `size` bytes; this reader moves past them.
    bool ReadSlice(size_t size, NetReader& out);

    // Marks the reader failed (a handler found a value it cannot accept).
    bool Fail() {
        failed_ = true;
        return false;
    }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace lf
