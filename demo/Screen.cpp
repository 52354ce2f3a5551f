/*
 * Copies a window's client area off the screen into packed RGB bytes, reads single pixels from
 * that copy and writes it out as a PNG. CaptureClient gives a 0 x 0 picture when the client area
 * is empty or the copy fails. At then rejects every point, so callers test the width or At's
 * result.
 */
#include "Screen.h"

#include "Png.h"

namespace demo {

bool Picture::At(int x, int y, std::uint8_t out[3]) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    // Widened before multiplying, so large pictures do not overflow int. In a picture 100 wide,
    // the point (2, 1) starts at byte (1 * 100 + 2) * 3 = 306.
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    out[0] = rgb[i];
    out[1] = rgb[i + 1];
    out[2] = rgb[i + 2];
    return true;
}

Picture CaptureClient(HWND window) {
    Picture picture;
    RECT rc{};
    GetClientRect(window, &rc);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0) return picture;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY)) {
            // GDI may batch the blit, so it has to be finished before the bitmap's memory is read
            // directly.
            GdiFlush();
            picture.width = width;
            picture.height = height;
            picture.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
            const auto* bgra = static_cast<const std::uint8_t*>(bits);
            for (std::size_t p = 0, n = std::size_t(width) * std::size_t(height); p < n; ++p) {
                picture.rgb[3 * p] = bgra[4 * p + 2];
                picture.rgb[3 * p + 1] = bgra[4 * p + 1];
                picture.rgb[3 * p + 2] = bgra[4 * p];
            }
        }
        // A bitmap still selected into a device context cannot be deleted, so the old one goes
        // back first.
        SelectObject(memory, previous);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

bool SavePng(const Picture& picture, const std::string& path) {
    const std::vector<std::uint8_t> png = EncodePng(picture.width, picture.height, picture.rgb);
    return !png.empty() && WriteFile(path, png);
}

}  // namespace demo
