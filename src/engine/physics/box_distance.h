#pragma once
// Exact distances to a box |x| <= h (in the box's own frame), shared by the
// queries and the capsule–box contacts (inside this module only).
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <utility>

namespace eng::physics_detail {

// Squared distance from q to the box.
inline btScalar pointBoxDist2(const btVector3& q, const btVector3& h) {
    btScalar s = 0;
    for (int i = 0; i < 3; ++i) {
        btScalar e = q[i] > h[i] ? q[i] - h[i] : (q[i] < -h[i] ? q[i] + h[i] : btScalar(0));
        s += e * e;
    }
    return s;
}

// The point of the box nearest to q.
inline btVector3 nearestOnBox(const btVector3& q, const btVector3& h) {
    return btVector3(std::clamp(q.x(), -h.x(), h.x()), std::clamp(q.y(), -h.y(), h.y()),
                     std::clamp(q.z(), -h.z(), h.z()));
}

// Squared distance from the segment a + t d (0 <= t <= 1) to the box, and in
// *at the t where it is least. Between the points where the segment crosses
// a face plane the squared distance is one quadratic in t, so its least
// value is found exactly. Where the distance is the same along a stretch
// (a segment lying parallel to a face) the middle of the stretch is given.
inline btScalar segmentBoxDist2(const btVector3& a, const btVector3& d, const btVector3& h, btScalar* at = nullptr) {
    btScalar ts[8];
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (btScalar plane : {-h[i], h[i]}) {
            btScalar t = (plane - a[i]) / d[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight: an insertion sort
        for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j) std::swap(ts[j], ts[j - 1]);
    btScalar best = BT_LARGE_FLOAT, bestT = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar t0 = ts[k], t1 = ts[k + 1];
        if (t1 <= t0) continue;
        const btVector3 mid = a + d * ((t0 + t1) / 2);
        btScalar qa = 0, qb = 0;  // the interval's quadratic: qa t^2 + qb t + ...
        for (int i = 0; i < 3; ++i) {
            btScalar off = mid[i] > h[i] ? a[i] - h[i] : (mid[i] < -h[i] ? a[i] + h[i] : btScalar(0));
            if (mid[i] > h[i] || mid[i] < -h[i]) {
                qa += d[i] * d[i];
                qb += 2 * d[i] * off;
            }
        }
        const btScalar t = qa > 0 ? std::clamp(-qb / (2 * qa), t0, t1) : (t0 + t1) / 2;
        const btScalar s = pointBoxDist2(a + d * t, h);
        if (s < best) {
            best = s;
            bestT = t;
        }
    }
    for (btScalar t : {btScalar(0), btScalar(1)}) {  // the ends (also a segment of no length)
        const btScalar s = pointBoxDist2(a + d * t, h);
        if (s < best) {
            best = s;
            bestT = t;
        }
    }
    if (at) *at = bestT;
    return best;
}

}  // namespace eng::physics_detail
