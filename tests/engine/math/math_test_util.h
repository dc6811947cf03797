// Shared helpers of the maths tests: conversions to Eigen (the independent reference) and
// random well-conditioned inputs. Eigen matrices here keep our row-vector convention: a 3x4
// matrix becomes the 4x4 matrix with fourth column (0, 0, 0, 1), so products compare directly.
// Eigen's rotation matrices are column-vector matrices; ours are their transposes.
#pragma once

#include "tessera.h"

#include <eigen3/Eigen/Dense>
#include <eigen3/Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

inline Eigen::Matrix4d ToEigen(const ts_matrix34& m)
{
    Eigen::Matrix4d e = Eigen::Matrix4d::Zero();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            e(i, j) = m.m[i][j];
    e(3, 3) = 1;
    return e;
}

inline Eigen::Matrix4d ToEigen(const ts_matrix4& m)
{
    Eigen::Matrix4d e;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            e(i, j) = m.m[i][j];
    return e;
}

inline Eigen::Matrix3d LinearToEigen(const ts_matrix34& m)
{
    Eigen::Matrix3d e;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            e(i, j) = m.m[i][j];
    return e;
}

inline ts_matrix34 FromEigen34(const Eigen::Matrix4d& e)
{
    ts_matrix34 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = float(e(i, j));
    return m;
}

inline ts_matrix4 FromEigen4(const Eigen::Matrix4d& e)
{
    ts_matrix4 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = float(e(i, j));
    return m;
}

// Our row-vector rotation matrix of a column-vector rotation.
inline ts_matrix34 FromRotation(const Eigen::Matrix3d& r)
{
    ts_matrix34 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = float(r(j, i));
    return m;
}

inline double MaxDifference(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b)
{
    return (a - b).cwiseAbs().maxCoeff();
}

#define EXPECT_MATRIX_NEAR(a, b, tolerance) EXPECT_LE(MaxDifference((a), (b)), (tolerance))

class MathRandom
{
public:
    explicit MathRandom(uint32_t seed) : m_engine(seed) {}

    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_engine); }
    uint32_t U32() { return uint32_t(m_engine()); }
    ts_angle Angle() { return ts_angle(m_engine() & 0xFFFF); }

    // An affine matrix whose linear part has singular values within [0.5, 2].
    ts_matrix34 Affine()
    {
        Eigen::Matrix3d u = Rotation(), v = Rotation();
        Eigen::Vector3d s(Uniform(0.5, 2), Uniform(0.5, 2), Uniform(0.5, 2));
        Eigen::Matrix3d l = u * s.asDiagonal() * v;
        ts_matrix34 m;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m.m[i][j] = float(l(i, j));
        for (int j = 0; j < 3; ++j)
            m.m[3][j] = float(Uniform(-10, 10));
        return m;
    }

    Eigen::Matrix3d Rotation()
    {
        Eigen::Quaterniond q(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
        if (q.norm() < 1e-3)
            q = Eigen::Quaterniond::Identity();
        return q.normalized().toRotationMatrix();
    }

    ts_matrix4 General4()
    {
        Eigen::Matrix4d e;
        do {
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    e(i, j) = Uniform(-2, 2);
        } while (std::fabs(e.determinant()) < 0.5);
        return FromEigen4(e);
    }

private:
    std::mt19937 m_engine;
};
