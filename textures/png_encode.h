// PNG encoding, GL-free: 8-bit RGB pictures into PNG files' bytes, for showcap's frames,
// makedata's pictures and the show's screenshots.
#pragma once

#include <cstdint>
#include <vector>

// Encodes a width x height picture given as RGB rows ordered bottom-up, as GL reads them back,
// into the bytes of a PNG file (which stores the top row first). Returns false, leaving `png`
// empty, when the sizes do not match the pixels or the compressor fails. The rows are deflated
// with zlib; a build without zlib (SHOW_NO_ZLIB: the page) stores them in uncompressed blocks.
bool encodePng(int width, int height, const std::vector<std::uint8_t>& rgbBottomUp, std::vector<std::uint8_t>& png);

// `raw` as a zlib stream of stored (uncompressed) deflate blocks, which any inflater reads:
// what encodePng writes where there is no compressor.
std::vector<std::uint8_t> storedZlibStream(const std::vector<std::uint8_t>& raw);

// The CRC-32 of PNG's chunks (and zlib's crc32), continuing from `crc` (0 to start).
std::uint32_t pngCrc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
