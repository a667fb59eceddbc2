#include "rewards/spin_wheel_ctrl.h"

#include <cmath>

#include "core/bus/notification_center.h"
#include "core/save/estado_juego.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/services/analytics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {

// (-180, 180]
float normalised(float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg > 180.0f) deg -= 360.0f;
    if (deg <= -180.0f) deg += 360.0f;
    return deg;
}

// Below this a held wheel counts as not turning: the release then spins by where the pointer is.
constexpr float kStillTurnDeg = 0.05f;

}  // namespace

float SpinWheelCtrl::AngleBetweenTwoPoints(qm::Vec2 a, qm::Vec2 b) {
    return std::atan2(a.y - b.y, a.x - b.x) * 57.29578f;
}

int SpinWheelCtrl::spinSteps(float speed) {
    // The step count of the spin: one step per 0.2 of (speed + 10), as the count bound of the turning loop.
    if (speed < 0.2f) return speed > 0.0f ? 1 : 0;
    return static_cast<int>(std::ceil((speed + 10.0f) / 0.2f - 1e-4f));
}

float SpinWheelCtrl::spinStep(float speed, int k) {
    const int n = spinSteps(speed);
    if (k < 0 || k >= n) return 0.0f;
    return speed * static_cast<float>(n - k) / static_cast<float>(n);
}

void SpinWheelCtrl::findParts() {
    if (qm::GameObject* body = cuerpoRuleta.get(); body && !wheelTransform)
        wheelTransform = qm::Handle<qm::RectTransform>(body->getComponent<qm::RectTransform>());
    if (tiradoresRuleta.empty()) {
        std::vector<qm::BoxCollider*> boxes;
        gameObject().getComponents(boxes);
        for (qm::BoxCollider* b : boxes)
            if (b->isTrigger) tiradoresRuleta.emplace_back(b);
    }
}

void SpinWheelCtrl::awake() {
    findParts();
    if (!cuerpoRuleta) qm::debuglog::write("SpinWheelCtrl: no wheel body; the wheel cannot turn");
}

void SpinWheelCtrl::onEnable() {
    findParts();
    // Lay the wheel out now, so that its shapes take their places before the next physics step.
    if (qm::UiCanvas* canvas = qm::UiCanvas::of(gameObject())) canvas->layout();
    const EstadoJuego* state = EstadoJuego::estadoJuego.get();
    spinTickets = state ? state->spinTickets : 0;
    setHandles(spinTickets > 0);
}

void SpinWheelCtrl::onDisable() {
    // The routines stopped with the object; the next showing starts at rest.
    holding_ = false;
    dragged = false;
    spinning_ = false;
    stopPending_ = false;
}

void SpinWheelCtrl::start() {
    Bus().AddObservers(this);
}

void SpinWheelCtrl::ticketConseguido() {
    const EstadoJuego* state = EstadoJuego::estadoJuego.get();
    spinTickets = state ? state->spinTickets : 0;
    // While the wheel turns the handles stay off: the end of the spin brings them back.
    if (spinTickets > 0 && !busy()) setHandles(true);
}

void SpinWheelCtrl::setHandles(bool enabled) {
    for (const auto& h : tiradoresRuleta)
        if (qm::BoxCollider* b = h.get()) b->setEnabled(enabled);
}

bool SpinWheelCtrl::handlesEnabled() const {
    for (const auto& h : tiradoresRuleta)
        if (const qm::BoxCollider* b = h.get(); b && b->enabled()) return true;
    return false;
}

bool SpinWheelCtrl::handleAt(qm::Vec2 canvasPoint) const {
    // The wheel's physics lives in the canvas's units (see the panel's builder), so a canvas point is a point
    // of the handles' space.
    for (const auto& h : tiradoresRuleta)
        if (const qm::BoxCollider* b = h.get(); b && b->enabled() && b->overlapPoint(canvasPoint))
            return true;
    return false;
}

void SpinWheelCtrl::onPointerDown(const qm::PointerEvent& e) {
    if (busy() || spinTickets <= 0 || !handleAt(e.position)) return;
    if (holding_ && e.pointerId != pointerId_) return;  // another finger already holds the wheel
    // A press while holding (its release was lost) takes the wheel over from where it is now.
    holding_ = true;
    grabbed_ = false;
    pointerId_ = e.pointerId;
    pointer_ = e.position;
}

void SpinWheelCtrl::onPointerDrag(const qm::PointerEvent& e) {
    if (holding_ && e.pointerId == pointerId_) pointer_ = e.position;
}

void SpinWheelCtrl::onPointerUp(const qm::PointerEvent& e) {
    if (!holding_ || e.pointerId != pointerId_) return;
    pointer_ = e.position;
    release();
}

void SpinWheelCtrl::update() {
    if (!holding_) return;
    // Every frame the wheel is held.
    spinSpeed = engine().random().range(kMinSpeed, kMaxSpeed);
    dragged = true;
    follow();
}

float SpinWheelCtrl::wheelAngle() const {
    const qm::GameObject* body = cuerpoRuleta.get();
    return body ? body->transform().localRotationDeg : 0.0f;
}

void SpinWheelCtrl::turnWheel(float degrees) {
    if (qm::GameObject* body = cuerpoRuleta.get())
        body->transform().localRotationDeg = normalised(body->transform().localRotationDeg + degrees);
}

void SpinWheelCtrl::follow() {
    qm::GameObject* body = cuerpoRuleta.get();
    if (!body) return;
    if (qm::UiCanvas* canvas = qm::UiCanvas::of(*body)) canvas->layout();
    // Both points in canvas units, whose axes have the same scale, so the wheel turns exactly as far as the
    // pointer goes round its centre. The grab keeps the wheel's angle to the pointer: no jump at the press.
    const qm::Vec2 centre = body->transform().position();
    if ((pointer_ - centre).length() < 1.0f) return;  // on the axis the angle means nothing
    const float angle = AngleBetweenTwoPoints(centre, pointer_);
    if (!grabbed_) {
        grabbed_ = true;
        grabAngle_ = angle;
        grabRotation_ = wheelAngle();
        lastTurn_ = 0.0f;
        return;
    }
    const float before = wheelAngle();
    const float target = normalised(grabRotation_ + angle - grabAngle_);
    const float turn = normalised(target - before);
    body->transform().localRotationDeg = target;
    if (std::fabs(turn) > kStillTurnDeg) lastTurn_ = turn;
}

void SpinWheelCtrl::release() {
    holding_ = false;
    if (!dragged) return;  // a tap that held no frame turns nothing and spends nothing
    dragged = false;
    if (spinTickets <= 0) return;
    // The way the pointer turned the wheel; a wheel held still spins forward when let go above its centre.
    bool forward = lastTurn_ > 0.0f;
    if (std::fabs(lastTurn_) <= kStillTurnDeg) {
        const qm::GameObject* body = cuerpoRuleta.get();
        forward = !body || pointer_.y > body->transform().position().y;
    }
    setHandles(false);
    spinTickets -= 1;
    if (EstadoJuego* state = EstadoJuego::estadoJuego.get()) state->spinTickets = spinTickets;
    Bus().PostNotification(this, msg::checkSpinTickets);
    startSpin(forward);
}

void SpinWheelCtrl::spinFail() {
    if (!isActiveAndEnabled() || spinning_) return;
    startSpin(true);
}

void SpinWheelCtrl::startSpin(bool forward) {
    spinning_ = true;
    stopPending_ = false;
    startRoutine(spinTheWheel(forward));
}

qm::Routine SpinWheelCtrl::spinTheWheel(bool forward) {
    const float speed = spinSpeed;
    const int n = spinSteps(speed);
    const float sign = forward ? 1.0f : -1.0f;
    for (int k = 0; k < n; ++k) {
        turnWheel(sign * spinStep(speed, k));
        ++steps_;
        co_await qm::nextFrame();
    }
    spinning_ = false;
    stopPending_ = true;
    qm::Routine ended = spinEnded(forward);
    co_await std::move(ended);
}

qm::Routine SpinWheelCtrl::spinEnded(bool forward) {
    if (forward) engine().analytics().event("Spin the Wheel");
    qm::debuglog::write("RuletaParada");
    co_await qm::waitSeconds(1.0f);
    stopPending_ = false;
    // The marker settles now; on no prize it asks for a re-spin at once, which keeps the handles off.
    Bus().PostNotification(this, msg::spinStopped);
    co_await qm::waitSeconds(1.0f);
    if (spinTickets > 0 && !busy()) setHandles(true);
}
