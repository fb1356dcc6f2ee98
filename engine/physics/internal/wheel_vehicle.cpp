/*
 * Simulates the wheels of one body by applying impulses straight to its Bullet body. Update first
 * splits the body's mass over the wheels, then casts one ray per wheel and stores the outcome in a
 * Step. Later loops over those Steps apply weight, then spring, damper and bump stop, then brake
 * and tyre friction, and finally wheel damping and the reaction on the ground. The order matters,
 * since each loop reads the velocities the earlier impulses left behind. Spin, contact and pose
 * data are written back to the WheelCollider and carry over to the next step.
 */
#include "engine/physics/internal/wheel_vehicle.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/physics_access.hpp"
#include "engine/physics/internal/rigidbody_state.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"

namespace engine {
namespace {

constexpr float SlipSpeedFloor = 1.0f;  // m/s, keeps slips finite near standstill
constexpr float HoldSpeed = 0.5f;       // below this the tyres hold like static friction
constexpr float BumpStopFactor = 0.2f;
constexpr int FrictionPasses = 8;
constexpr float StiffnessCap = 1e4f;
// Smallest cosine between the hit normal and the wheel's up axis; surfaces tilted more than about
// 84 degrees do not carry the wheel.
constexpr float NormalFloor = 0.1f;
constexpr float SettledJounce = 0.002f;  // m from the rest point

float SafeStiffness(float s) {
    // std::clamp does not filter NaN, which would spread into the friction limits, so it is turned
    // into no grip first.
    return std::isnan(s) ? 0.0f : std::clamp(s, 0.0f, StiffnessCap);
}

}  // namespace

// Per-wheel working values of one step.
struct WheelVehicle::Step {
    WheelCollider* wheel = nullptr;
    bool grounded = false;
    // u is the suspension axis, A the point on the body where the wheel's impulses act, P the
    // ray's hit and n its normal; fg and sg are the forward and sideways directions in the ground
    // plane.
    Vector3 u, steered, right0, A, P, n, fg, sg, groundVelocity;
    Rigidbody* groundBody = nullptr;
    float inertia = 1.0f;
    float loadN = 0.0f;
    // Limits are impulses for the step (force times h), so they compare directly with accF and
    // accS.
    float limitF = 0.0f, limitS = 0.0f;
    // Totals over all friction passes. The total is clamped, not each change, so a later pass can
    // take back part of an earlier one. accB is an angular impulse, the others are linear.
    float accF = 0.0f, accS = 0.0f, accB = 0.0f;
    float jounce = 0.0f, overshoot = 0.0f, weight = 0.0f;
    bool bump = false;
    Collider* rayCollider = nullptr;
    Vector3 tyreImpulse;
};

namespace {

class BodyView {
public:
    explicit BodyView(Rigidbody& rb) : b(*StateOf(rb).body) {}
    Vector3 com() const { return FromBt(b.getCenterOfMassPosition()); }
    Vector3 PointVelocity(Vector3 p) const { return FromBt(b.getVelocityInLocalPoint(ToBt(p - com()))); }
    // Inverse effective mass at p along d.
    float K(Vector3 p, Vector3 d) const {
        btVector3 bd = ToBt(d);
        // The linear factor removes frozen axes. For a free 1000 kg body pushed through its centre
        // of mass K is 0.001, so an impulse of 100 changes the speed there by 0.1 m/s.
        btVector3 lin = bd * b.getLinearFactor();
        btVector3 rxd = ToBt(p - com()).cross(bd);
        return b.getInvMass() * lin.dot(bd) + rxd.dot(b.getInvInertiaTensorWorld() * rxd);
    }
    void Impulse(Vector3 j, Vector3 p) { b.applyImpulse(ToBt(j), ToBt(p - com())); }

private:
    btRigidBody& b;
};

// Gives the ground body the opposite of what the wheel received. A zero impulse returns early so
// that it does not wake the ground.
void GroundReaction(Rigidbody* ground, Vector3 impulse, Vector3 point) {
    if (!ground || ground->isKinematic || impulse.sqrMagnitude() == 0.0f) return;
    btRigidBody& g = *StateOf(*ground).body;
    g.applyImpulse(ToBt(-impulse), ToBt(point) - g.getCenterOfMassPosition());
    g.activate(true);
}

}  // namespace

void WheelVehicle::ResetWheel(WheelCollider& w) {
    // spinAngle is left alone, so the wheel's turn angle resumes from where it was.
    w.spin = 0.0f;
    w.grounded = false;
    w.posed = false;
    w.lastHit = WheelHit{};
}

// Defined here because the vector of Step needs the complete type, which the header only declares.
WheelVehicle::WheelVehicle() = default;
WheelVehicle::~WheelVehicle() = default;

// Solves for wheel loads that add up to the body's mass and balance about its centre of mass. With
// 1200 kg and wheels at z = 1 and z = -2 the result is 800 and 400.
void WheelVehicle::ComputeSprungMasses(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    enabled.clear();
    for (WheelCollider* w : s.wheels) {
        if (w->isActiveAndEnabled()) enabled.push_back(w);
    }
    if (enabled.empty()) return;
    Vector3 x = rb.worldCenterOfMass();
    Quaternion inv = Quaternion::Inverse(rb.rotation());
    std::size_t n = enabled.size();
    restPoints.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Transform* t = enabled[i]->transform();
        float cmax = enabled[i]->suspensionDistance *
                     (1.0f - Mathf::Clamp01(enabled[i]->suspensionSpring.targetPosition));
        // Rest point in body axes relative to the centre of mass, so that components 0 and 2 are
        // the lever arms to balance.
        restPoints[i] = inv * (t->TransformPoint(enabled[i]->center) - t->up() * cmax - x);
    }
    // Rows: sum m = M, sum m x = 0, sum m z = 0; rows with all-zero coefficients are dropped.
    rows.assign(3 * n, 0.0);
    std::array<double, 3> rhs{rb.mass, 0.0, 0.0};
    std::size_t r = 1;
    for (std::size_t i = 0; i < n; ++i) rows[i] = 1.0;
    for (int axis : {0, 2}) {
        bool any = false;
        for (std::size_t i = 0; i < n; ++i) {
            rows[r * n + i] = restPoints[i][axis];
            any = any || std::fabs(rows[r * n + i]) > 1e-6;
        }
        // A row that is not kept is overwritten by the next axis, because r stays put.
        if (any) ++r;
    }
    // m = A^T (A A^T)^-1 b; drop the last row while the system is singular.
    masses.assign(n, rb.mass / double(n));
    // Rows become dependent when, for example, there are fewer wheels than rows. Balance rows go
    // first; the total-mass row is row 0 and stays.
    while (r > 0) {
        std::array<std::array<double, 4>, 3> g{};
        for (std::size_t a = 0; a < r; ++a) {
            for (std::size_t c = 0; c < r; ++c) {
                double sum = 0.0;
                for (std::size_t i = 0; i < n; ++i) sum += rows[a * n + i] * rows[c * n + i];
                g[a][c] = sum;
            }
            g[a][r] = rhs[a];
        }
        bool singular = false;
        for (std::size_t col = 0; col < r && !singular; ++col) {
            std::size_t pivot = col;
            for (std::size_t a = col + 1; a < r; ++a) {
                if (std::fabs(g[a][col]) > std::fabs(g[pivot][col])) pivot = a;
            }
            if (std::fabs(g[pivot][col]) < 1e-9) {
                singular = true;
                break;
            }
            std::swap(g[col], g[pivot]);
            // Eliminates above and below the pivot, leaving a diagonal matrix; the division by
            // g[a][a] below relies on that.
            for (std::size_t a = 0; a < r; ++a) {
                if (a == col) continue;
                double f = g[a][col] / g[col][col];
                for (std::size_t c = col; c <= r; ++c) g[a][c] -= f * g[col][c];
            }
        }
        if (singular) {
            --r;
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            double sum = 0.0;
            for (std::size_t a = 0; a < r; ++a) sum += rows[a * n + i] * g[a][r] / g[a][a];
            masses[i] = sum;
        }
        break;
    }
    double total = 0.0;
    for (double& v : masses) {
        // A centre of mass outside the wheels gives negative loads. For 1000 kg with wheels at z =
        // 1 and z = 2 the solution is 2000 and -1000, which is clamped to 2000 and 0 and rescaled
        // to 1000 and 0.
        v = std::max(0.0, v);
        total += v;
    }
    for (std::size_t i = 0; i < n; ++i) {
        enabled[i]->sprung = total > 0.0 ? float(masses[i] * rb.mass / total) : rb.mass / float(n);
    }
}

void WheelVehicle::Update(PhysicsWorld& world, Rigidbody& rb, float h) {
    RigidbodyState& s = StateOf(rb);
    btRigidBody& b = *s.body;
    if (s.appliedKinematic) return;
    for (WheelCollider* w : s.wheels) {
        // Must come before the sleep test, or a motor could not start a sleeping vehicle.
        if (w->isActiveAndEnabled() && w->motorTorque != 0.0f) b.activate(true);
    }
    if (b.getActivationState() == ISLAND_SLEEPING) return;
    ComputeSprungMasses(rb);

    BodyView body(rb);
    Vector3 g = Physics::gravity();
    steps.clear();
    for (WheelCollider* w : s.wheels) {
        if (!w->isActiveAndEnabled()) continue;
        Step st;
        st.wheel = w;
        const Transform* t = w->transform();
        Vector3 u = t->up(), f0 = t->forward(), right0 = t->right();
        Vector3 top = t->TransformPoint(w->center);
        float D = std::max(0.0f, w->suspensionDistance), r = std::max(1e-3f, w->radius);
        // Distance from the top of the suspension down to the rest point: 0.3 m of travel with a
        // target of 0.5 gives 0.15 m.
        float cmax = D * (1.0f - Mathf::Clamp01(w->suspensionSpring.targetPosition));
        Vector3 rest = top - u * cmax;
        float theta = w->steerAngle * Mathf::Deg2Rad;
        Vector3 f = f0 * std::cos(theta) + Vector3::Cross(u, f0) * std::sin(theta);
        st.u = u;
        st.steered = f;
        st.right0 = right0;
        st.A = rest - u * r + u * w->forceAppPointDistance;
        // Inertia of a solid disc, with floors because it is a divisor below.
        st.inertia = std::max(1e-4f, 0.5f * std::max(w->mass, 1e-3f) * r * r);
        // Distance the body closes on the ground in this step. The ray starts that much higher, so
        // ground passed during a fast drop is still ahead of it.
        float lead = std::max(0.0f, -Vector3::Dot(body.PointVelocity(st.A), u)) * h;

        RaycastHit hit;
        // The ray ends at D + r below the top, the tyre's lowest point at full extension. Taking r
        // + lead off the hit distance makes travel count from the top.
        bool hitSomething = world.Raycast(top + u * (r + lead), -u, hit, D + 2.0f * r + lead,
                                          Physics::LayerCollisionMask(w->gameObject()->layer) & w->layerMask,
                                          QueryTriggerInteraction::Ignore, rb.transform());
        float travel = hitSomething ? hit.distance - r - lead : 0.0f;
        st.grounded = hitSomething && travel <= D + r && Vector3::Dot(hit.normal, u) > NormalFloor;
        w->spin += h * w->motorTorque / st.inertia;
        if (!st.grounded) {
            w->visualCenter = top - u * D;
            w->grounded = false;
            w->jounce = -D * Mathf::Clamp01(w->suspensionSpring.targetPosition);
            w->lastHit = WheelHit{};
            // An airborne wheel is kept in the list because its brake, damping and turn angle
            // still need the later loops.
            steps.push_back(st);
            continue;
        }
        st.P = hit.point;
        st.n = hit.normal;
        st.groundBody = hit.rigidbody;
        st.groundVelocity = st.groundBody ? st.groundBody->GetPointVelocity(st.P) : Vector3::zero();
        // Compression past the rest point. With cmax 0.15 and r 0.4, a travel of 0.5 gives 0.05; a
        // travel of 0.35 gives 0.2, split into a jounce of 0.15 and an overshoot of 0.05.
        float dx = cmax + r - travel;
        float jounce = std::min(dx, cmax);
        float overshoot = std::max(0.0f, dx - cmax);
        w->jounce = jounce;
        w->visualCenter = rest + u * jounce;

        st.jounce = jounce;
        st.overshoot = overshoot;
        st.bump = dx >= cmax;
        st.rayCollider = hit.collider;
        steps.push_back(st);
    }

    // The sprung weight first: it cancels this step's gravity, so the damper only sees the body's own motion.
    for (Step& st : steps) {
        // This is a loop of its own because an impulse at one wheel changes the velocity at the
        // others.
        if (!st.grounded) continue;
        st.weight = st.wheel->sprung * -Vector3::Dot(st.u, g) * h;
        body.Impulse(st.u * st.weight, st.A);
    }
    for (Step& st : steps) {
        if (!st.grounded) continue;
        WheelCollider* w = st.wheel;
        Vector3 u = st.u;
        float r = std::max(1e-3f, w->radius);
        // Spring and damper as one implicit impulse (stable for any rate and step); a suspension never pulls.
        Vector3 vA = body.PointVelocity(st.A) - st.groundVelocity;
        // Positive while the suspension is being compressed.
        float vj = -Vector3::Dot(vA, u);
        float k = std::max(0.0f, w->suspensionSpring.spring), c = std::max(0.0f, w->suspensionSpring.damper);
        float ku = body.K(st.A, u);
        // Solves P = h * (k * (jounce + h * v) + c * v) for the speed after the impulse, v = vj -
        // ku * P. With h 0.02, k 30000, c 4000, jounce 0.01, vj 0 and ku 0.004 this gives 6 /
        // 1.368, about 4.4, where an explicit step would give 6.
        float P = h * (k * st.jounce + (c + k * h) * vj) / (1.0f + ku * h * (c + k * h));
        // A suspension still settling keeps its body awake: sleep would freeze it short of its rest point.
        if (std::fabs(st.jounce) > SettledJounce) b.activate();
        // The weight has already been applied, so P may cancel it but not exceed it; the sum of
        // both stays at zero or above.
        P = std::max(P, -st.weight);
        body.Impulse(u * P, st.A);
        float Fs = (st.weight + P) / h;
        GroundReaction(st.groundBody, u * (Fs * h), st.P);
        if (st.bump && ku > 0.0f) {
            // Velocity is read again after the spring impulse, so the stop removes only the
            // closing speed that is left, plus part of the overshoot. This impulse is not counted
            // in Fs or the tyre load.
            float vj2 = -Vector3::Dot(body.PointVelocity(st.A) - st.groundVelocity, u);
            float lambda = std::max(0.0f, (vj2 + BumpStopFactor * st.overshoot / h) / ku);
            body.Impulse(u * lambda, st.A);
            GroundReaction(st.groundBody, u * lambda, st.P);
        }
        st.loadN = Fs * Vector3::Dot(u, st.n) + w->mass * -Vector3::Dot(g, st.n);

        // Ground frame.
        Vector3 fg = (st.steered - st.n * Vector3::Dot(st.n, st.steered)).normalized();
        // The projection vanishes when the steered direction lies along the normal; the wheel's
        // right axis then supplies the forward direction.
        if (fg.sqrMagnitude() == 0.0f) fg = Vector3::Cross(st.right0, st.n).normalized();
        st.fg = fg;
        st.sg = Vector3::Cross(st.n, fg);

        // Slips and the friction limits for this step.
        vA = body.PointVelocity(st.A) - st.groundVelocity;
        float vf = Vector3::Dot(vA, st.fg), vs = Vector3::Dot(vA, st.sg);
        float wr = w->spin * r;
        // Negative when the tyre runs faster than the ground: vf 10 and wr 11 give about -0.09,
        // while a locked wheel at 10 m/s gives 1.
        float slipF = (vf - wr) / std::max({std::fabs(vf), std::fabs(wr), SlipSpeedFloor});
        float slipS = std::atan(vs / (std::fabs(vf) + SlipSpeedFloor));
        float load = std::max(0.0f, st.loadN);
        float sf = SafeStiffness(w->forwardFriction.stiffness),
              ss = SafeStiffness(w->sidewaysFriction.stiffness);
        // Combined slip: each slip over its curve's peak slip gives one magnitude for both directions and
        // the grip is shared out along the slip. The limits lie on an ellipse, so a locked wheel sliding
        // forward keeps little side grip, as a tyre does; a slip in one direction alone reads its own curve.
        float peakF = std::max(w->forwardFriction.extremumSlip, 1e-4f);
        float peakS = std::max(w->sidewaysFriction.extremumSlip, 1e-4f);
        float nf = slipF / peakF, ns = slipS / peakS;
        // With nf = 3 and ns = 4 this is 5: both curves are read at five times their peak slip,
        // and forward gets 3/5 of its value, sideways 4/5.
        float combined = std::sqrt(nf * nf + ns * ns);
        st.limitF = st.limitS = 0.0f;
        if (combined > 0.0f) {
            st.limitF =
                h * sf * w->forwardFriction.Evaluate(combined * peakF) * load * std::fabs(nf) / combined;
            st.limitS =
                h * ss * w->sidewaysFriction.Evaluate(combined * peakS) * load * std::fabs(ns) / combined;
        }
        // Near standstill the slips, and with them the curve values, approach zero, so the peak
        // value is used to hold the vehicle. A driven wheel keeps its slip-based forward limit.
        if (std::fabs(vf) < HoldSpeed && std::fabs(wr) < HoldSpeed && w->motorTorque == 0.0f) {
            st.limitF = h * sf * w->forwardFriction.extremumValue * load;
        }
        if (std::fabs(vf) < HoldSpeed && std::fabs(vs) < HoldSpeed)
            st.limitS = h * ss * w->sidewaysFriction.extremumValue * load;
        if (st.loadN <= 0.0f) st.limitF = st.limitS = 0.0f;

        w->grounded = true;
        w->lastHit.point = st.P;
        w->lastHit.normal = st.n;
        w->lastHit.forwardDir = st.fg;
        w->lastHit.sidewaysDir = st.sg;
        w->lastHit.force = Fs;
        w->lastHit.forwardSlip = slipF;
        w->lastHit.sidewaysSlip = slipS;
        w->lastHit.collider = st.rayCollider;
    }

    // Brake, forward and sideways rows, Gauss-Seidel over all wheels.
    for (int pass = 0; pass < FrictionPasses; ++pass) {
        for (Step& st : steps) {
            WheelCollider& w = *st.wheel;
            float r = std::max(1e-3f, w.radius);
            // A braked wheel is held against its own motor whatever that motor's torque, as the
            // reference's wheels without a drive model are; the brake alone limits the tyre's torque.
            const float brakeBound = (w.brakeTorque + std::fabs(w.motorTorque)) * h;
            if (w.brakeTorque > 0.0f) {
                float bound = brakeBound;
                // Total brake impulse that would stop the wheel. With inertia 1.2, spin 10 and
                // accB 0 it is -12; a bound of 5 allows only -5 and leaves a spin of about 5.83.
                float want = st.accB - st.inertia * w.spin;
                float next = std::clamp(want, -bound, bound);
                // Spin is set to exactly zero, since the held test below compares it with zero.
                if (next == want)
                    w.spin = 0.0f;
                else
                    w.spin += (next - st.accB) / st.inertia;
                st.accB = next;
            }
            if (!st.grounded || (st.limitF <= 0.0f && st.limitS <= 0.0f)) continue;
            Vector3 vA = body.PointVelocity(st.A) - st.groundVelocity;
            float uf = Vector3::Dot(st.fg, vA) - w.spin * r;
            // A stopped wheel whose brake still has torque to spare is held: the brake takes the tyre's
            // torque.
            bool held = w.brakeTorque > 0.0f && w.spin == 0.0f;
            auto pushForward = [&](float d) {
                body.Impulse(st.fg * d, st.A);
                // On a held wheel the tyre's torque is charged to the brake's total instead of
                // changing the spin.
                if (held)
                    st.accB += d * r;
                else
                    w.spin -= d * r / st.inertia;
                st.tyreImpulse += st.fg * d;
            };
            float kBody = body.K(st.A, st.fg);
            // A held wheel cannot yield, so only the body's response counts; a free one also gives
            // way by turning.
            float kf = kBody + (held ? 0.0f : r * r / st.inertia);
            if (kf > 0.0f) {
                float next = std::clamp(st.accF - uf / kf, -st.limitF, st.limitF);
                float d = next - st.accF;
                if (held && std::fabs(st.accB + d * r) > brakeBound) {
                    held = false;  // more than the brake can hold: the wheel turns
                    kf = kBody + r * r / st.inertia;
                    next = std::clamp(st.accF - uf / kf, -st.limitF, st.limitF);
                    d = next - st.accF;
                }
                st.accF = next;
                pushForward(d);
            }
            // The forward impulse may have changed the sideways velocity too, so it is read again.
            vA = body.PointVelocity(st.A) - st.groundVelocity;
            float us = Vector3::Dot(st.sg, vA);
            float ks = body.K(st.A, st.sg);
            if (ks > 0.0f) {
                float next = std::clamp(st.accS - us / ks, -st.limitS, st.limitS);
                float d = next - st.accS;
                st.accS = next;
                body.Impulse(st.sg * d, st.A);
                st.tyreImpulse += st.sg * d;
            }
        }
    }
    for (Step& st : steps) {
        WheelCollider& w = *st.wheel;
        // Dividing instead of subtracting keeps strong damping from reversing the spin.
        w.spin /= 1.0f + std::max(0.0f, w.wheelDampingRate) * h / st.inertia;
        // The ground gets the summed friction once, after the passes, which all used the ground
        // velocity sampled at the ray hit.
        if (st.grounded) GroundReaction(st.groundBody, st.tyreImpulse, st.P);
        w.spinAngle = std::fmod(w.spinAngle + w.spin * h * Mathf::Rad2Deg, 360.0f);
        w.posed = true;
    }
}

void WheelVehicle::DrawDebug(const WheelCollider& w, const Physics::DebugLine& draw) {
    const Transform* t = w.transform();
    Vector3 top = t->TransformPoint(w.center);
    Vector3 bottom = top - t->up() * (w.suspensionDistance + w.radius);
    draw(top, bottom, w.isGrounded() ? Color::green() : Color::red());
    Vector3 p;
    Quaternion q;
    w.GetWorldPose(p, q);
    Vector3 f = q * Vector3::forward() * w.radius, up = q * Vector3::up() * w.radius;
    // Two diameters that follow the wheel's pose, so steering and rolling are visible.
    draw(p - f, p + f, Color::yellow());
    draw(p - up, p + up, Color::yellow());
}

}  // namespace engine
