/*
 * Decides which texts a frame shows around a 3D plot, where each stands on the screen, and where
 * each distinct text sits in a shared atlas. PlaceLabels projects the box's edges and ticks,
 * collects candidates in order of priority and marks those that cannot stay as not kept.
 * LabelAtlas::Assign gives every label of such a list a slot, kept or not, and lays the atlas out
 * again only when the texts or the font size call for it. Both measure text through SizeOf, so
 * slots and placements rest on the same estimate.
 */
#include "spaceplot/AxesLabels.h"

#include <algorithm>
#include <cmath>

#include "common/LabelFormat.h"
#include "spaceplot/ColorMap.h"

namespace QelGraphDrawer::Space {

LabelText MakeLabelText(const std::u16string& text) {
    // The characters past the length stay zero, which LabelText's comparison relies on: it
    // compares the whole array, not just the used part.
    LabelText out;
    const std::size_t n = std::min(text.size(), kMaxLabelChars);
    std::copy_n(text.begin(), n, out.chars.begin());
    out.length = static_cast<std::uint8_t>(n);
    return out;
}

std::u16string ToString(const LabelText& text) {
    return std::u16string(text.chars.data(), text.length);
}

namespace {

LabelText NameText(int worldAxis) {
    LabelText t;
    t.chars[0] = kHostAxisOfWorld[worldAxis];
    t.length = 1;
    return t;
}

LabelSize SizeOf(const LabelText& text, double fontSize) {
    return EstimateLabelSize(text.chars.data(), text.length, fontSize);
}

}  // namespace

void LabelAtlas::Reserve() {
    slots.reserve(kMaxScreenLabels);
    // Reserved like `slots`, because the two vectors trade storage at each new layout.
    next.reserve(kMaxScreenLabels);
    seen.reserve(kMaxScreenLabels);
    seenSlots.reserve(kMaxScreenLabels);
}

void LabelAtlas::Clear() {
    slots.clear();
    next.clear();
    seen.clear();
    seenSlots.clear();
    // The generation is left counting, so a layout made after a clear does not repeat an earlier
    // number.
    font = 0.0;
    height = 0;
}

bool LabelAtlas::Assign(std::vector<ScreenLabel>& labels, double fontSize) {
    // Compared in order, repeats included, with the last call's texts. The stored slots still fit
    // the present layout, since every new layout is made through this method, which then refreshes
    // them.
    bool repeated = fontSize == font && labels.size() == seen.size();
    for (std::size_t i = 0; repeated && i < labels.size(); ++i) {
        repeated = labels[i].text == seen[i];
    }
    if (repeated) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            labels[i].slot = seenSlots[i];
        }
        return false;
    }
    const bool changed = AssignNew(labels, fontSize);
    seen.clear();
    seenSlots.clear();
    for (const ScreenLabel& label : labels) {
        seen.push_back(label.text);
        seenSlots.push_back(label.slot);
    }
    return changed;
}

bool LabelAtlas::AssignNew(std::vector<ScreenLabel>& labels, double fontSize) {
    next.clear();
    for (ScreenLabel& label : labels) {
        // Repeated texts share the slot of the first: "0", "1", "0" get 0, 1, 0. The number is an
        // index into `next`, which either matches `slots` already or is swapped into it below.
        std::size_t i = 0;
        while (i < next.size() && !(next[i].text == label.text)) {
            ++i;
        }
        if (i == next.size()) {
            next.push_back(AtlasSlot{label.text});
        }
        label.slot = static_cast<std::uint16_t>(i);
    }
    // Order counts too: the same texts first met in another order are laid out anew, because slots
    // are numbered by that order.
    bool same = fontSize == font && next.size() == slots.size();
    for (std::size_t i = 0; same && i < next.size(); ++i) {
        same = next[i].text == slots[i].text;
    }
    if (same) {
        return false;
    }
    if (next.empty()) {
        // Nothing to draw is nothing to upload.
        slots.clear();
        height = 0;
        font = fontSize;
        return false;
    }
    // Shelves one label high: every label has the same height.
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t shelf = 0;
    for (AtlasSlot& slot : next) {
        const LabelSize size = SizeOf(slot.text, fontSize);
        // At 12 pixels a three-character text is 21.6 wide, so it gets 22 and one spare pixel: 23.
        slot.width = static_cast<std::uint32_t>(std::ceil(size.width)) + 1;
        slot.height = static_cast<std::uint32_t>(std::ceil(size.height));
        slot.width = std::min(slot.width, kAtlasWidth);
        // Slots 23 wide start 24 apart, so 21 fit on a shelf; the next would end at 527 and moves
        // to x 0, y 17 when labels are 16 high.
        if (x + slot.width > kAtlasWidth) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        slot.x = x;
        slot.y = y;
        x += slot.width + 1;
        shelf = std::max(shelf, slot.height);
    }
    height = next.empty() ? 0 : y + shelf;
    slots.swap(next);
    font = fontSize;
    ++generation;
    return true;
}

void PlaceLabels(const LabelFrame& frame, std::vector<ScreenLabel>& labels, std::u16string& scratch) {
    labels.clear();
    const Viewport& vp = frame.viewport;
    const double em = frame.fontSize;
    // Viewport pixels from its top-left corner, where DropOverlapping measures.
    const auto local = [&](ScreenPoint s) {
        s.x -= vp.topLeftX;
        s.y -= vp.topLeftY;
        return s;
    };
    const auto push = [&](const LabelText& text, LabelKind kind, int axis, double centreX, double centreY) {
        ScreenLabel label;
        label.text = text;
        label.kind = kind;
        label.axis = static_cast<std::uint8_t>(axis);
        label.place.size = SizeOf(text, em);
        label.place.x = centreX - 0.5 * label.place.size.width;
        label.place.y = centreY - 0.5 * label.place.size.height;
        labels.push_back(label);
    };

    for (int i = 0; i < frame.barCount && i < kMaxColorBarLabels; ++i) {
        FormatLabelInto(frame.barValues[i], scratch);
        const LabelText text = MakeLabelText(scratch);
        // Clip x -1 ... 1 becomes 0 ... width: 0.82 on 800 pixels is 728. `push` takes a centre,
        // hence the half width taken off to align the right sides.
        const double right = (frame.barRightClipX + 1.0) * 0.5 * vp.width;
        const double y = (1.0 - frame.barClipY[i]) * 0.5 * vp.height;
        push(text, LabelKind::ColorBar, 0, right - 0.5 * SizeOf(text, em).width, y);
    }

    // The view and projection are dereferenced without a test, so they must be set whenever the
    // box and ticks are.
    if (frame.box != nullptr && !frame.box->empty && frame.ticks != nullptr) {
        const AxesBox& box = *frame.box;
        const Matrix4& view = *frame.view;
        const Matrix4& projection = *frame.projection;
        const Float4 eye = EyeOf(view);
        const ScreenPoint middle =
            local(Project(view, projection, vp, 0.5 * (box.lo[0] + box.hi[0]), 0.5 * (box.lo[1] + box.hi[1]),
                          0.5 * (box.lo[2] + box.hi[2])));
        // Per axis: the edge's ends, the direction away from the box's middle,
        // and how far the widest tick label reaches along it.
        struct Edge {
            std::array<double, 3> a;
            ScreenPoint sa, sb;
            double nx = 0.0, ny = 0.0;
            bool usable = false;
        };
        std::array<Edge, 3> edges;
        const double gap = 0.5 * em;
        for (int axis = 0; axis < 3; ++axis) {
            Edge& e = edges[static_cast<std::size_t>(axis)];
            e.a = NearestEdgeStart(box, eye, axis);
            std::array<double, 3> b = e.a;
            b[static_cast<std::size_t>(axis)] = box.hi[static_cast<std::size_t>(axis)];
            e.sa = local(Project(view, projection, vp, e.a[0], e.a[1], e.a[2]));
            e.sb = local(Project(view, projection, vp, b[0], b[1], b[2]));
            // One end behind the eye rules out the whole edge, with its ticks and name, since it
            // then has no direction on the screen.
            e.usable = e.sa.visible && e.sb.visible && middle.visible;
            if (!e.usable) {
                continue;
            }
            const double length = std::hypot(e.sb.x - e.sa.x, e.sb.y - e.sa.y);
            const double mx = 0.5 * (e.sa.x + e.sb.x) - middle.x;
            const double my = 0.5 * (e.sa.y + e.sb.y) - middle.y;
            if (length > 0.0) {
                // The edge's direction turned by a right angle, then flipped if it points towards
                // the box's middle. An edge from (100, 500) to (300, 500) with the middle at (200,
                // 300) gives (0, 1), so its labels stand below.
                e.nx = -(e.sb.y - e.sa.y) / length;
                e.ny = (e.sb.x - e.sa.x) / length;
                if (e.nx * mx + e.ny * my < 0.0) {
                    e.nx = -e.nx;
                    e.ny = -e.ny;
                }
            } else {
                // An edge seen end on: away from the middle, or down.
                const double m = std::hypot(mx, my);
                e.nx = m > 0.0 ? mx / m : 0.0;
                e.ny = m > 0.0 ? my / m : 1.0;
            }
        }
        // How far a label of `size` centred at distance d along (nx, ny)
        // reaches: half its extent in that direction.
        const auto reach = [](const Edge& e, LabelSize size) {
            return 0.5 * (std::fabs(e.nx) * size.width + std::fabs(e.ny) * size.height);
        };
        // The ticks first, each formatted once, then the names, which need
        // the widest tick label of their axis; the names are then moved
        // before the ticks so that they win a place over them.
        const std::size_t ticksBegin = labels.size();
        std::array<double, 3> widest{};
        for (int axis = 0; axis < 3; ++axis) {
            const Edge& e = edges[static_cast<std::size_t>(axis)];
            if (!e.usable) {
                continue;
            }
            for (const double t : (*frame.ticks)[static_cast<std::size_t>(axis)]) {
                // Keeps three places free for the axis names, so the list stays within
                // kMaxScreenLabels.
                if (labels.size() + 3 >= kMaxScreenLabels) {
                    break;
                }
                std::array<double, 3> p = e.a;
                p[static_cast<std::size_t>(axis)] = t;
                const ScreenPoint s = local(Project(view, projection, vp, p[0], p[1], p[2]));
                if (!s.visible) {
                    continue;
                }
                FormatLabelInto(t, scratch);
                const LabelText text = MakeLabelText(scratch);
                const double r = reach(e, SizeOf(text, em));
                // Twice the reach is the label's full extent away from the edge. It is taken
                // before any label is dropped, so the name does not shift when the overlaps
                // change.
                widest[static_cast<std::size_t>(axis)] = std::max(widest[static_cast<std::size_t>(axis)], 2.0 * r);
                // Centred at gap plus reach, so the label's near side keeps the gap: at 12 pixels
                // and straight down, 6 + 8 = 14 makes it cover 6 to 22 pixels from the edge.
                push(text, LabelKind::Tick, axis, s.x + (gap + r) * e.nx, s.y + (gap + r) * e.ny);
            }
        }
        const std::size_t namesBegin = labels.size();
        for (int axis = 0; axis < 3; ++axis) {
            const Edge& e = edges[static_cast<std::size_t>(axis)];
            if (!e.usable) {
                continue;
            }
            const LabelText name = NameText(axis);
            // Gap, widest tick label, gap, then half the name: in the case above, 6 + 16 + 6 + 8 =
            // 36.
            const double d = gap + widest[static_cast<std::size_t>(axis)] + gap + reach(e, SizeOf(name, em));
            const double mx = 0.5 * (e.sa.x + e.sb.x);
            const double my = 0.5 * (e.sa.y + e.sb.y);
            push(name, LabelKind::AxisName, axis, mx + d * e.nx, my + d * e.ny);
            // A name pushed off the screen by its labels is drawn at the
            // screen's edge, as long as the edge it names is on the screen.
            LabelPlacement& p = labels.back().place;
            if (mx >= 0.0 && mx <= vp.width && my >= 0.0 && my <= vp.height) {
                // The inner maximum keeps the upper limit from going below 0 when a name is larger
                // than the viewport; std::clamp needs its limits in order.
                p.x = std::clamp(p.x, 0.0, std::max(0.0, vp.width - p.size.width));
                p.y = std::clamp(p.y, 0.0, std::max(0.0, vp.height - p.size.height));
            }
        }
        // Turns bar, ticks, names into bar, names, ticks, with the order inside each group
        // unchanged.
        std::rotate(labels.begin() + static_cast<std::ptrdiff_t>(ticksBegin),
                    labels.begin() + static_cast<std::ptrdiff_t>(namesBegin), labels.end());
    }

    static_assert(kMaxScreenLabels < 0x10000);
    // While the bar is shown, no axes' label stands on its strip.
    const bool bar = frame.barCount > 0;
    const double left = (frame.barStripClip[0] + 1.0) * 0.5 * vp.width;
    const double right = (frame.barStripClip[1] + 1.0) * 0.5 * vp.width;
    // Clip y grows upward and pixels downward, so the strip's top comes from its upper clip bound.
    const double top = (1.0 - frame.barStripClip[3]) * 0.5 * vp.height;
    const double bottom = (1.0 - frame.barStripClip[2]) * 0.5 * vp.height;
    const auto onStrip = [&](std::size_t i) {
        const LabelPlacement& p = labels[i].place;
        return bar && labels[i].kind != LabelKind::ColorBar && p.x < right && left < p.x + p.size.width &&
               p.y < bottom && top < p.y + p.size.height;
    };
    // Runs last, because the order of the list decides which label wins. Dropped labels stay in
    // the list with `kept` false, so dropping one does not change the texts an atlas is given.
    DropOverlappingAt(labels.size(), [&](std::size_t i) -> LabelPlacement& { return labels[i].place; }, vp.width,
                      vp.height, onStrip);
}

}  // namespace QelGraphDrawer::Space
