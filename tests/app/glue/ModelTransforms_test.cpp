// Model vertex transforms: each of the five on a small model, and what they leave alone.
#include "app/glue/ModelTransforms.h"

#include "GlueEngineFixture.h"

#include <functional>

using ModelTransformsTest = GlueEngineTest;

TEST_F(ModelTransformsTest, MoveScaleAndTransformEveryVertex)
{
    const ts_vector3 d = {{1, -2, 0.5f}};
    // A negative factor is allowed and flips the axis: z = 3 becomes -3.
    const ts_vector3 s = {{2, 3, -1}};
    ts_matrix34 m;
    TsMatrix34Scale(&m, 2, 2, 2);
    // Translating after the scale makes the move apply last: (1, 2, 3) scales to (2, 4, 6) and
    // then moves to (12, 4, 6).
    TsMatrix34PostTranslate(&m, 10, 0, 0);
    struct Case
    {
        const char* name;
        std::function<void(ts_model*)> apply;
        ts_vector3 expect; // of the vertex (1, 2, 3)
    };
    const Case kCases[] = {
        {"scale", [](ts_model* model) { ScaleModelVertices(model, 0.5f); }, {{0.5f, 1, 1.5f}}},
        {"scale per axis",
         [&](ts_model* model) { ScaleModelVerticesXYZ(model, &s); },
         {{2, 6, -3}}},
        {"add", [&](ts_model* model) { AddToModelVertices(model, &d); }, {{2, 0, 3.5f}}},
        {"subtract",
         [&](ts_model* model) { SubtractFromModelVertices(model, &d); },
         {{0, 4, 2.5f}}},
        {"matrix, translation last",
         [&](ts_model* model) { TransformModelVertices(model, &m); },
         {{12, 4, 6}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_model* model = TsModelAllocate("m", 2, 0);
        model->vertices[0].p = {{1, 2, 3}};
        model->vertices[0].map = {{0.25f, 0.75f}};
        c.apply(model);
        // Float comparison per axis; scale 0.5 and the integer operands give results that are
        // exact in binary.
        for (int axis = 0; axis < 3; axis++) {
            EXPECT_FLOAT_EQ(model->vertices[0].p.v[axis], c.expect.v[axis]);
        }
        EXPECT_EQ(model->vertices[0].map.v[0], 0.25f) << "only positions change";
        // Nothing without a model, vertices or operand.
        c.apply(nullptr);
        // The vertex array is hidden for a single call, which must not touch it. It is restored
        // before TsModelFree so the model is freed with its own array.
        ts_vertex* vertices = model->vertices;
        model->vertices = nullptr;
        c.apply(model);
        model->vertices = vertices;
        TsModelFree(model);
    }
    ts_model* model = TsModelAllocate("m", 1, 0);
    model->vertices[0].p = {{1, 2, 3}};
    // Each transform given a null operand must leave the vertex where it was; z = 3 would change
    // under the add and subtract operands above.
    ScaleModelVerticesXYZ(model, nullptr);
    AddToModelVertices(model, nullptr);
    SubtractFromModelVertices(model, nullptr);
    TransformModelVertices(model, nullptr);
    EXPECT_EQ(model->vertices[0].p.v[2], 3.0f);
    TsModelFree(model);
}
