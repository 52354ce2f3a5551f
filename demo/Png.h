// A minimal PNG writer for screenshots: 8-bit RGB, no compression (stored
// deflate blocks), so it needs no library and its output is easy to check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// rgb holds width * height pixels, row by row from the top, three bytes each.
// Returns the complete file contents; empty when the sizes do not fit.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace demo
