#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "planeplot/AdaptiveSampling.h"
#include "planeplot/ViewWindow.h"
#include "planeplot/platform/Platform2D.h"

namespace QelGraphDrawer::Plane {

// The segments a refined chain is drawn with, line by line or as geometries
// alike: a segment only where the refinement joined two points. Each segment
// is cut, in double precision, to the band the refinement looked at (the
// window and a margin above and below), so that a point far off the window (a
// flank of a pole) neither overflows single precision nor tilts the visible
// part; a segment wholly outside the band is not drawn. Pixel values beyond
// 1e12 are pulled in to it first: that moves no visible point by a measurable
// amount and keeps the cut finite.
template <class Segment>
void ForEachRefinedSegment(const RefinedChain& chain, const ViewState& frame, Segment&& segment) {
    const std::vector<RefinedPoint>& points = chain.Points();
    const double low = -Adaptive::kMargin;
    const double high = static_cast<double>(frame.height) + Adaptive::kMargin;
    auto pixelY = [&frame](double y) { return std::clamp(frame.WorldToPixelY(y), -1e12, 1e12); };
    auto point = [](double x, double y) { return Platform2D::Point2F{static_cast<float>(x), static_cast<float>(y)}; };
    double y0 = points.empty() ? 0.0 : pixelY(points[0].y);
    for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        const double y1 = pixelY(points[j + 1].y);
        const bool outside = (y0 < low && y1 < low) || (y0 > high && y1 > high) || std::isnan(y0) || std::isnan(y1);
        if (points[j].joinNext && !outside) {
            const double xa = points[j].column;
            const double xb = points[j + 1].column;
            auto cut = [&](double edge) { return point(xa + (xb - xa) * ((edge - y0) / (y1 - y0)), edge); };
            const Platform2D::Point2F a = y0 < low ? cut(low) : y0 > high ? cut(high) : point(xa, y0);
            const Platform2D::Point2F b = y1 < low ? cut(low) : y1 > high ? cut(high) : point(xb, y1);
            segment(a, b);
        }
        y0 = y1;
    }
}

}  // namespace QelGraphDrawer::Plane
