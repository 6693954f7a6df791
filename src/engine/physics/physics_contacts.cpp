/*
 * Turns Bullet's contact manifolds into enter and exit events and calls the component handlers for
 * them. collectContacts gathers the collider pairs in contact, compares them with the pairs kept
 * from its last run and queues the differences; dispatchEvents then delivers the queue to both
 * sides. It has to run before the next collectContacts, which empties the queue. Handlers run only
 * after the manifolds have been read, so what they change cannot disturb the gathering.
 */
#include "engine/physics/physics_world_impl.h"

#include <algorithm>

#include "engine/physics/bullet_convert.h"

namespace eng {

// ---- contacts ------------------------------------------------------------------
void PhysicsWorld::purgePairs(Collider* c) {
    // The pairs go without an exit event. If the collider is still in contact at the next
    // gathering, its pairs count as new and enter again.
    std::erase_if(impl_->pairs, [c](const Impl::Pair& p) { return p.a == c || p.b == c; });
}


void PhysicsWorld::collectContacts() {
    auto& I = *impl_;
    auto& cur = I.current;
    cur.clear();
    auto add = [&](Collider* a, Collider* b, float d, float impulse, const btPersistentManifold* m) {
        if (!a || !b || a == b) return;
        // Lower id first, so both orders of a pair give one key: ids 7 and 3 become a = 3, b = 7
        // and the key (3 << 32) | 7.
        if (a->id_ > b->id_) std::swap(a, b);
        uint64_t key = (static_cast<uint64_t>(a->id_) << 32) | b->id_;
        cur.push_back({key, a, b, d, impulse, m, a->isTrigger_ || b->isTrigger_});
    };
    int n = I.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = I.dispatcher.getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        // Bullet keeps a manifold while two bounding boxes overlap, even with no contact point in
        // it.
        if (np == 0) continue;
        const BodyLink* la = linkOf(m->getBody0());
        const BodyLink* lb = linkOf(m->getBody1());
        if (!la || !lb) continue;
        // With one collider on each side the whole manifold is one pair: the deepest distance and
        // the strongest impulse stand for all its points.
        if (la->collider && lb->collider) {
            float d = m->getContactPoint(0).getDistance();
            float imp = m->getContactPoint(0).getAppliedImpulse();
            for (int k = 1; k < np; ++k) {
                d = std::min(d, m->getContactPoint(k).getDistance());
                imp = std::max(imp, m->getContactPoint(k).getAppliedImpulse());
            }
            add(la->collider, lb->collider, d, imp, m);
        } else {
            // A compound body is involved, and each point may belong to a different child
            // collider, so points are added singly and merged after the sort.
            for (int k = 0; k < np; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                add(colliderAt(la, pt.m_index0), colliderAt(lb, pt.m_index1), pt.getDistance(), pt.getAppliedImpulse(),
                    m);
            }
        }
    }
    // The merge needs equal keys side by side, and the comparison with the last run needs both
    // lists in key order.
    std::sort(cur.begin(), cur.end(), [](const Impl::Pair& x, const Impl::Pair& y) { return x.key < y.key; });
    // Merge repeats of one collider pair (several points or manifolds).
    size_t w = 0;
    // Compacts in place: w is the next slot to write, so keys 5, 5, 9 end as two entries. The
    // first entry's manifold stays, and enter reads points from that one alone.
    for (size_t r = 0; r < cur.size(); ++r) {
        if (w > 0 && cur[w - 1].key == cur[r].key) {
            cur[w - 1].minDistance = std::min(cur[w - 1].minDistance, cur[r].minDistance);
            cur[w - 1].maxImpulse = std::max(cur[w - 1].maxImpulse, cur[r].maxImpulse);
            continue;
        }
        cur[w++] = cur[r];
    }
    cur.resize(w);

    // A dynamic body's velocity from before the step (the step's contacts
    // have already stopped it); a kinematic body's from its move.
    auto velocityOf = [](const Collider* c) {
        const Rigidbody* rb = c->attached_;
        if (!rb || !rb->body_) return Vec3(0);
        return rb->isKinematic_ ? bt::vec(rb->body_->getLinearVelocity()) : rb->preStepVelocity_;
    };
    auto& prev = I.pairs;
    auto& next = I.next;
    next.clear();
    I.events.clear();
    auto enter = [&](const Impl::Pair& p) {
        // Remembering the pair is what stops a second enter event at the next gathering.
        next.push_back(p);
        Impl::Event e{};
        e.a = p.a;
        e.b = p.b;
        if (p.trigger) {
            e.type = Impl::EventType::TriggerEnter;
        } else {
            e.type = Impl::EventType::CollisionEnter;
            // Seen from a: if b falls at -5 onto a static a, this is -5 along y, and
            // dispatchEvents negates it to +5 for b.
            e.relativeVelocity = velocityOf(p.b) - velocityOf(p.a);
            // Points of this collider pair, as seen from a.
            const btPersistentManifold* m = p.manifold;
            const BodyLink* l0 = linkOf(m->getBody0());
            const BodyLink* l1 = linkOf(m->getBody1());
            // Points of a compound's other colliders are skipped and do not use up the contact
            // limit.
            for (int k = 0; k < m->getNumContacts() && e.contactCount < Collision::MaxContacts; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                Collider* c0 = colliderAt(l0, pt.m_index0);
                Collider* c1 = colliderAt(l1, pt.m_index1);
                // The manifold's body order is independent of the id order, so a may be on either
                // side.
                bool aIs0 = c0 == p.a && c1 == p.b;
                bool aIs1 = c1 == p.a && c0 == p.b;
                if (!aIs0 && !aIs1) continue;
                ContactPoint& cp = e.contacts[static_cast<size_t>(e.contactCount++)];
                cp.point = (bt::vec(pt.getPositionWorldOnA()) + bt::vec(pt.getPositionWorldOnB())) * 0.5f;
                // Bullet's normal lies on body 1 and points towards body 0.
                cp.normal = bt::vec(pt.m_normalWorldOnB) * (aIs0 ? 1.f : -1.f);
                cp.separation = pt.getDistance();
                cp.thisCollider = p.a;
                cp.otherCollider = p.b;
            }
        }
        I.events.push_back(e);
    };
    auto exit = [&](const Impl::Pair& p) {
        // Solid contacts end silently; only triggers have an exit event.
        if (!p.trigger) return;
        Impl::Event e{};
        e.type = Impl::EventType::TriggerExit;
        e.a = p.a;
        e.b = p.b;
        I.events.push_back(e);
    };
    // Walks both sorted lists together, lowest key first. With 3, 5 before and 5, 8 now, 3 exits,
    // 5 stays and 8 may enter.
    size_t i = 0, j = 0;
    while (i < cur.size() || j < prev.size()) {
        if (j >= prev.size() || (i < cur.size() && cur[i].key < prev[j].key)) {
            // A pair that is near but not yet touching is not remembered, so it is tested afresh
            // next time.
            if (cur[i].touching()) enter(cur[i]);
            ++i;
        } else if (i >= cur.size() || prev[j].key < cur[i].key) {
            exit(prev[j]);
            ++j;
        } else {
            if (cur[i].trigger != prev[j].trigger) {
                // A collider turned trigger (or back): the old contact ends, a new one may start.
                exit(prev[j]);
                if (cur[i].touching()) enter(cur[i]);
            } else {
                // No touching test here: a known pair lasts while it has any contact point, so
                // wavering at the limit does not repeat the enter event.
                next.push_back(cur[i]);
            }
            ++i;
            ++j;
        }
    }
    std::swap(prev, next);
}

void PhysicsWorld::dispatchEvents() {
    auto& I = *impl_;
    auto deliver = [&](size_t k, bool sideA) {
        {
            const Impl::Event& e = I.events[k];
            if (!e.a || !e.b) return;
        }
        Collider* self = sideA ? I.events[k].a : I.events[k].b;
        SceneObject* targets[2] = {self->gameObject(), self->attached_ ? self->attached_->gameObject() : nullptr};
        // A collider on the same object as its body must not call that object's handlers twice.
        if (targets[1] == targets[0]) targets[1] = nullptr;
        for (SceneObject* o : targets) {
            if (!o) continue;
            // A handler may add or remove components, so the size and the entry are read again by
            // index on each pass.
            for (size_t ci = 0; ci < o->components().size(); ++ci) {
                const Impl::Event& e = I.events[k];
                if (!e.a || !e.b) return;  // a handler removed one of the two
                Component* comp = o->components()[ci].get();
                if (comp->isDestroyed() || !comp->isActiveAndEnabled()) continue;
                Collider* other = sideA ? e.b : e.a;
                switch (e.type) {
                    case Impl::EventType::TriggerEnter: comp->OnTriggerEnter(other); break;
                    case Impl::EventType::TriggerExit: comp->OnTriggerExit(other); break;
                    case Impl::EventType::CollisionEnter: {
                        Collision col;
                        col.collider = other;
                        col.rigidbody = other->attached_;
                        col.gameObject = other->gameObject();
                        col.thisCollider = sideA ? e.a : e.b;
                        col.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
                        col.contactCount = e.contactCount;
                        for (int p = 0; p < e.contactCount; ++p) {
                            ContactPoint cp = e.contacts[static_cast<size_t>(p)];
                            // The event is stored from a's side; for b the normal and the two
                            // colliders swap roles, while point and separation hold for both.
                            if (!sideA) {
                                cp.normal = -cp.normal;
                                std::swap(cp.thisCollider, cp.otherCollider);
                            }
                            col.contactBuffer[static_cast<size_t>(p)] = cp;
                        }
                        comp->OnCollisionEnter(col);
                        break;
                    }
                }
            }
        }
    };
    for (size_t k = 0; k < I.events.size(); ++k) {
        deliver(k, true);
        deliver(k, false);
    }
    I.events.clear();
}

}  // namespace eng
