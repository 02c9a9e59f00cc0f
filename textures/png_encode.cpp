// PNG encoding: signature, IHDR, one IDAT holding the zlib stream of filtered rows, IEND.
#include "textures/png_encode.h"

#include <algorithm>
#include <array>
#include <cstddef>

#ifndef SHOW_NO_ZLIB
#include <zlib.h>
#endif

namespace {

constexpr std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t filterUp = 2;
#ifndef SHOW_NO_ZLIB
// Frames are many and large: on 1920x1080 frames of the show, level 1 after the "up" filter takes
// about a third of the time of level 6 for files about a quarter larger.
constexpr int compressionLevel = 1;
#endif

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(std::uint8_t(value >> 24));
    out.push_back(std::uint8_t(value >> 16));
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

// Length, type, data, and the CRC of type and data.
void appendChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size)
{
    appendBigEndian(out, std::uint32_t(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0)
        out.insert(out.end(), data, data + size);
    appendBigEndian(out, pngCrc32(0, out.data() + typeAt, out.size() - typeAt));
}

// Each row of the picture, top row first, preceded by its filter type. The "up" filter stores
// each byte's difference from the byte above, which turns the show's smooth gradients and
// large black areas into long runs that deflate well.
std::vector<std::uint8_t> filteredRows(int width, int height, const std::vector<std::uint8_t>& rgbBottomUp)
{
    const std::size_t rowBytes = std::size_t(width) * 3;
    std::vector<std::uint8_t> rows((rowBytes + 1) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = &rgbBottomUp[std::size_t(height - 1 - y) * rowBytes];
        const std::uint8_t* above = y > 0 ? row + rowBytes : nullptr; // the row above is next in memory
        std::uint8_t* out = &rows[std::size_t(y) * (rowBytes + 1)];
        *out++ = filterUp;
        for (std::size_t i = 0; i < rowBytes; ++i)
            out[i] = std::uint8_t(row[i] - (above ? above[i] : 0));
    }
    return rows;
}

bool zlibStream(const std::vector<std::uint8_t>& raw, std::vector<std::uint8_t>& stream)
{
#ifdef SHOW_NO_ZLIB
    stream = storedZlibStream(raw);
    return true;
#else
    stream.resize(compressBound(uLong(raw.size())));
    uLongf size = uLongf(stream.size());
    if (compress2(stream.data(), &size, raw.data(), uLong(raw.size()), compressionLevel) != Z_OK)
        return false;
    stream.resize(size);
    return true;
#endif
}

} // namespace

std::uint32_t pngCrc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<std::uint8_t> storedZlibStream(const std::vector<std::uint8_t>& raw)
{
    constexpr std::size_t largestBlock = 65535;
    std::vector<std::uint8_t> stream = {0x78, 0x01}; // deflate, 32 KB window; no dictionary
    stream.reserve(raw.size() + raw.size() / largestBlock * 5 + 11);
    std::size_t at = 0;
    do {
        const std::size_t size = std::min(largestBlock, raw.size() - at);
        const bool last = at + size == raw.size();
        stream.push_back(last ? 1 : 0); // BFINAL, BTYPE 00 (stored)
        stream.push_back(std::uint8_t(size));
        stream.push_back(std::uint8_t(size >> 8));
        stream.push_back(std::uint8_t(~size));
        stream.push_back(std::uint8_t(~size >> 8));
        stream.insert(stream.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + size));
        at += size;
    } while (at < raw.size());
    // Adler-32 of the raw bytes, sums taken modulo 65521 often enough not to overflow.
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t end = std::min(raw.size(), i + 5552);
        for (; i < end; ++i) {
            a += raw[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    appendBigEndian(stream, (b << 16) | a);
    return stream;
}

bool encodePng(int width, int height, const std::vector<std::uint8_t>& rgbBottomUp, std::vector<std::uint8_t>& png)
{
    png.clear();
    if (width <= 0 || height <= 0 || rgbBottomUp.size() != std::size_t(width) * std::size_t(height) * 3)
        return false;

    std::vector<std::uint8_t> compressed;
    if (!zlibStream(filteredRows(width, height, rgbBottomUp), compressed))
        return false;

    std::vector<std::uint8_t> header;
    appendBigEndian(header, std::uint32_t(width));
    appendBigEndian(header, std::uint32_t(height));
    header.push_back(8); // bits per channel
    header.push_back(2); // colour type: RGB
    header.push_back(0); // deflate
    header.push_back(0); // adaptive filtering: a filter type at the start of each row
    header.push_back(0); // not interlaced

    png.assign(std::begin(pngSignature), std::end(pngSignature));
    appendChunk(png, "IHDR", header.data(), header.size());
    appendChunk(png, "IDAT", compressed.data(), compressed.size());
    appendChunk(png, "IEND", nullptr, 0);
    return true;
}
