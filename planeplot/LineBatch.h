#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "planeplot/platform/Platform2D.h"

namespace QelGraphDrawer::Plane {

// How a frame's lines reach the target. The frame only draws: chains of
// points and straight lines in a colour. The batch either issues every
// segment as its own DrawLine, in the order it is given, or gathers the
// segments and strokes them through path geometries: one geometry per
// unbroken run of a chain (its one figure), and per colour of a group of
// lines (a figure per line). Under Wine every DrawLine costs a fixed hundred
// microseconds or more, so one draw of many segments is far cheaper. The
// picture is the same up to how the joints between segments are rasterised.
//
// The batch keeps its storage from frame to frame, so that once a frame of
// the longest runs has been drawn no later frame allocates.
class LineBatch {
public:
    // The most segments one geometry is given; a longer run goes on in the
    // next geometry from the point where the last one stopped. Wine 8's
    // Direct2D strokes 8,191 or 8,192 segments of a geometry of one figure
    // and silently drops the rest (measured here); the margin keeps clear of
    // a limit that was measured on runs of one figure.
    static constexpr std::size_t kMaxSegments = 8000;

    // Starts the lines of a frame on `target`; with `geometries` set they are
    // gathered and stroked through geometries made by `factory`. Whatever an
    // earlier frame left unfinished (it failed part-way) is dropped.
    void Begin(Platform2D::RenderTarget& target, Platform2D::D2DFactory* factory, bool geometries);

    // A chain of n points, point j being pointOf(j): each point is joined to
    // the one before it. With geometries, a point that is not finite as a
    // float breaks the run and is in none.
    template <class PointOf>
    void Chain(Platform2D::Brush* brush, float lineWidth, std::int64_t n, PointOf pointOf) {
        if (n < 2) {
            return;
        }
        if (!geometries) {
            // Each point is computed once and ends one line as it starts the next.
            Platform2D::Point2F from = pointOf(0);
            for (std::int64_t j = 1; j < n; ++j) {
                const Platform2D::Point2F to = pointOf(j);
                target->DrawLine(from, to, brush, lineWidth, nullptr);
                from = to;
            }
            return;
        }
        BeginRuns(brush, lineWidth);
        for (std::int64_t j = 0; j < n; ++j) {
            RunPoint(pointOf(j));
        }
        FlushRun();
    }
    // The segments of a chain with gaps, which forEachSegment hands one at a
    // time to the function it is given. With geometries, a run goes on while
    // each segment starts where the last one ended.
    template <class ForEachSegment>
    void Segments(Platform2D::Brush* brush, float lineWidth, ForEachSegment forEachSegment) {
        if (!geometries) {
            forEachSegment([&](Platform2D::Point2F from, Platform2D::Point2F to) {
                target->DrawLine(from, to, brush, lineWidth, nullptr);
            });
            return;
        }
        BeginRuns(brush, lineWidth);
        bool open = false;
        Platform2D::Point2F end{};
        forEachSegment([&](Platform2D::Point2F from, Platform2D::Point2F to) {
            if (!open || from.x != end.x || from.y != end.y) {
                FlushRun();
                AddToRun(from);
                open = true;
            }
            AddToRun(to);
            end = to;
        });
        FlushRun();
    }

    // Straight lines of one brush, each in its own colour, set on the brush
    // before the line is drawn. With geometries, the lines of one colour are
    // stroked together after the last one, in the order each colour first
    // came; a line with an end that is not finite is left out.
    void BeginLines(Platform2D::SolidColorBrush* brush, float width);
    void Line(Platform2D::ColorF colour, Platform2D::Point2F from, Platform2D::Point2F to);
    void EndLines();

private:
    struct Level {
        Platform2D::ColorF colour;
        std::vector<Platform2D::Point2F> ends;  // two per line
    };
    void BeginRuns(Platform2D::Brush* brush, float lineWidth);
    // The next point of a chain: an undefined one ends the run.
    void RunPoint(Platform2D::Point2F point);
    void AddToRun(Platform2D::Point2F point);
    void FlushRun();
    // Strokes `count` figures through one geometry; figureOf(i) gives the
    // points of figure i.
    template <class FigureOf>
    void Stroke(std::size_t count, FigureOf figureOf, Platform2D::Brush* brush, float width);

    Platform2D::RenderTarget* target = nullptr;
    Platform2D::D2DFactory* factory = nullptr;
    bool geometries = false;
    Platform2D::Brush* chainBrush = nullptr;
    Platform2D::SolidColorBrush* lineBrush = nullptr;
    float width = 1.0f;
    // The open run of the chain being gathered.
    std::vector<Platform2D::Point2F> run;
    // The lines gathered: levels [0, levelCount) are in use, the rest kept.
    std::vector<Level> levels;
    std::size_t levelCount = 0;
};

}  // namespace QelGraphDrawer::Plane
