#pragma once

// Which font family the labels' text format asks DirectWrite for. Calibri is
// on every Windows since Vista; elsewhere (a fresh Wine prefix, say) a family
// the system does not have draws no text at all, so the labels would vanish.
// Pure, so that the three outcomes are tested without a platform.

#include <string>

namespace QelGraphDrawer::Platform2D {

inline constexpr char16_t kLabelFamily[] = u"Calibri";
inline constexpr char16_t kLabelStandIn[] = u"Carlito";  // metric-compatible with Calibri

// `exists(name)` tells whether the system's font collection has the family;
// `interfaceFamily()` gives the system's default user-interface family. The
// wanted family when it exists (then nothing else is asked); for Calibri its
// stand-in when that exists; otherwise the interface family, or the wanted
// one when there is none to name.
template <class Exists, class InterfaceFamily>
std::u16string ChooseFontFamily(const std::u16string& wanted, Exists&& exists, InterfaceFamily&& interfaceFamily) {
    if (exists(wanted)) {
        return wanted;
    }
    if (wanted == kLabelFamily && exists(std::u16string(kLabelStandIn))) {
        return kLabelStandIn;
    }
    std::u16string fallback = interfaceFamily();
    return fallback.empty() ? wanted : fallback;
}

}  // namespace QelGraphDrawer::Platform2D
