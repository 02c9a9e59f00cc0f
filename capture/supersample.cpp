// The box filter: a row of blocks is summed sample row by sample row, then divided once.
#include "capture/supersample.h"

#include <algorithm>

void boxFilterDown(const std::vector<std::uint8_t>& samples, int width, int height, int factor,
                   std::vector<std::uint8_t>& rgb)
{
    const std::size_t rowValues = std::size_t(width) * 3;
    const std::size_t sampleRowValues = rowValues * std::size_t(factor);
    // Each output channel averages factor*factor samples; at the largest factor, 4, that is 16, so
    // a sum reaches at most 16*255 = 4080.
    const unsigned count = unsigned(factor * factor);
    rgb.resize(rowValues * std::size_t(height));
    std::vector<unsigned> sums(rowValues);
    for (int y = 0; y < height; ++y) {
        // The sums restart for every output row because one row of blocks is gathered across
        // factor sample rows before any division.
        std::fill(sums.begin(), sums.end(), 0u);
        for (int sy = 0; sy < factor; ++sy) {
            // With factor 2, output row 3 reads sample rows 6 and 7.
            const std::uint8_t* row = samples.data() + (std::size_t(y) * std::size_t(factor) + std::size_t(sy)) * sampleRowValues;
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* block = row + std::size_t(x) * std::size_t(factor) * 3;
                unsigned* sum = &sums[std::size_t(x) * 3];
                for (int sx = 0; sx < factor; ++sx) {
                    sum[0] += block[sx * 3];
                    sum[1] += block[sx * 3 + 1];
                    sum[2] += block[sx * 3 + 2];
                }
            }
        }
        std::uint8_t* out = rgb.data() + std::size_t(y) * rowValues;
        // Adding count/2 rounds to the nearest value: a sum of 10 over 4 samples gives (10+2)/4 =
        // 3.
        for (std::size_t i = 0; i < rowValues; ++i)
            out[i] = std::uint8_t((sums[i] + count / 2) / count);
    }
}
