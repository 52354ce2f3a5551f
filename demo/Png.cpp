/*
 * Builds a complete PNG file in memory and writes byte vectors to disk. EncodePng puts a filter
 * byte before each row, wraps the rows in a zlib stream of stored blocks, and frames header, data
 * and end mark as chunks. Two checksums are involved: Adler-32 over the raw rows inside the
 * stream, CRC-32 over each chunk.
 */
#include "Png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

namespace demo {
namespace {

// Table-driven, one byte per step. The complement on entry undoes the one on exit, so passing an
// earlier result as crc continues that checksum over more data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half of the
        // result. A single byte 1 gives a = 2, b = 2, hence 0x00020002.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length field, so that the checksum starts at the type.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the chunk type and its data, not the length.
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
    if (width <= 0 || height <= 0) return {};
    const std::uint64_t rowBytes = std::uint64_t(width) * 3;
    // Worked out in 64 bits, so large sizes cannot wrap before the check. A 2 x 2 image has 6
    // bytes per row: rgb must hold 12, and raw becomes 14.
    const std::uint64_t rawBytes = (rowBytes + 1) * std::uint64_t(height);
    if (rgb.size() != rowBytes * std::uint64_t(height) || rawBytes > 0x7FFFFFFFu) return {};

    // Scanlines, each led by filter type 0 (none).
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(rawBytes));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(rowBytes * std::uint64_t(y));
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }

    // zlib stream of stored blocks: header, blocks of at most 65535 bytes
    // (final flag, length, its complement, the bytes), Adler-32 of the raw data.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t offset = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - offset);
        // 70000 raw bytes make a block of 65535 with flag 0 and one of 4465 with flag 1.
        const bool last = offset + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Block lengths go low byte first, unlike the big-endian numbers elsewhere: 4465 is
        // 0x1171, stored as 71 11, then its complement 8E EE.
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                 raw.begin() + static_cast<std::ptrdiff_t>(offset + n));
        offset += n;
    } while (offset < raw.size());
    PutBig32(z, Adler32(raw));

    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first in the test, so the file is closed even after a short write, and a
    // failure to flush buffered bytes counts too. An empty vector leaves an empty file and returns
    // true.
    return std::fclose(file) == 0 && written;
}

}  // namespace demo
