// Where a frame's GL time goes: each view (off-screen passes, the screen), each post-processing
// step and the overlay, and each node drawn within them, measured by finishing GL around every
// piece. Finishing so often slows the whole frame; the shares are what it is for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvr {

struct cProfileSample {
    //! "view glow 128x128", "post 2", "overlay", or the node within its view.
    std::string label;
    double ms = 0.0;
    int64_t vertices = 0;
    int64_t triangles = 0;
    //! Fragments that passed the depth test (an occlusion query); -1 when not counted.
    int64_t samples = -1;
    bool isNode = false;
    //! Triangles handed to the driver, after what the view's runs and the slivers left out; -1
    //! when not counted.
    int64_t drawn = -1;
    //! For a view: its draw calls for meshes, the triangles they handed the driver, and the
    //! triangles left out as outside the view and as covering no pixel centre; -1 for other
    //! pieces.
    int64_t drawCalls = -1;
    int64_t viewDrawn = -1;
    int64_t outside = -1;
    int64_t slivers = -1;
};

class cRenderProfile {
public:
    void clear() { mSamples.clear(); }
    void add(cProfileSample sample) { mSamples.push_back(std::move(sample)); }
    const std::vector<cProfileSample>& samples() const { return mSamples; }
    //! The sample added last (one must have been).
    cProfileSample& lastSample() { return mSamples.back(); }

private:
    std::vector<cProfileSample> mSamples;
};

} // namespace qvr
