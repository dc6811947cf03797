// The quadtree of the track preprocessor: the track's faces cut recursively into four quarters
// over the ground plane (x and z) until each part is small enough, one model per leaf, and a
// bounding sphere and a face count for every node.
//
// Invariants of a finished tree:
// - Every node is an engine resource block under the tree (a tree read back from identifiers is
//   one block holding all its nodes); FreeSubdivisionTree() frees nodes, lists and bit sets at
//   once. Leaf models are not the tree's: a subdivision registers them with the engine, a tree
//   read back borrows its actors' models.
// - An inner node (kNodeInner) has slotCount 4 child slots, any of which may be null; slot 0 holds
//   x < sx and z < sz, slot 1 x > sx and z < sz, slot 2 x < sx and z > sz, slot 3 x > sx and
//   z > sz, where (sx, sz) = (split[0], split[1]). A leaf (kNodeLeaf) has a model, or none when
//   nothing could be built for it. A node of the unfinished octree kind keeps flags 0 and its
//   polygons: it is neither.
// - Numbering gives each node its index (pre-order, children in slot order, after a subdivision;
//   leaves first after a read-back), its depth, its sphere, box and face count. Face counts are
//   16-bit as the identifiers carry them: a larger sum is held at 65,535 and logged.
//
// Progress and log lines go to the progress window in force (platform::Ui()).
#pragma once

#include "app/geometry/BitSet.h"
#include "app/geometry/PolygonList.h"
#include "tessera.h"

#include <cstdint>

// Subdivision kinds.
inline constexpr uint32_t kSubdivideQuadtree = 3;
inline constexpr uint32_t kSubdivideOctree = 4; // computes a split point and splits nothing

// Node flags.
inline constexpr uint8_t kNodeInner = 1;
inline constexpr uint8_t kNodeLeaf = 2;

inline constexpr int kQuadtreeSlots = 4;
// The deepest a node can be (its depth is 8-bit): a larger maximum depth stops here.
inline constexpr uint32_t kDeepestNode = 255;

// The settings the pipeline fills in.
struct SubdivisionSettings
{
    uint32_t kind;     // kSubdivideQuadtree; kSubdivideOctree; any other value splits nothing
    float tolerance;   // passed to every plane split
    uint16_t maxFaces; // a node with more polygons than this is split...
    uint16_t maxDepth; // ...while its depth is below this
};

struct SubdivisionNode
{
    uint8_t flags; // kNodeInner, kNodeLeaf, or 0 while built (and for an unsplit octree node)
    uint32_t index;
    SubdivisionNode* parent;
    uint16_t faceCount; // a leaf's model's face count, an inner node's sum over its children
    uint8_t depth;      // the root 0
    ts_actor* actor;    // once encoded
    ts_vector3 centre;
    float radius;
    ts_bounds3 bounds;     // the box of a leaf's model's vertices, the union of an inner node's
                           // children's; min above max when empty
    ts_model* model;       // a leaf's model (the root holds the track model until it is split)
    PolygonList* polygons; // while the node is built; a resource child of the node
    SubdivisionNode* children[kQuadtreeSlots];
    uint8_t slotCount;
    ts_model* smashModel; // a leaf's model of smash faces, null until made
    uint32_t splitKind;   // kSubdivideQuadtree (or kSubdivideOctree)
    float split[3];       // quadtree: x then z; octree: x, y, z
};

struct SubdivisionTree
{
    SubdivisionNode* root;
    BitSet visible; // one bit per node index, filled by the classifying queries
    BitSet culled;
    uint32_t nodeCount;
    uint16_t leafCount; // 0 after a subdivision; set by a read-back
    // Read-back only: the node pool, where the next leaf and inner node go, the objects actor.
    SubdivisionNode* pool;
    uint32_t nextLeaf;
    uint32_t nextInner;
    ts_actor* objects;
};

// [SECTION] Building
// Subdivides the track model by the settings and numbers the tree. The root starts with the
// model; every leaf's model ("NODE") is built from its polygons and added to the engine's model
// registry. Progress: the text "Starting subdivision...", range 0 to 100, one step per node
// visited. Null, after telling the user (the progress log and a message box), when a leaf would
// need more than 65,535 vertices or faces or memory runs out; what was built is then freed and
// its models unregistered. A null model or settings gives null as well.
SubdivisionTree* SubdivideTrack(ts_model* track, const SubdivisionSettings& settings);

// The same over a whole track too large for one model: the root's polygons are the faces of every
// model of the tree (the track actor's own included, internal actors left out), in the track
// actor's space, each with the material it is drawn with. Leaves then hold their own vertices,
// each distinct vertex once.
SubdivisionTree* SubdivideTrack(ts_actor* track, const SubdivisionSettings& settings);

// Gives every node its index, depth, sphere, box and face count (see the header comment), from
// the root, each node before its children, children in slot order; counts the nodes into
// nodeCount.
void NumberSubdivisionTree(SubdivisionTree* tree);

// Frees the tree with its nodes, lists and bit sets (not the leaf models). Null is allowed.
void FreeSubdivisionTree(SubdivisionTree* tree);

// [SECTION] Queries
// The tree's run-time side: no command of the editor runs them.
inline constexpr int kMaxPlanes = 16;
struct PlaneSet
{
    ts_vector4 planes[kMaxPlanes];
    uint32_t count;
};

// The six planes facing into the box: (1, 0, 0, -min x), (-1, 0, 0, max x), (0, 1, 0, -min y),
// (0, -1, 0, max y), (0, 0, 1, -min z), (0, 0, -1, max z).
void PlanesFromBox(PlaneSet* set, const ts_bounds3& box);

// Clear both bit sets, then mark nodes by their boxes against the planes (ClassifyBounds-
// AgainstPlane): a node wholly behind any plane is culled; one in front of all is visible; else
// an inner node's children are tested and a straddling leaf is visible.
void ClassifyTreeAgainstPlanes(SubdivisionTree* tree, const PlaneSet& planes);
// As above, except that a node wholly behind a plane is left unmarked and one wholly in front of
// all planes marks every leaf below it visible.
void ClassifyTreeMarkingLeaves(SubdivisionTree* tree, const PlaneSet& planes);
// Clear both bit sets, then: a node whose centre is farther from the sphere's centre than the sum
// of the radii is culled; one whose sphere lies wholly inside the query sphere is visible; else an
// inner node's children are tested and a leaf is visible.
void ClassifyTreeAgainstSphere(SubdivisionTree* tree, const ts_vector3& centre, float radius);

bool IsNodeVisible(const SubdivisionTree* tree, const SubdivisionNode* node);
bool IsNodeCulled(const SubdivisionTree* tree, const SubdivisionNode* node);

// From the root, skipping culled nodes: a visible node's actor is added to the Z-sorted scene
// render in progress (TsZsbSceneRenderAdd) without going below it; otherwise its children are
// walked.
void RenderVisibleNodes(SubdivisionTree* tree);

typedef uint32_t (*SubdivisionNodeCallback)(SubdivisionNode* node, void* arg);
// From the root, skipping culled nodes: fn with each visible node (not going below it), else its
// children; stops at and returns the first non-zero result.
uint32_t EnumerateVisibleNodes(SubdivisionTree* tree, SubdivisionNodeCallback fn, void* arg);
// fn with every leaf in depth-first slot order; stops at and returns the first non-zero result.
uint32_t EnumerateLeaves(SubdivisionTree* tree, SubdivisionNodeCallback fn, void* arg);

// The leaf holding the point: from the root, while the node is inner, go to the slot numbered
// 1 when x >= sx (else 0) plus 2 when z >= sz (else 0). Null when that slot is empty (the point
// lies where the track had no faces) or the tree has no root.
SubdivisionNode* LocatePoint(SubdivisionTree* tree, const ts_vector3& point);

// A new model (not registered) of the model's faces clipped by each plane of the set in turn,
// keeping the part in front; null when nothing is left or a cut overflows its lists.
ts_model* ClipModelByPlanes(ts_model* model, const PlaneSet& planes);
