#include "planeplot/AdaptiveSampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "planeplot/ViewWindow.h"

namespace QelGraphDrawer::Plane {

using namespace Adaptive;

namespace {

// The world x of a column position, by the callback's own formula, so that
// whole columns give exactly the x of the first samples.
double WorldX(const SampleView& view, double column) {
    return view.xMin + column * (view.xMax - view.xMin) / view.count;
}

}  // namespace

double AdaptiveSampler::PixelY(const SampleView& view, double y, bool& defined) const {
    const double py = PixelRowOf(y, view.yMin, view.yMax, view.height);
    defined = std::isfinite(y) && !std::isnan(py);
    if (!defined) {
        return 0.0;
    }
    return std::clamp(py, -kMargin, static_cast<double>(view.height) + kMargin);
}

void AdaptiveSampler::Classify(std::int32_t left, std::int32_t right, double parentGap, std::vector<Pending>& out) {
    Node& a = nodes[static_cast<std::size_t>(left)];
    const Node& b = nodes[static_cast<std::size_t>(right)];
    a.joinNext = false;
    if (!a.defined && !b.defined) {
        return;
    }
    if (a.defined && b.defined && std::fabs(b.py - a.py) <= kGap) {
        a.joinNext = true;
        return;
    }
    out.push_back(Pending{left, right, parentGap});
}

void AdaptiveSampler::Settle(const Pending& p) {
    Node& a = nodes[static_cast<std::size_t>(p.left)];
    const Node& b = nodes[static_cast<std::size_t>(p.right)];
    a.joinNext = false;
    if (!a.defined || !b.defined) {
        return;
    }
    const double gap = std::fabs(b.py - a.py);
    // Never refined: the picture the columns alone give. Otherwise the
    // one-sided limits differ where the gap did not shrink with the interval.
    a.joinNext = p.parentGap < 0.0 || gap <= kShrink * p.parentGap;
}

void AdaptiveSampler::Split(const Pending& p, const SampleView& view, const SampleSource& source,
                            std::vector<Pending>& out) {
    const Node a = nodes[static_cast<std::size_t>(p.left)];
    const Node b = nodes[static_cast<std::size_t>(p.right)];
    // Samples at a third and two thirds: the callback's sub-interval starts at
    // the first new point and ends at the interval's right end, which it does
    // not sample, just as the first call does not sample xMax.
    const double c1 = a.column + (b.column - a.column) / 3.0;
    const double c2 = c1 + (b.column - c1) / kSamplesPerCall;
    std::array<double, kSamplesPerCall> values;
    values.fill(std::numeric_limits<double>::quiet_NaN());
    source(WorldX(view, c1), WorldX(view, b.column), values.data(), kSamplesPerCall);

    const std::array<double, kSamplesPerCall> columns{c1, c2};
    std::array<std::int32_t, kSamplesPerCall + 2> chain{};
    chain[0] = p.left;
    for (int i = 0; i < kSamplesPerCall; ++i) {
        Node n{columns[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(i)], 0.0, false, false};
        n.py = PixelY(view, n.y, n.defined);
        chain[static_cast<std::size_t>(i) + 1] = static_cast<std::int32_t>(nodes.size());
        nodes.push_back(n);
    }
    chain[kSamplesPerCall + 1] = p.right;

    const double gap = std::fabs(b.py - a.py);
    bool straight = a.defined && b.defined;
    for (int i = 1; straight && i <= kSamplesPerCall; ++i) {
        const Node& n = nodes[static_cast<std::size_t>(chain[static_cast<std::size_t>(i)])];
        const double along = a.py + (n.column - a.column) / (b.column - a.column) * (b.py - a.py);
        straight = n.defined && std::fabs(n.py - along) <= kChord;
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        if (straight) {
            nodes[static_cast<std::size_t>(chain[i])].joinNext = true;
        } else {
            // A parent with an undefined end has no gap to compare with.
            Classify(chain[i], chain[i + 1], a.defined && b.defined ? gap : -1.0, out);
        }
    }
}

void AdaptiveSampler::Refine(const SampleView& view, const double* base, const SampleSource& source,
                             RefinedChain& chain) {
    chain.Clear();
    const std::int32_t n = view.count;
    if (n <= 0 || !base) {
        return;
    }
    const std::int32_t budget = n;
    nodes.clear();
    current.clear();
    next.clear();
    nodes.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(budget));
    for (std::int32_t j = 0; j < n; ++j) {
        Node node{static_cast<double>(j), base[j], 0.0, false, false};
        node.py = PixelY(view, node.y, node.defined);
        nodes.push_back(node);
    }
    // The first level: an interval on a smooth steep stretch (small second
    // differences on both sides) is left as the columns draw it.
    // The second difference at column j; infinity beside an undefined sample;
    // at the view's ends, where there is no neighbour, the other end decides.
    auto bend = [&](std::int32_t j) {
        if (j <= 0 || j + 1 >= n) {
            return n > 2 ? 0.0 : std::numeric_limits<double>::infinity();
        }
        const Node& l = nodes[static_cast<std::size_t>(j - 1)];
        const Node& m = nodes[static_cast<std::size_t>(j)];
        const Node& r = nodes[static_cast<std::size_t>(j + 1)];
        if (!l.defined || !m.defined || !r.defined) {
            return std::numeric_limits<double>::infinity();
        }
        return std::fabs(r.py - 2.0 * m.py + l.py);
    };
    for (std::int32_t j = 0; j + 1 < n; ++j) {
        const std::size_t before = current.size();
        Classify(j, j + 1, -1.0, current);
        if (current.size() > before && bend(j) <= kBend && bend(j + 1) <= kBend) {
            current.pop_back();
            nodes[static_cast<std::size_t>(j)].joinNext = true;
        }
    }

    std::int32_t spent = 0;
    for (int depth = 0; !current.empty(); ++depth) {
        next.clear();
        for (const Pending& p : current) {
            if (depth < kMaxDepth && budget - spent >= kSamplesPerCall) {
                spent += kSamplesPerCall;
                Split(p, view, source, next);
            } else {
                Settle(p);
            }
        }
        current.swap(next);
    }

    if (static_cast<std::int32_t>(nodes.size()) > n) {
        std::sort(nodes.begin(), nodes.end(), [](const Node& l, const Node& r) { return l.column < r.column; });
    }
    nodes.back().joinNext = false;
    chain.points.reserve(nodes.size());
    for (const Node& node : nodes) {
        chain.points.push_back(RefinedPoint{node.column, node.y, node.joinNext});
    }
    chain.extraSamples = spent;
    chain.baseCount = n;
    chain.valid = true;
}

}  // namespace QelGraphDrawer::Plane
