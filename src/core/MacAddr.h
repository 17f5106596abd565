// A 6-byte Ethernet address in wire order.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TMacAddr {
public:
    TMacAddr() = default;
    explicit TMacAddr(const uint8_t* bytes);
    explicit TMacAddr(const std::array<uint8_t, 6>& bytes) : m_Bytes(bytes) {}

    const uint8_t* Data() const { return m_Bytes.data(); }
    uint8_t operator[](int i) const { return m_Bytes[i]; }
    const std::array<uint8_t, 6>& Bytes() const { return m_Bytes; }

    bool IsNull() const;
    bool IsBroadcast() const;
    // Six upper-case two-digit hexadecimal values separated by colons.
    std::string Text() const;

    // The address as a number, first byte most significant.
    uint64_t Value() const
    {
        uint64_t v = 0;
        for (uint8_t b : m_Bytes)
            v = v << 8 | b;
        return v;
    }
    // Byte-wise, first byte most significant; as numbers, which the compiler does in a few
    // instructions (the byte arrays' comparison is a call to memcmp, and the registry of a
    // large fleet compares at every answer).
    bool operator<(const TMacAddr& other) const { return Value() < other.Value(); }
    bool operator==(const TMacAddr& other) const { return m_Bytes == other.m_Bytes; }
    bool operator!=(const TMacAddr& other) const { return m_Bytes != other.m_Bytes; }

    static TMacAddr Broadcast();

private:
    std::array<uint8_t, 6> m_Bytes{};
};

template <>
struct std::hash<TMacAddr> {
    std::size_t operator()(const TMacAddr& mac) const noexcept
    {
        return std::hash<uint64_t>()(mac.Value());
    }
};
