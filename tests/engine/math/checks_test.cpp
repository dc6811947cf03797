// Argument checks: null pointers, forbidden aliases and out-of-range Euler orders fail a user
// assertion whose report names the argument and the failed test.
#include "math_test_util.h"

#include <functional>
#include <string>

// The text as a POSIX extended regular expression that matches it literally.
static std::string Literal(const std::string& text)
{
    // Escapes each character that is special in a POSIX extended expression, so
    // TS_ASIZE(OrderAxes) becomes TS_ASIZE\(OrderAxes\) and the period in "the same." matches only
    // a period.
    std::string out;
    for (char c : text) {
        if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

TEST(MathChecksDeathTest, ReportNameTheArgument)
{
    // The threadsafe style starts each child by re-running the test binary from its start instead
    // of forking the current process, so the child repeats the setup below before making its call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case { const char* text; std::function<void()> call; };
    // The lambdas capture nothing, so every object they pass has static storage; a plain local
    // could not be named inside them.
    static ts_matrix34 m34;
    static ts_matrix4 m4;
    static ts_matrix23 m23;
    static ts_vector3 v3;
    static ts_vector4 v4;
    static ts_quat q;
    static ts_transform xform;
    TsMatrix34Identity(&m34);
    TsMatrix4Identity(&m4);
    TsMatrix23Identity(&m23);
    // Each text is a piece of the report that the call must print before it dies, so calls that
    // trip the same check share a text. The calls pass a null argument, the same object as source
    // and destination, or a zero divisor.
    const Case kCases[] = {
        {"Destination matrix is NULL : A != NULL", [] { TsMatrix34Mul(nullptr, &m34, &m34); }},
        {"Source Matrix may not be Destination : A != B", [] { TsMatrix34Mul(&m34, &m34, &m34); }},
        {"Source Matrix may not be Destination : A != B", [] { TsMatrix34Inverse(&m34, &m34); }},
        {"Source and Destination vector may not be the same. : A != B", [] { TsMatrix34ApplyP(&v3, &v3, &m34); }},
        {"Source and Destination vector may not be the same. : A != B", [] { TsMatrix4Apply(&v4, &v4, &m4); }},
        {"Source may not be destination : A != B", [] { TsMatrix4Inverse(&m4, &m4); }},
        {"Transformation matrix is NULL : C != NULL", [] { TsMatrix4ApplyP(&v4, &v3, nullptr); }},
        {"Source may not be Destination : A != B", [] { TsMatrix23Inverse(&m23, &m23); }},
        {"Destination matrix is NULL : A != NULL", [] { TsMatrix23Copy(nullptr, &m23); }},
        {"Destination Quaternion is NULL : q != NULL", [] { TsQuatMul(nullptr, &q, &q); }},
        {"mat != NULL", [] { TsQuatToMatrix34(nullptr, &q); }},
        {"euler != NULL", [] { TsEulerToQuat(&q, nullptr); }},
        {"euler->order < TS_ASIZE(OrderAxes)", [] {
             // The fourth value, 32, must be at least the size of OrderAxes for the expected order
             // check to fire.
             ts_euler e = {0, 0, 0, 32, 0};
             TsEulerToMatrix34(&m34, &e);
         }},
        {"Destination matrix is NULL : mat != NULL", [] { TsTransformToMatrix34(nullptr, &xform); }},
        {"Source transform is NULL : xform != NULL", [] { TsTransformToMatrix34(&m34, nullptr); }},
        {"Pre-multiplying Transform is NULL : xform != NULL", [] { TsMatrix34PreTransform(&m34, nullptr); }},
        {"TsPlaneEquation: Vector 0 is NULL : v0 != NULL", [] { TsPlaneEquation(&v4, nullptr, &v3, &v3); }},
        {"Divide by zero error : TS_SIN((ts_angle)(field_of_view/2)) != 0", [] { TsMatrix4Perspective(&m4, 0, 1, 1, 2); }},
        {"Divide by zero error, yon-hither=0", [] { TsMatrix4Perspective(&m4, 8192, 1, 2, 2); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // EXPECT_DEATH searches the child's standard error for the expression, so the text only
        // has to appear somewhere in the report.
        EXPECT_DEATH(c.call(), Literal(c.text));
    }
}
