// The preprocessor's map stage: the loaded track drawn from straight above into a 640 x 480 RGB 565
// image, saved as the track's "_map.pix", and the map transform (world point to image pixel) shown
// to the user, who gives it to the game.
//
// The view frames the track's faces, less those of the map-ignore materials, widened by the map
// buffer on every side and fitted to the image's 4:3 shape; a quarter turn (90 or 270 degrees)
// swaps the framed width and depth. Angles are the rotation in degrees times 182 engine units. The
// camera and the transform are the shared top-down map camera and map transform (TrackMap.h).
// Faces of ignored materials are still drawn where they fall inside the view. The stage leaves the
// track's tree and its models as it found them.
#pragma once

#include "tessera.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kMapImageWidth = 640;
inline constexpr int kMapImageHeight = 480;
// Degrees to engine angle units for the map rotation.
inline constexpr uint16_t kMapDegreeUnits = 182;

// The box, in the track actor's space, of the faces below track (the track's own model included)
// whose material is none of the count entries of ignore, through the actors' placements. A model
// actor without a model of its own stands for its nearest ancestor's, as in the engine's bounds.
// A null entry matches no face. Models are not changed. The empty box (min FLT_MAX, max -FLT_MAX)
// when no face counts.
void ComputeMapBounds(ts_bounds3* bounds, ts_actor* track, ts_material* const* ignore,
                      uint32_t count);

struct MapImageRequest
{
    ts_actor* track = nullptr;       // a root, or an actor the stage gives back to its parent
    ts_actor* accessories = nullptr; // hung under the track while the map is made; may be null
    std::vector<ts_material*> ignore;
    uint16_t rotation = 0; // degrees
    float buffer = 0;      // fraction of the size added on each side
    std::string path;      // the "_map.pix" file
};

enum class MapImageResult {
    Saved,   // the image written and the transform shown
    Skipped, // nothing to draw or no renderer: a log line says why, the run goes on
    Failed,  // the image could not be made or written: text says why
};

// The view of the stage, worked out from the framed box (exposed for tests): the view's width and
// depth in world units and its centre.
struct MapView
{
    float width = 0;
    float depth = 0;
    float centreX = 0;
    float centreZ = 0;
};
// From the bounds (already computed), buffer and rotation; false when the box has no width or no
// depth seen from above.
bool ComputeMapView(const ts_bounds3& bounds, float buffer, uint16_t rotation, MapView* view);

// Runs the stage (progress texts "Generating map..." and "Saving map file..."). On Saved the
// transform box ("Info...") has been shown and, when transform is given, the transform is stored
// there. On Failed, text holds the cause (with the system's reason below when the image's write
// was refused).
MapImageResult GenerateMapImage(const MapImageRequest& request, std::string* text,
                                ts_matrix34* transform = nullptr);
