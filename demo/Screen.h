// Screenshots: the drawers' frames are read back through the screen DC (the
// window's own DC does not see what Direct2D and Direct3D presented).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // row by row from the top, three bytes a pixel
    // Returns false for a point outside the picture.
    bool At(int x, int y, std::uint8_t out[3]) const;
};

// The client area of `window` as it is on the screen now.
Picture CaptureClient(HWND window);
bool SavePng(const Picture& picture, const std::string& path);

}  // namespace demo
