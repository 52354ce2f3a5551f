#pragma once

// The screen's pixels over a window, read back through the screen DC (a
// window's own DC reads as black after a Direct2D or Direct3D frame), and
// what a host keeps of them: BMP files next to the executable.

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace winhost {

struct Rgb {
    int r, g, b;
    int Brightness() const { return r + g + b; }
};

inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A copy of the screen's pixels over a window's client area, top row first.
class Capture {
public:
    Capture() = default;
    Capture(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Rgb At(int x, int y) const {
        const std::uint32_t p = pixels_[std::size_t(y) * width_ + x];  // 0x00RRGGBB
        return Rgb{int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
    }
    std::uint32_t* Data() { return pixels_.data(); }
    const std::uint32_t* Data() const { return pixels_.data(); }

    // The brightest pixel of a region: lines and text only darken the
    // background, so this is the background wherever the region has a gap.
    Rgb Brightest(int x0, int y0, int x1, int y1) const {
        Rgb best{-1, -1, -1};
        ForEach(x0, y0, x1, y1, [&](int, int, Rgb c) {
            if (c.Brightness() > best.Brightness()) best = c;
        });
        return best;
    }

    // How many pixels of the region [x0, x1) x [y0, y1) satisfy pred.
    template <class Pred>
    int Count(int x0, int y0, int x1, int y1, Pred pred) const {
        int n = 0;
        ForEach(x0, y0, x1, y1, [&](int x, int y, Rgb c) {
            if (pred(c, x, y)) ++n;
        });
        return n;
    }

    template <class F>
    void ForEach(int x0, int y0, int x1, int y1, F f) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Contains(x, y)) f(x, y, At(x, y));
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Reads the client area of hwnd from the screen DC into a 32-bit DIB.
inline Capture CaptureClient(HWND hwnd) {
    RECT client{};
    if (!GetClientRect(hwnd, &client)) return Capture();
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return Capture();

    Capture capture(width, height);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (dib && bits) {
        HGDIOBJ old = SelectObject(memory, dib);
        ok = BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY) != 0;
        GdiFlush();
        SelectObject(memory, old);
        if (ok) {
            const auto* src = static_cast<const std::uint32_t*>(bits);
            for (std::size_t i = 0; i < std::size_t(width) * height; ++i) capture.Data()[i] = src[i] & 0x00ffffffu;
        }
    }
    if (dib) DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok ? capture : Capture();
}

// One pixel straight from the screen, in client coordinates of hwnd.
inline Rgb ScreenPixel(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
}

// Writes a capture as a 24-bit bottom-up BMP file.
inline bool SaveBmp(const Capture& capture, const std::wstring& path) {
    if (capture.Empty()) return false;
    const int width = capture.Width();
    const int height = capture.Height();
    const std::uint32_t rowBytes = (std::uint32_t(width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * std::uint32_t(height);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4d42;  // "BM"
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageBytes;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = imageBytes;

    std::vector<unsigned char> image(imageBytes, 0);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = image.data() + std::size_t(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const Rgb c = capture.At(x, y);
            row[x * 3 + 0] = static_cast<unsigned char>(c.b);
            row[x * 3 + 1] = static_cast<unsigned char>(c.g);
            row[x * 3 + 2] = static_cast<unsigned char>(c.r);
        }
    }

    FILE* out = _wfopen(path.c_str(), L"wb");
    if (!out) return false;
    bool ok = std::fwrite(&file, sizeof(file), 1, out) == 1 && std::fwrite(&header, sizeof(header), 1, out) == 1 &&
              std::fwrite(image.data(), 1, image.size(), out) == image.size();
    ok = (std::fclose(out) == 0) && ok;
    return ok;
}

// The folder of the running executable, with a trailing backslash.
inline std::wstring ExecutableFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    const auto slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

// A Windows path as the Unix path it stands for under Wine (Z:\ is /), for
// printing where an artefact went; other paths are printed as they are.
inline std::string HostPath(const std::wstring& path) {
    std::string out;
    std::size_t start = 0;
    if (path.size() >= 2 && (path[0] == L'Z' || path[0] == L'z') && path[1] == L':') start = 2;
    for (std::size_t i = start; i < path.size(); ++i) {
        const wchar_t c = path[i];
        out += (start == 2 && c == L'\\') ? '/' : (c < 128 ? static_cast<char>(c) : '?');
    }
    return out;
}

}  // namespace winhost
