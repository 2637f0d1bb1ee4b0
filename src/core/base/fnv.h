#pragma once
// FNV-1a, 64 bits: the checksum of journals and peak caches and the hash of shortened names.
#include <cstddef>
#include <cstdint>

constexpr uint64_t FnvBasis = 0xCBF29CE484222325ull;

inline uint64_t Fnv1a(const void* data, size_t n, uint64_t h = FnvBasis)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}
