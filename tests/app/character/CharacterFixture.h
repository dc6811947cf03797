// Fixtures of the character tools' tests: the glue's render fixture (engine, MEMORY screen,
// software renderer, a world with a light) with the engine layer started from the project's
// stock model files, so the stock sphere exists, and the body module put back as it is before
// start-up around every test. Helpers reach joints and bones by their table index and compare
// vectors.
#pragma once

#include "app/character/BipedTables.h"
#include "app/character/Body.h"
#include "app/character/BodyInternal.h"

#include "app/glue/EngineLayer.h"

#include "app/glue/GlueRenderFixture.h"

#include <cmath>
#include <string>

class CharacterTest : public GlueRenderTest
{
protected:
    void SetUp() override
    {
        GlueRenderTest::SetUp();
        const std::string res = std::string(TRELLIK_SOURCE_DIR) + "/res";
        ASSERT_EQ(TsSystemConfigSetString(TS_TOKEN_TESSERA_PATH_STR, res.c_str()), 0u);
        ASSERT_EQ(InitTesseraLayer(), 1);
        ResetBodyToolsState();
    }

    void TearDown() override
    {
        ResetBodyToolsState();
        ShutdownTesseraLayer();
        GlueRenderTest::TearDown();
    }

    // A new biped hung under a scene actor of the world.
    Body* NewBiped()
    {
        Body* body = CreateBody(kBodyKindBiped);
        if (body != nullptr) {
            m_holder = m_holder != nullptr ? m_holder : Actor("holder", world);
            TsActorAdd(m_holder, body->root);
        }
        return body;
    }

    static ts_vector3 JointAt(const Body* body, uint32_t joint)
    {
        return GetActorTranslation(body->joints[joint]);
    }

    static BodyJoint* Joint(const Body* body, uint32_t joint)
    {
        return GetBodyJoint(body->joints[joint]);
    }

    static ts_vector3 V(float x, float y, float z) { return ts_vector3{{x, y, z}}; }

    static ts_vector3 Apply(const ts_matrix34& m, const ts_vector3& p)
    {
        ts_vector3 out;
        TsMatrix34ApplyP(&out, &p, &m);
        return out;
    }

    static float Distance(const ts_vector3& a, const ts_vector3& b)
    {
        const float dx = a.v[0] - b.v[0], dy = a.v[1] - b.v[1], dz = a.v[2] - b.v[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    // A placement that only moves to (x, y, z).
    static ts_transform MoveTo(float x, float y, float z)
    {
        ts_transform t{};
        t.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34Translate(&t.t.mat, x, y, z);
        return t;
    }

    ts_actor* m_holder = nullptr;
};

// Compares vectors component by component.
#define EXPECT_VEC_NEAR(actual, x, y, z, tol)                                                      \
    do {                                                                                           \
        const ts_vector3 v_ = (actual);                                                            \
        EXPECT_NEAR(v_.v[0], (x), (tol));                                                          \
        EXPECT_NEAR(v_.v[1], (y), (tol));                                                          \
        EXPECT_NEAR(v_.v[2], (z), (tol));                                                          \
    } while (0)
