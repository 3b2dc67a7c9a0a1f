/*
 * Builds and takes apart the rotations and matrices of the scene, and wraps times. Matrices are
 * indexed m[column][row] and multiply column vectors, so in a * b the factor b acts first.
 * look_rotation turns two axes into a quaternion; Mat4::rotation turns a quaternion into the 3x3
 * part that trs scales and to_euler reads its angles from. Nothing here keeps state, and
 * look_rotation and inverse answer input they cannot use with the identity.
 */
#include "engine/math.hpp"

#include <algorithm>

namespace engine {

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    // normalized() gives the zero vector for a forward too short to have a direction.
    if (f.length() < 1e-6f) return {};
    Vec3 r = cross(up, f);
    if (r.length() < 1e-6f) {
        // Looking straight up or down: any right axis perpendicular to f will do.
        r = cross(Vec3::forward(), f);
        // Needed when f itself lies along z, where the second cross product vanishes too; x is
        // perpendicular to it.
        if (r.length() < 1e-6f) r = Vec3::right();
    }
    r = r.normalized();
    // f and r are perpendicular unit vectors, so u has unit length without normalising.
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f -> quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch takes one component from the diagonal, with s four times that component, and
    // divides by s for the others. Picking a positive trace or else the largest diagonal entry
    // keeps s away from zero. A half turn about y has the diagonal -1, 1, -1: the m11 branch runs
    // with s = 4 and gives y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q;
}

// For x = 7.5 and period 2, q is floor(3.75) = 3 and r is 1.5. The range tests are negated so that
// a NaN, which fails every comparison, goes to std::fmod along with zero and negative input.
double fmod_by_float(double x, double period) {
    // With a period of float precision (24 bits) and a quotient under 2^28, q * period
    // is exact, and so is x - q * period when q is the true quotient (the remainder is
    // representable). A quotient rounded to the next integer shows as a remainder
    // out of [0, period) and is put right.
    if (!(x > 0) || !(period > 0) || std::isinf(period) ||
        static_cast<double>(static_cast<float>(period)) != period || !(x / period < 0x1p28))
        return std::fmod(x, period);
    const double q = std::floor(x / period);
    const double r = x - q * period;
    if (r < 0) return x - (q - 1) * period;
    if (r >= period) return x - (q + 1) * period;
    return r;
}

namespace {
// std::fmod keeps the sign, so -90 needs the added turn to become 270. The last test keeps 360 out
// of the result: -0.00001 plus 360 rounds to 360 in a float and must read as 0.
float wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
}
}  // namespace

Vec3 Quat::to_euler() const {
    // Inverse of from_euler (R = Ry * Rx * Rz). Row 1, column 2 of R is -sin(x).
    Mat4 r = Mat4::rotation(*this);
    float m12 = r.m[2][1];  // column 2, row 1
    // Rounding can push the entry just past 1, where asin would return NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    // Both atan2 calls below rely on a common factor cos(x) cancelling out. It nears zero as x
    // nears 90 degrees, leaving only noise; 0.9999 puts the limit at about 89.2 degrees.
    if (std::fabs(sx) < 0.9999f) {
        ay = std::atan2(r.m[2][0], r.m[2][2]);
        az = std::atan2(r.m[0][1], r.m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        ay = std::atan2(-r.m[0][2], r.m[0][0]);
        az = 0;
    }
    return {wrap360(ax * kRadToDeg), wrap360(ay * kRadToDeg), wrap360(az * kRadToDeg)};
}

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::scaling(Vec3 s) {
    Mat4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

// Column c is where axis c ends up, provided q has unit length. A quarter turn about y (y = w =
// 0.7071) makes column 2 (1, 0, 0): z turns to x.
Mat4 Mat4::rotation(Quat q) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0][0] = 1 - 2 * (yy + zz);
    r.m[0][1] = 2 * (xy + wz);
    r.m[0][2] = 2 * (xz - wy);
    r.m[1][0] = 2 * (xy - wz);
    r.m[1][1] = 1 - 2 * (xx + zz);
    r.m[1][2] = 2 * (yz + wx);
    r.m[2][0] = 2 * (xz + wy);
    r.m[2][1] = 2 * (yz - wx);
    r.m[2][2] = 1 - 2 * (xx + yy);
    return r;
}

// Equals translation * rotation * scaling without the two products: scaling a column stretches
// that local axis before the rotation applies.
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = rotation(q);
    for (int row = 0; row < 3; ++row) {
        r.m[0][row] *= s.x;
        r.m[1][row] *= s.y;
        r.m[2][row] *= s.z;
    }
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

// Column 2 copies view z into w, so the later division by w shrinks distant things. With n = 1 and
// f = 3, z maps to (2z - 3) / z: -1 at the near plane, 1 at the far one.
Mat4 Mat4::perspective(float fov_y_degrees, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fov_y_degrees * kDegToRad * 0.5f);
    r.m[0][0] = t / aspect;
    r.m[1][1] = t;
    r.m[2][2] = (f + n) / (f - n);
    r.m[2][3] = 1.0f;
    r.m[3][2] = -2.0f * f * n / (f - n);
    r.m[3][3] = 0.0f;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::transform_point(Vec3 p) const {
    Vec4 r = *this * Vec4(p, 1.0f);
    // Only a projective matrix gives a w other than 1; a w of 0 has no finite point, so xyz is
    // returned undivided.
    return r.w != 0.0f && r.w != 1.0f ? r.xyz() / r.w : r.xyz();
}

Vec3 Mat4::transform_vector(Vec3 v) const { return (*this * Vec4(v, 0.0f)).xyz(); }

Mat4 Mat4::inverse() const {
    // Cofactor expansion on the flattened column-major array.
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // inv already holds the transposed cofactors, so its first row times the first column of this
    // matrix is the determinant.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The caller gets the identity with no sign of failure. Small scales count as singular too: a
    // uniform 1e-7 has a determinant of 1e-21.
    if (std::fabs(det) < 1e-20f) return r;
    float* out = &r.m[0][0];
    for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
    return r;
}

Quat slerp(Quat a, Quat b, float t) {
    float c = dot(a, b);
    if (c < 0) {
        // q and -q are the same rotation; going to the nearer one takes the short way round.
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    float wa = 1 - t, wb = t;
    // Close to 1, sin(angle) nears zero and the division loses its precision; rounding could even
    // carry c past 1, outside the domain of acos.
    if (c < 0.9995f) {
        const float angle = std::acos(c);
        const float s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    // Nearly equal rotations fall back to a plain blend; normalising covers both.
    Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    const float len = std::sqrt(dot(q, q));
    return len > 0 ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : a;
}

}  // namespace engine
