// Track maps: a track seen from straight above, drawn into a 16-bit image, and the matrix that
// takes a point of the track to its pixel in that image; and the quick plane mapping of a track.
//
// The top-down map camera and the map transform are shared by every tool that draws a track map
// (the map command here and the track preprocessor's map stage):
// - The camera is parallel, with hither 0.01 and yon 400, sees a view of the given size, stands at
//   (centre x, 100, centre z) and looks down: its matrix is the rotation about X by 0xC004 (270.022
//   degrees, so it leans by 0.022 degrees), then a turn about Y when one is asked for.
// - The map transform takes a point p to (column, row) = the first two elements of p x M, rows of M
//   as the engine stores them (the fourth row the translation). M = the translation by (-centre x,
//   0, -centre z), the turn about Y back, the scale (image width / view width, 0, image height /
//   view height) (heights vanish), the rotation about X by 0xC004, then half the image (in whole
//   pixels) added to the first two elements of the fourth row.
// The image's origin is its centre, so the camera's view fills it.
#pragma once

#include "tessera.h"

#include <string>

// [SECTION] Texts
inline constexpr const char* kUnsupportedResolution = "Unsupported resolution.";
inline constexpr const char* kEightBitMapsNotSupported = "8bit maps not supported yet";
inline constexpr const char* kErrorWritingImage = "Error whilst writing image file.";
inline constexpr const char* kObjectContainsNoModel = "Object contains no model!";
inline constexpr const char* kTrackHasNoExtent =
    "The track has no width or no depth seen from above, so no map can be drawn.";
inline constexpr const char* kNoRendererForMap = "The map cannot be drawn: no renderer is running.";
inline constexpr const char* kNoMemoryForMap = "There is not enough memory to draw the map.";
// The map transform's text: its twelve elements row by row.
inline constexpr const char* kMapTransformFormat = "Map transform:\n\n%.6f, %.6f, %.6f\n"
                                                   "%.6f, %.6f, %.6f\n%.6f, %.6f, %.6f\n"
                                                   "%.6f, %.6f, %.6f\n";

// [SECTION] Map camera and map transform
inline constexpr ts_angle kMapCameraTilt = 0xC004;
inline constexpr float kMapCameraHeight = 100.0f;
inline constexpr float kMapCameraHither = 0.01f;
inline constexpr float kMapCameraYon = 400.0f;

// Makes camera (an actor of the camera type) the top-down map camera over a view of viewWidth x
// viewDepth world units centred on (centreX, centreZ), turned about Y by turn (0: no turn).
void SetMapCamera(ts_actor* camera, float viewWidth, float viewDepth, float centreX, float centreZ,
                  ts_angle turn = 0);
// The map transform of that view into an image of imageWidth x imageHeight pixels.
void BuildMapTransform(ts_matrix34* transform, float viewWidth, float viewDepth, float centreX,
                       float centreZ, int imageWidth, int imageHeight, ts_angle turn = 0);
// kMapTransformFormat with the transform's twelve elements, in the C locale.
std::string FormatMapTransform(const ts_matrix34& transform);

// [SECTION] The map command's options
inline constexpr int kMapResolutionCount = 3;
extern const char* const kMapResolutionTexts[kMapResolutionCount]; // "640x480", ...
inline constexpr int kMapDepthCount = 2;
extern const char* const kMapDepthTexts[kMapDepthCount]; // "16bit", "8bit"
inline constexpr int kMapRotationCount = 4;
extern const char* const kMapRotationTexts[kMapRotationCount]; // "0", "90", "180", "270"
inline constexpr const char* kDefaultMapFileName = "map.pix";

struct MapOptions
{
    int depthChoice = 0;      // 0 16-bit colour; 1 (any other) 8-bit, refused
    int resolutionChoice = 0; // 0 640 x 480, 1 640 x 400, 2 320 x 200
    int rotationChoice = 0;   // collected, not used
    std::string outputFileName = kDefaultMapFileName;
};

// The image size of a resolution choice; false for any other index.
bool MapResolutionOf(int choice, int* width, int* height);

// [SECTION] The map
enum class TrackMapResult {
    Saved,                 // drawn and saved; the transform is set
    UnsupportedResolution, // kUnsupportedResolution
    EightBit,              // kEightBitMapsNotSupported
    NoExtent,              // kTrackHasNoExtent
    NoRenderer,            // kNoRendererForMap
    NoMemory,              // kNoMemoryForMap
    WriteFailed,           // kErrorWritingImage; the transform is set
};
// The text the result is reported with (null for Saved).
const char* TrackMapResultText(TrackMapResult result);

// Draws the track (with everything below it) from above into an image of the chosen resolution
// with the loaded renderer and saves it as an engine pixelmap file under the chosen name. The
// track is framed on the bounds of its tree in its own space. The options and the renderer are
// checked first, and the scene is left alone when they fail. For the render the track is taken
// from its parent and put in a scene of its own with the map camera; afterwards, on every result,
// it is given back to its parent (as the parent's first child) and the scene is as before.
TrackMapResult GenerateTrackMapImage(ts_actor* track, const MapOptions& options,
                                     ts_matrix34* transform);

// [SECTION] Quick mapping
inline constexpr float kQuickMapScale = 1000.0f;
// The plane map fitted to the model's extent along +X and +Z, then scaled by 1000.
void QuickMapTransform(ts_model* model, ts_matrix34* transform);
// Gives the actor the material and its model that plane mapping. The actor must have a model with
// its vertex array.
void QuickMapActor(ts_actor* actor, ts_material* material);
