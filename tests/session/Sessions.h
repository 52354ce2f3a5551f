#pragma once

// The one table of scripted sessions that every build runs: the native one,
// the i686 and the x86_64 cross-builds. Each session drives a library through
// its exports; the session programs print what the library computes (the
// callback arguments, the drawing calls, the meshes and camera constants it
// hands to the platform) bit for bit, and every build must print the same.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "planeplot/planeplot.h"
#include "spaceplot/spaceplot.h"

namespace QelGraphDrawer::Session {

enum class Library { Plane, Space };

enum class Op {
    Init,         // a = width, b = height
    AddGraph,     // a function graph (3D: a function surface)
    AddCurve,     // a parametric graph (3D: a space curve)
    AddSurface,   // 3D only: a parametric surface
    InsertGraph,  // 2D only: a function graph at index a
    Delete,       // index a
    UpdateAll,
    Move,         // a = x, b = y, c = held buttons
    Down,         // a = x, b = y, c = button
    Up,           // a = x, b = y, c = button
    Resize,       // a = width, b = height
    Proportional, // 2D only: a = on
    ZoomToMouse,  // 2D only: a = on
    Wheel,        // a = x, b = y, c = delta
    SetView,      // 2D only: a = xMin, b = xMax, c = yMin, d = yMax, in world units
    GetView,      // 2D only: prints the view
    ResetView,    // 2D only
    Adaptive,     // 2D only: a = on
    FastLines,    // 2D only: a = on
    SetCamera,    // 3D only: a = pitch, b = yaw, c = field of view, in thousandths of a radian
    GetCamera,    // 3D only: prints the camera
    ResetCamera,  // 3D only
    Multisample,  // 3D only: a = samples per pixel
    GetSamples,   // 3D only: prints the samples per pixel
    Picture,      // a frame into memory at the client size, rows a bytes wider than the pixels
    Deinit,
    Targets,      // 3D only: prints the textures made since the session began or the last Targets
    Axes,         // 3D only: a = on
    AxesBox,      // 3D only: x from a to b, y from c to d, z from a to d (host units); a = b = c = d = 0 resets it
    ColorMap,     // 3D only: a = map
    Dpi,          // 3D only: a = dots per inch
    Labels,       // 3D only: prints the last frame's kept labels and the atlas's layout
};

struct Step {
    Op op;
    int a = 0, b = 0, c = 0, d = 0;
    int expect = 1;  // what the export must return; the session stops at any other result
};

// A step the library must refuse, changing nothing.
inline Step Refused(Step step) {
    step.expect = 0;
    return step;
}

struct Session {
    const char* name;
    Library library;
    std::vector<Step> steps;
};

// One table drives both libraries, whose mouse contracts are the same codes.
static_assert(PLANEPLOT_BUTTON_PAN == SPACEPLOT_BUTTON_ROTATE && PLANEPLOT_BUTTON_ZOOM == SPACEPLOT_BUTTON_ZOOM &&
              PLANEPLOT_HELD_PAN == SPACEPLOT_HELD_ROTATE && PLANEPLOT_HELD_ZOOM == SPACEPLOT_HELD_ZOOM &&
              PLANEPLOT_WHEEL_NOTCH == SPACEPLOT_WHEEL_NOTCH);
constexpr int kDrag = PLANEPLOT_BUTTON_PAN, kZoom = PLANEPLOT_BUTTON_ZOOM;
constexpr int kDragHeld = PLANEPLOT_HELD_PAN, kZoomHeld = PLANEPLOT_HELD_ZOOM;
constexpr int kNotch = PLANEPLOT_WHEEL_NOTCH;

// A drag from (x0, y0) by `steps` equal moves of (dx, dy) each.
inline std::vector<Step> Drag(int button, int x0, int y0, int dx, int dy, int steps) {
    const int held = button == kZoom ? kZoomHeld : kDragHeld;
    std::vector<Step> out{{Op::Move, x0, y0, 0}, {Op::Down, x0, y0, button}};
    int x = x0, y = y0;
    for (int i = 0; i < steps; ++i) {
        x += dx;
        y += dy;
        out.push_back({Op::Move, x, y, held});
    }
    out.push_back({Op::Up, x, y, button});
    out.push_back({Op::Move, x, y, 0});
    return out;
}

inline std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline const std::vector<Session>& Sessions() {
    static const std::vector<Session> table = {
        {"plane: pans and proportional zooms", Library::Plane,
         Join({{{Op::Init, 64, 48}, {Op::AddGraph}, {Op::AddCurve}},
               Drag(kDrag, 10, 10, 3, 1, 5),
               Drag(kZoom, 30, 30, 2, -1, 7),
               Drag(kZoom, 30, 30, -3, 2, 4),
               Drag(kDrag, 50, 40, -7, -3, 6)})},
        {"plane: zoom to the mouse, axes apart, resized", Library::Plane,
         Join({{{Op::Init, 80, 60}, {Op::Proportional, 0}, {Op::ZoomToMouse, 1}, {Op::AddGraph},
                {Op::InsertGraph, 0}, {Op::AddCurve}},
               Drag(kZoom, 12, 50, 1, -2, 9),
               {{Op::Resize, 100, 40}},
               Drag(kDrag, 90, 5, -11, 4, 3),
               Drag(kZoom, 70, 20, -2, 3, 5),
               {{Op::Delete, 1}, {Op::UpdateAll}}})},
        {"space: rotations, field of view, resize", Library::Space,
         Join({{{Op::Init, 64, 64}, {Op::AddGraph}, {Op::AddCurve}, {Op::AddSurface}},
               Drag(kDrag, 20, 20, 3, 2, 8),
               Drag(kZoom, 30, 30, 1, -2, 6),
               {{Op::Resize, 96, 48}},
               Drag(kDrag, 40, 10, -5, 3, 5),
               {{Op::UpdateAll}}})},
        {"space: a long turn around both axes", Library::Space,
         Join({{{Op::Init, 48, 48}, {Op::AddGraph}},
               Drag(kDrag, 0, 0, 7, 0, 30),
               Drag(kDrag, 0, 0, 0, 9, 30),
               Drag(kZoom, 0, 0, -4, 4, 20),
               {{Op::Delete, 0}, {Op::AddSurface}}})},
        {"plane: the wheel and the view exports", Library::Plane,
         Join({{{Op::Init, 40, 30}, {Op::AddGraph}, {Op::AddCurve}, {Op::GetView},
                // A notch in about a point off the centre; half a notch draws nothing
                // and is kept, so two notches out are one and a half: one zooms, half
                // is kept; two thirds more out complete a notch again.
                {Op::Wheel, 10, 20, kNotch}, {Op::GetView}, {Op::Wheel, 10, 20, kNotch / 2}, {Op::GetView},
                {Op::Wheel, 30, 5, -2 * kNotch}, {Op::GetView}, {Op::Wheel, 30, 5, -2 * kNotch / 3}, {Op::GetView},
                {Op::SetView, -3, 5, -2, 4}, {Op::GetView},
                {Op::Proportional, 1}, {Op::SetView, 0, 10, 0, 1}, {Op::GetView},
                // Partly beyond the world's limit, wholly beyond it, then refused.
                {Op::SetView, -1000005, -999995, -2, 2}, {Op::GetView},
                {Op::SetView, 2000000, 2000010, 3000000, 3000004}, {Op::GetView},
                Refused({Op::SetView, 5, 5, 0, 1}), Refused({Op::SetView, 1, 0, 0, 1}), {Op::GetView}},
               Drag(kZoom, 20, 15, 1, 2, 4),
               {{Op::ResetView}, {Op::GetView}, {Op::Resize, 50, 20}, {Op::ResetView}, {Op::GetView},
                // Init starts the wheel's sum again.
                {Op::Wheel, 5, 5, kNotch / 2}, {Op::Deinit}, Refused({Op::GetView}), {Op::Init, 40, 30},
                {Op::AddGraph}, {Op::Wheel, 5, 5, kNotch / 2}, {Op::GetView}}})},
        {"plane: adaptive sampling and fast lines", Library::Plane,
         Join({{{Op::Init, 24, 16}, {Op::AddGraph}, {Op::AddCurve}, {Op::AddGraph}, {Op::AddGraph},
                {Op::SetView, -4, 4, -6, 6}, {Op::Adaptive, 1}},
               Drag(kDrag, 12, 8, 2, 1, 2),
               {{Op::FastLines, 1}, {Op::Picture, 8}},
               Drag(kZoom, 12, 8, 0, 3, 2),
               // Both options outlive the drawer's Deinit.
               {{Op::Deinit}, {Op::Init, 20, 12}, {Op::AddGraph}, {Op::AddGraph}, {Op::AddGraph}, {Op::AddGraph},
                {Op::SetView, -4, 4, -6, 6}, {Op::UpdateAll}, {Op::Picture, 0}, {Op::Adaptive, 0}, {Op::FastLines, 0}, {Op::Picture, 4},
                Refused({Op::Picture, -1})}})},
        {"space: the camera exports and the wheel", Library::Space,
         Join({{{Op::Init, 40, 32}, {Op::AddGraph}, {Op::AddSurface}, {Op::GetCamera},
                {Op::SetCamera, 500, 1000, 600}, {Op::GetCamera},
                // Held beyond a quarter turn and pi, wrapped from below 0, held to pi / 180.
                {Op::SetCamera, 2000, -1000, 4000}, {Op::GetCamera}, {Op::SetCamera, -1600, 7000, 1},
                {Op::GetCamera}, {Op::ResetCamera}, {Op::GetCamera},
                {Op::Wheel, 10, 10, kNotch}, {Op::GetCamera}, {Op::Wheel, 10, 10, -kNotch / 4}, {Op::GetCamera},
                {Op::Wheel, 10, 10, -kNotch}, {Op::GetCamera}},
               Drag(kDrag, 20, 16, 4, -3, 3),
               // Far enough in and out to end at both limits of the field of view.
               {{Op::GetCamera}, {Op::Wheel, 0, 0, 200 * kNotch}, {Op::GetCamera}, {Op::Wheel, 0, 0, -150 * kNotch},
                {Op::GetCamera}, {Op::ResetCamera}, {Op::GetCamera}}})},
        {"space: multisampling and pictures", Library::Space,
         Join({{{Op::Init, 32, 24}, {Op::AddGraph}, {Op::AddCurve}, {Op::GetSamples}, {Op::Targets},
                {Op::Multisample, 4}, {Op::GetSamples}, {Op::Targets}, {Op::Picture, 0}, {Op::Targets},
                Refused({Op::Multisample, 3}), Refused({Op::Multisample, 0}), {Op::GetSamples}, {Op::Targets},
                {Op::Resize, 40, 20}, {Op::Targets}, {Op::Picture, 12}, {Op::Multisample, 8}, {Op::Targets}},
               Drag(kDrag, 10, 10, 3, 3, 2),
               // The count is kept across Deinit and may not change without a drawer.
               {{Op::Deinit}, {Op::GetSamples}, Refused({Op::Multisample, 1}), {Op::Init, 24, 24}, {Op::AddSurface},
                {Op::GetSamples}, {Op::Targets}, {Op::Picture, 4}, {Op::Multisample, 1}, {Op::Targets}, {Op::Picture, 4}}})},
        {"space: axes, labels and colour by height", Library::Space,
         Join({{{Op::Init, 160, 120}, {Op::AddGraph}, {Op::AddCurve}, {Op::Axes, 1}, {Op::Labels}, {Op::Targets},
                {Op::ColorMap, 1}, {Op::Labels}, {Op::SetCamera, 400, 2500, 800}, {Op::Labels}},
               Drag(kDrag, 80, 60, 6, -2, 3),
               {{Op::Labels}, {Op::AxesBox, -2, 3, -1, 4}, {Op::Labels}, Refused({Op::AxesBox, 3, -2, -1, 4}),
                {Op::Dpi, 192}, {Op::Resize, 200, 100}, {Op::Labels}, {Op::Targets}, {Op::Picture, 0},
                {Op::AxesBox, 0, 0, 0, 0}, {Op::ColorMap, 2}, {Op::Axes, 0}, {Op::Labels}, {Op::ColorMap, 0},
                {Op::Labels}, {Op::Targets}},
               // Both settings outlive the drawer's Deinit.
               {{Op::Axes, 1}, {Op::ColorMap, 1}, {Op::Deinit}, {Op::Init, 96, 96}, {Op::AddSurface}, {Op::Labels}}})},
    };
    return table;
}

// A step's name and the numbers it takes. The first ops print three numbers
// whether they use them or not, as their expected outputs were written.
inline std::string Describe(const Step& step) {
    static const struct {
        const char* name;
        int numbers;
    } kOps[] = {{"Init", 3}, {"AddGraph", 3}, {"AddCurve", 3}, {"AddSurface", 3}, {"InsertGraph", 3},
                {"Delete", 3}, {"UpdateAll", 3}, {"Move", 3}, {"Down", 3}, {"Up", 3}, {"Resize", 3},
                {"Proportional", 3}, {"ZoomToMouse", 3}, {"Wheel", 3}, {"SetView", 4}, {"GetView", 0},
                {"ResetView", 0}, {"Adaptive", 1}, {"FastLines", 1}, {"SetCamera", 3}, {"GetCamera", 0},
                {"ResetCamera", 0}, {"Multisample", 1}, {"GetSamples", 0}, {"Picture", 1}, {"Deinit", 0},
                {"Targets", 0}, {"Axes", 1}, {"AxesBox", 4}, {"ColorMap", 1}, {"Dpi", 1}, {"Labels", 0}};
    static_assert(sizeof kOps / sizeof kOps[0] == static_cast<std::size_t>(Op::Labels) + 1);
    const auto& op = kOps[static_cast<int>(step.op)];
    std::string out = op.name;
    const int numbers[] = {step.a, step.b, step.c, step.d};
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on chains of
    // std::string operator+.
    for (int i = 0; i < op.numbers; ++i) {
        out += ' ';
        out += std::to_string(numbers[i]);
    }
    return out;
}

// Bit patterns, spelled the same by every C library.
inline std::string Hex(std::uint64_t bits, int digits) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, bits >>= 4) out[static_cast<std::size_t>(i)] = kDigits[bits & 15];
    return out;
}

inline std::string Bits(double value) {
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return Hex(bits, 16);
}

inline std::string Bits(float value) {
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return Hex(bits, 8);
}

// 64-bit FNV-1a, continued from `hash`.
constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325u;
inline std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t hash = kFnvBasis) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3u;
    }
    return hash;
}

inline std::string Bytes(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) out += Hex(byte, 2);
    return out;
}

// A frame drawn into memory at a stride of `stride` bytes: the buffer is
// preset so that bytes the library writes and bytes it must leave show apart.
constexpr std::uint8_t kUnwritten = 0xEE;
inline std::vector<std::uint8_t> PresetPicture(int height, int stride) {
    return std::vector<std::uint8_t>(std::size_t(height > 0 ? height : 0) * std::size_t(stride > 0 ? stride : 0),
                                     kUnwritten);
}

// The picture's pixels as a digest, with the two promises a reader checks at
// a glance: every alpha byte 255, and the bytes beyond each row untouched.
inline std::string DescribePicture(const std::vector<std::uint8_t>& pixels, int width, int height, int stride) {
    int opaque = 0, padding = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < stride; ++x) {
            const std::uint8_t byte = pixels[std::size_t(y) * std::size_t(stride) + std::size_t(x)];
            if (x >= 4 * width)
                padding += byte != kUnwritten;
            else if (x % 4 == 3)
                opaque += byte == 255;
        }
    std::string text = "picture ";
    text += std::to_string(width);
    text += " x ";
    text += std::to_string(height);
    text += ", stride ";
    text += std::to_string(stride);
    text += ", ";
    text += std::to_string(opaque);
    text += " opaque, ";
    text += std::to_string(padding);
    text += " padding bytes written, digest ";
    text += Hex(Fnv1a(pixels.data(), pixels.size()), 16);
    return text;
}

// The platform calls of one step, printed in full (--full) or as their number
// and a 64-bit FNV-1a digest of their text, which keeps the expected files
// small and still changes with any bit.
class CallDigest {
public:
    explicit CallDigest(bool full) : full(full) {}
    void Add(const std::string& line, std::string& out) {
        if (full) {
            out += line;
            out += '\n';
            return;
        }
        hash = Fnv1a(line.data(), line.size(), hash);
        hash = Fnv1a("\n", 1, hash);
        ++count;
    }
    void Flush(std::string& out) {
        if (!full && count) {
            out += "  ";
            out += std::to_string(count);
            out += " platform calls, digest ";
            out += Hex(hash, 16);
            out += '\n';
        }
        hash = kFnvBasis;
        count = 0;
    }

private:
    bool full;
    std::uint64_t hash = kFnvBasis;
    int count = 0;
};

}  // namespace QelGraphDrawer::Session
