// Labels in a Wine prefix without the Calibri replacement key, as a user's
// fresh prefix is: the system's fonts have no Calibri, and the labels must be
// drawn all the same (in Carlito where installed, else the interface font).
// Run by scripts/wine-run-plain.sh in a prefix of its own.

#include "tests/wine/planeplot/PlaneplotHost.h"

#include <dwrite.h>

#include <algorithm>
#include <cstdio>

namespace {

using winhost::Capture;
using winhost::Note;
using winhost::Rgb;

using planeplot_host::api;

void PLANEPLOT_CALL OnUpdate(int, double, double, double* values, int count) {
    for (int i = 0; i < count; ++i) values[i] = 0.5;
}

bool ReplacementKeySet() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    const bool set = RegQueryValueExW(key, L"Calibri", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}

// Whether DirectWrite's system collection has the family, as the library asks it.
bool SystemHasFamily(const wchar_t* family) {
    IDWriteFactory* factory = nullptr;
    if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                   reinterpret_cast<IUnknown**>(&factory)))) {
        return false;
    }
    IDWriteFontCollection* fonts = nullptr;
    BOOL exists = FALSE;
    UINT32 index = 0;
    if (SUCCEEDED(factory->GetSystemFontCollection(&fonts, FALSE))) {
        if (FAILED(fonts->FindFamilyName(family, &index, &exists))) exists = FALSE;
        fonts->Release();
    }
    factory->Release();
    return exists != FALSE;
}

bool IsDark(Rgb c) { return std::max({c.r, c.g, c.b}) < 90; }

// A 200 x 150 client: the axes cross at pixel (100.5, 75.5); the x labels
// lie along the bottom, the y labels along the left edge.
void CheckLabelsWithoutCalibri() {
    WINHOST_CHECK("fonts: no Calibri replacement key in this prefix", !ReplacementKeySet());
    const bool calibri = SystemHasFamily(L"Calibri");
    const bool carlito = SystemHasFamily(L"Carlito");
    Note("system fonts: Calibri %s, Carlito %s", calibri ? "found" : "not found", carlito ? "found" : "not found");
    WINHOST_CHECK("fonts: the system has no Calibri (the case under test)", !calibri);

    winhost::Window window(0, 0, 200, 150);
    PlaneplotHandle h = nullptr;
    bool ready = api.Create(&h) == 1 && h != nullptr;
    ready = ready && api.SetUpdateGraphCallback(h, OnUpdate) == 1 && api.Init(h, window.Handle()) == 1 &&
            api.AddGraph(h) == 1 && api.HandlePaint(h) == 1;
    WINHOST_CHECK("fonts: frame drawn", ready);
    if (ready) {
        // Off the axes (column 100, row 75) and off the graph (row 50).
        const auto darkText = [](const Capture& c, int x0, int y0, int x1, int y1) {
            return c.Count(x0, y0, x1, y1, [](Rgb p, int x, int y) {
                return IsDark(p) && std::abs(x - 100) > 3 && std::abs(y - 75) > 3 && std::abs(y - 50) > 3;
            });
        };
        const Capture cap = winhost::Awaited(window.Handle(), "fonts: labels", [&](const Capture& c) {
            return darkText(c, 2, 118, 198, 141) >= 20 && darkText(c, 8, 4, 60, 105) >= 20;
        });
        const int xLabels = darkText(cap, 2, 118, 198, 141);
        const int yLabels = darkText(cap, 8, 4, 60, 105);
        Note("label text: %d dark pixels in the x label strip, %d in the y label strip", xLabels, yLabels);
        WINHOST_CHECKF("fonts: x label text present", xLabels >= 20, "%d dark pixels", xLabels);
        WINHOST_CHECKF("fonts: y label text present", yLabels >= 20, "%d dark pixels", yLabels);
        const std::wstring path = winhost::ExecutableFolder() + L"planeplot-fonts.bmp";
        if (winhost::SaveBmp(cap, path)) std::printf("frame without Calibri: %s\n", winhost::HostPath(path).c_str());
    }
    if (h) api.Destroy(h);
}

}  // namespace

int main(int argc, char** argv) {
    return planeplot_host::Main(argc, argv, {{"labels-without-calibri", CheckLabelsWithoutCalibri}},
                                planeplot_host::Callbacks::kOwn);
}
