"""Small rotation and forward-kinematics helpers for the fighter rigs.

Euler angles follow the engine: degrees, applied Z, then X, then Y
(q = qY * qX * qZ), +Y up, +Z forward, +X to the model's right.
"""
import math


def quat_axis(axis, degrees):
    h = math.radians(degrees) * 0.5
    s = math.sin(h)
    return (math.cos(h), axis[0] * s, axis[1] * s, axis[2] * s)  # (w, x, y, z)


def quat_mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def quat_euler(e):
    x, y, z = e
    return quat_mul(quat_axis((0, 1, 0), y), quat_mul(quat_axis((1, 0, 0), x), quat_axis((0, 0, 1), z)))


def quat_rotate(q, v):
    w, x, y, z = q
    # v' = q v q*
    vx, vy, vz = v
    tx = 2 * (y * vz - z * vy)
    ty = 2 * (z * vx - x * vz)
    tz = 2 * (x * vy - y * vx)
    return (vx + w * tx + (y * tz - z * ty),
            vy + w * ty + (z * tx - x * tz),
            vz + w * tz + (x * ty - y * tx))


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def world_points(rig, pose, hips_pos):
    """Places every bone of `rig` for `pose` and returns {bone: (position, rotation)}.

    rig: list of (bone, parent, local_offset) in parent-first order.
    pose: {bone: euler}; missing bones keep the identity rotation.
    """
    placed = {}
    for bone, parent, offset in rig:
        local_q = quat_euler(pose.get(bone, (0, 0, 0)))
        if parent is None:
            pos = hips_pos
            rot = local_q
        else:
            ppos, prot = placed[parent]
            pos = add(ppos, quat_rotate(prot, offset))
            rot = quat_mul(prot, local_q)
        placed[bone] = (pos, rot)
    return placed
