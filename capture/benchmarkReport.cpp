// Benchmark statistics: medians and 95th percentiles per segment.
#include "capture/benchmarkReport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace capture {

namespace {

// Groups recorded frame costs by the segment they fall in and reduces each group to a frame count,
// medians and a 95th percentile, written as either a fixed-width table or JSON. Frames are grouped
// by pointer into the report's own vectors, so the groups are used only while the report is alive.
// The profile table works the same way on profiled pieces, keyed by segment and then by label. It
// splits them into views, printed in first-seen order, and nodes, which are summed per view and
// ranked by median time.
struct cSummary {
    size_t frames = 0;
    double medianMs = 0.0;
    double p95Ms = 0.0;
    double engineMs = 0.0;
    double glMs = 0.0;
    double finishMs = 0.0;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The GL share is computed per frame before its median is taken, so it need not equal the median
// frame time minus the median engine time.
cSummary summarise(const std::vector<const cFrameCost*>& frames)
{
    std::vector<double> total, engine, gl, finish;
    for (const cFrameCost* f : frames) {
        total.push_back(f->frameMs);
        engine.push_back(f->engineMs);
        gl.push_back(f->frameMs - f->engineMs);
        finish.push_back(f->glFinishMs);
    }
    // The braces fill cSummary's fields in declaration order, so these six values must stay in
    // that order.
    return {frames.size(),         percentile(total, 0.5), percentile(total, 0.95),
            percentile(engine, 0.5), percentile(gl, 0.5),  percentile(finish, 0.5)};
}

// std::map keeps the segments sorted by start time, so rows come out in ascending segmentFromMs,
// while frames within a segment keep their recorded order. The pointers point into frames and must
// not outlive it.
std::map<int32_t, std::vector<const cFrameCost*>> bySegment(const std::vector<cFrameCost>& frames)
{
    std::map<int32_t, std::vector<const cFrameCost*>> groups;
    for (const cFrameCost& f : frames) {
        groups[f.segmentFromMs].push_back(&f);
    }
    return groups;
}

std::vector<const cFrameCost*> all(const std::vector<cFrameCost>& frames)
{
    std::vector<const cFrameCost*> every;
    for (const cFrameCost& f : frames) {
        every.push_back(&f);
    }
    return every;
}

// The column widths line up with the header written in table(); snprintf cuts any longer line at
// 159 characters.
std::string row(const char* name, const cSummary& s)
{
    char line[160];
    std::snprintf(line, sizeof line, "%-14s %7zu %10.2f %10.2f %10.3f %10.2f %10.2f\n", name, s.frames,
                  s.medianMs, s.p95Ms, s.engineMs, s.glMs, s.finishMs);
    return line;
}

// Returns the inside of a JSON object without braces, so callers can put fromMs in front of it or
// wrap it as total.
std::string jsonSummary(const cSummary& s)
{
    char text[260];
    std::snprintf(text, sizeof text,
                  "\"frames\": %zu, \"medianMs\": %.3f, \"p95Ms\": %.3f, \"medianEngineMs\": %.3f, "
                  "\"medianGlMs\": %.3f, \"medianGlFinishMs\": %.3f",
                  s.frames, s.medianMs, s.p95Ms, s.engineMs, s.glMs, s.finishMs);
    return text;
}

} // namespace

std::string cBenchmarkReport::table() const
{
    std::string out = "segment from    frames   frame ms     p95 ms  engine ms      GL ms glFinish ms  (medians but p95)\n";
    for (const auto& [from, frames] : bySegment(this->frames)) {
        char name[24];
        std::snprintf(name, sizeof name, "%d ms", from);
        out += row(name, summarise(frames));
    }
    out += row("all", summarise(all(frames)));
    char tail[160];
    // peakRssKb / 1024 is integer division, so 1535 KB prints as 1 MB.
    std::snprintf(tail, sizeof tail, "start-up (process start to first frame): %.0f ms; peak RSS: %ld MB\n",
                  startupMs, peakRssKb / 1024);
    return out + tail;
}

std::string cBenchmarkReport::json() const
{
    std::string out = "{\n  \"fromMs\": " + std::to_string(fromMs) + ",\n  \"toMs\": " + std::to_string(toMs) +
                      ",\n  \"fps\": " + std::to_string(fps) + ",\n  \"segments\": [\n";
    const auto groups = bySegment(frames);
    size_t i = 0;
    for (const auto& [from, segmentFrames] : groups) {
        out += "    {\"fromMs\": " + std::to_string(from) + ", " + jsonSummary(summarise(segmentFrames)) + "}";
        // The pre-increment counts the segment just written, so the comma is left out after the
        // last of groups.size() segments.
        out += ++i < groups.size() ? ",\n" : "\n";
    }
    char tail[200];
    // After the segments, the whole range is summarised again as total.
    std::snprintf(tail, sizeof tail, "  ],\n  \"total\": {%s},\n  \"startupMs\": %.1f,\n  \"peakRssKb\": %ld\n}\n",
                  jsonSummary(summarise(all(frames))).c_str(), startupMs, peakRssKb);
    return out + tail;
}

namespace {

// One piece of the profile (a view, a post step, a node) over the frames of a segment.
struct cPiece {
    std::vector<double> ms;
    // Fragments counted per frame; a negative value means the context could not count them, which
    // appendHeaviestNodes prints as n/a.
    std::vector<double> samples;
    std::vector<double> drawn;
    std::vector<double> triangles;
    // A view's draw calls, triangles handed to the driver and left out (outside, slivers).
    std::array<std::vector<double>, 4> viewCounts;
    int64_t vertices = 0;
    bool isNode = false;
    size_t order = 0;  // first seen, for the views' order
};
using cPieces = std::map<std::string, cPiece>;
using cLabelledPieces = std::vector<std::pair<std::string, const cPiece*>>;

// A piece is created the first time its label appears in a segment, and its order is set then,
// while ms is still empty, to the map size including itself, so the first label seen gets 1. Only
// samples with drawCalls >= 0 add view counts, so a piece whose samples never carry them keeps
// empty viewCounts, and appendViews skips it.
std::map<int32_t, cPieces> piecesBySegment(const std::vector<cProfileCost>& profile)
{
    std::map<int32_t, cPieces> segments;
    for (const cProfileCost& cost : profile) {
        const qvr::cProfileSample& p = cost.sample;
        cPieces& pieces = segments[cost.segmentFromMs];
        cPiece& piece = pieces[p.label];
        if (piece.ms.empty()) {
            piece.order = pieces.size();
        }
        piece.ms.push_back(p.ms);
        piece.samples.push_back(static_cast<double>(p.samples));
        piece.drawn.push_back(static_cast<double>(p.drawn));
        // Overwritten on every sample, so the last frame's vertex count stands for the whole
        // segment.
        piece.vertices = p.vertices;
        piece.triangles.push_back(static_cast<double>(p.triangles));
        piece.isNode = p.isNode;
        if (p.drawCalls >= 0) {
            const int64_t counts[4] = {p.drawCalls, p.viewDrawn, p.outside, p.slivers};
            for (size_t k = 0; k < 4; ++k) {
                piece.viewCounts[k].push_back(static_cast<double>(counts[k]));
            }
        }
    }
    return segments;
}

// Takes views by value so it can sort its own copy into first-seen order. The frame row sums
// per-view medians, which need not equal the median of per-frame totals.
void appendViews(cLabelledPieces views, std::string& out)
{
    char line[320];
    std::sort(views.begin(), views.end(), [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
    for (const auto& [label, piece] : views) {
        std::snprintf(line, sizeof line, "  %-58s %8.2f ms\n", label.c_str(), percentile(piece->ms, 0.5));
        out += line;
    }
    // What the views' meshes cost the driver in calls and triangles, and what was left out of
    // their draws before it (medians over the frames; the frame is their sum).
    double frame[4] = {};
    // The counts header is written only before the first view that has counts, and the frame row
    // only if at least one view had them.
    bool counted = false;
    for (const auto& [label, piece] : views) {
        if (piece->viewCounts[0].empty()) {
            continue;
        }
        if (!counted) {
            out += "  draws per view                                   calls  triangles    outside    slivers\n";
            counted = true;
        }
        double median[4];
        for (size_t k = 0; k < 4; ++k) {
            median[k] = percentile(piece->viewCounts[k], 0.5);
            frame[k] += median[k];
        }
        std::snprintf(line, sizeof line, "    %-44s %7.0f %10.0f %10.0f %10.0f\n", label.c_str(), median[0],
                      median[1], median[2], median[3]);
        out += line;
    }
    if (counted) {
        std::snprintf(line, sizeof line, "    %-44s %7.0f %10.0f %10.0f %10.0f\n", "frame", frame[0], frame[1],
                      frame[2], frame[3]);
        out += line;
    }
}

// What the nodes add up to per view, against the view's own time.
void appendNodeSums(const cLabelledPieces& nodes, std::string& out)
{
    char line[320];
    std::map<std::string, std::pair<size_t, double>> perView;
    for (const auto& [label, piece] : nodes) {
        // The view is the label up to its first " / ", so a label such as "A / b" counts under
        // "A"; a label without one counts under its whole text, since substr to npos takes the
        // rest.
        auto& [n, ms] = perView[label.substr(0, label.find(" / "))];
        ++n;
        // Sums per-node medians, so the total can differ from the view's own median time.
        ms += percentile(piece->ms, 0.5);
    }
    for (const auto& [view, sum] : perView) {
        std::snprintf(line, sizeof line, "  %-58s %8.2f ms in %zu nodes\n", (view + ", nodes").c_str(), sum.second,
                      sum.first);
        out += line;
    }
}

// Sorts its copy of nodes by median ms, largest first, recomputing both medians on every
// comparison, and prints at most shown of them.
void appendHeaviestNodes(cLabelledPieces nodes, size_t shown, std::string& out)
{
    char line[320];
    std::sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
        return percentile(a.second->ms, 0.5) > percentile(b.second->ms, 0.5);
    });
    // "triangles": what the node asks for (its growth ranges); "drawn": what reached the driver after
    // the view's runs and the slivers (medians over the frames).
    out += "  heaviest nodes                                                   ms   vertices  triangles      drawn  fragments\n";
    for (size_t k = 0; k < nodes.size() && k < shown; ++k) {
        const cPiece& piece = *nodes[k].second;
        // Fragments the context could not count (OpenGL ES has no sample count) are not
        // available, not none.
        const double fragments = percentile(piece.samples, 0.5);
        // The count is formatted into its own buffer so that the last column can take either the
        // number or "n/a".
        char counted[32];
        std::snprintf(counted, sizeof counted, "%.0f", fragments);
        std::snprintf(line, sizeof line, "    %-58s %8.2f %10lld %10.0f %10.0f %10s\n", nodes[k].first.c_str(),
                      percentile(piece.ms, 0.5), static_cast<long long>(piece.vertices),
                      percentile(piece.triangles, 0.5), percentile(piece.drawn, 0.5),
                      fragments < 0.0 ? "n/a" : counted);
        out += line;
    }
}

} // namespace

// Frame counts come from frames rather than from the profile, so each segment shows how many
// frames it had even when a piece was drawn in fewer. frameCounts[from] yields 0 for a segment
// that appears only in the profile.
std::string cBenchmarkReport::profileTable(size_t nodesShown) const
{
    if (profile.empty()) {
        return "";
    }
    std::map<int32_t, size_t> frameCounts;
    for (const cFrameCost& f : frames) {
        ++frameCounts[f.segmentFromMs];
    }
    std::string out = "\nprofile (GL finished around every piece; ms are medians over the frames a piece was drawn in)\n";
    char line[320];
    for (const auto& [from, pieces] : piecesBySegment(profile)) {
        std::snprintf(line, sizeof line, "\nsegment %d ms (%zu frames)\n", from, frameCounts[from]);
        out += line;
        cLabelledPieces views, nodes;
        for (const auto& [label, piece] : pieces) {
            (piece.isNode ? nodes : views).push_back({label, &piece});
        }
        appendViews(views, out);
        appendNodeSums(nodes, out);
        appendHeaviestNodes(nodes, nodesShown, out);
    }
    return out;
}

} // namespace capture
