#pragma once

#include "host/preview/mesh_renderer.h"
#include "host/preview/preview_geometry.h"

#include <string>

namespace hqhost {

class Scene;

// The side of a preview picture in pixels: its default and the sizes accepted.
constexpr int kPreviewDefaultSize = 512;
constexpr int kPreviewMinSize = 16;
constexpr int kPreviewMaxSize = 8192;

struct PreviewOptions {
    int size = kPreviewDefaultSize;
    // What the mesh came from ("bust.GoZ"), named at the start of messages about the mesh; empty
    // for none.
    std::string source;
    PreviewColouring colouring = PreviewColouring::Polypaint;
};

// How a preview went: error is empty on success, else a message for people that names the
// file and the problem.
struct PreviewResult {
    std::string error;
    RenderStats stats;
    // What the colours show ("polypaint", "polygroups"), empty for the shaded surface colour.
    std::string colouredBy;

    bool Ok() const { return error.empty(); }
};

// Writes a square PNG picture of options.size pixels to pngPath: every mesh item of scene, moved
// by its world transform, coloured as options.colouring asks (GatherSceneGeometry),
// flat-shaded from a three-quarter view and fitted to the frame, with
// the polygon outlines over it when there are fewer than kWireframePolygonLimit polygons. On
// any failure (no mesh, no polygons, a size out of range, an output that cannot be written, too
// little memory) the answer says why and no file is left at pngPath by this call; the file is
// opened only once the picture is complete in memory.
[[nodiscard]] PreviewResult WritePreview(const Scene& scene, const std::string& pngPath,
                                         const PreviewOptions& options = PreviewOptions());

// The same for points and polygons made by hand.
[[nodiscard]] PreviewResult WritePreview(const PreviewGeometry& geometry,
                                         const std::string& pngPath,
                                         const PreviewOptions& options = PreviewOptions());

} // namespace hqhost
