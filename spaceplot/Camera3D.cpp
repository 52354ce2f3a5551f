#include "spaceplot/Camera3D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "spaceplot/Exceptions.h"

namespace QelGraphDrawer::Space {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kDegree = static_cast<float>(kPi / 180.0);        // 0.017453292
constexpr float kHalfPi = static_cast<float>(kPi / 2.0);          // 1.5707964
constexpr float kTwoPi = static_cast<float>(2.0 * kPi);           // 6.2831855
constexpr float kPiFloat = static_cast<float>(kPi);               // 3.1415927
constexpr float kDefaultFieldOfView = static_cast<float>(kPi / 4.0);  // 0.7853982
constexpr float kDistance = 20.0f;

// Half a percent of field of view per pixel; shrinking uses the float nearest
// the reciprocal so that n pixels out and n pixels in nearly cancel.
constexpr float kZoomOutBase = 1.005f;
constexpr float kZoomInBase = static_cast<float>(1.0 / 1.005);  // 0.99502486

// Depth runs from 0 at the near plane to 1 at the far plane.
constexpr float kNear = 0.01f;
constexpr float kFar = 100.0f;
constexpr float kQ = kFar / (kFar - kNear);
constexpr float kMinusQNear = -(kQ * kNear);
static_assert(std::bit_cast<std::uint32_t>(kQ) == 0x3F800347u);
static_assert(std::bit_cast<std::uint32_t>(kMinusQNear) == 0xBC23DB3Cu);

[[noreturn]] void Fail(const char* message) { throw SpaceplotRuntimeException(message); }

// Every operation but Init tests the state first and changes nothing on failure.
void RequireInitiated(bool initiated, const char* message) {
    if (!initiated) {
        Fail(message);
    }
}

float Cosine(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle))); }
float Sine(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle))); }

// The viewport covers the client area; extents as every part of the library
// takes them (an inverted rectangle is empty).
float Extent(std::int32_t from, std::int32_t to) { return static_cast<float>(Platform::Extent(from, to)); }

Viewport ClientViewport(const Platform3D::Rect& rect) {
    return {0.0f, 0.0f, Extent(rect.left, rect.right), Extent(rect.top, rect.bottom), 0.0f, 1.0f};
}

}  // namespace

Camera3D::Camera3D(Platform3D::System& system) : system(system) {}

Platform3D::Rect Camera3D::ReadClientRect() const {
    // The call's result is not looked at; should it fail without writing, the
    // client area reads as empty rather than as whatever the stack held.
    Platform3D::Rect rect{0, 0, 0, 0};
    system.GetClientRect(window, &rect);
    return rect;
}

void Camera3D::Init(Platform3D::WindowHandle newWindow) {
    if (Platform3D::IsInvalidWindow(newWindow)) {
        Fail("Internal error: invalid window handle value!");
    }
    window = newWindow;
    pitch = 0.0f;
    yaw = 0.0f;
    distance = kDistance;
    fieldOfView = kDefaultFieldOfView;
    viewport = ClientViewport(ReadClientRect());
    UpdateCameraMatrix();
    UpdateProjectionMatrix();
    initiated = true;
}

void Camera3D::UpdateCameraMatrix() {
    const float cp = Cosine(pitch);
    const float sp = Sine(pitch);
    const float cy = Cosine(yaw);
    const float sy = Sine(yaw);

    Matrix4 rx = Matrix4::Identity();
    rx(1, 1) = cp;
    rx(1, 2) = -sp;
    rx(2, 1) = sp;
    rx(2, 2) = cp;

    Matrix4 ry = Matrix4::Identity();
    ry(0, 0) = cy;
    ry(0, 2) = sy;
    ry(2, 0) = -sy;
    ry(2, 2) = cy;

    // The camera looks along the rotated +Z axis from distance behind the origin.
    const Matrix4 r = Matrix4::Multiply(ry, rx);
    const float back = -distance;
    const Float4 eye{r(0, 2) * back, r(1, 2) * back, r(2, 2) * back, r(3, 2) * back};
    const Float4 direction{0.0f - eye.x, 0.0f - eye.y, 0.0f - eye.z, 0.0f};
    const Float4 up{0.0f, 1.0f, 0.0f, 0.0f};

    cameraMatrix = Matrix4::LookAt(eye, direction, up);
    cameraMatrix.Transpose();
    lightPosition = eye;
}

void Camera3D::UpdateProjectionMatrix() {
    // A client area of zero height makes the aspect infinite (NaN when the
    // width is zero too) and xScale 0 (NaN): nothing is visible in such a
    // viewport anyway, and the numbers stay what the arithmetic gives.
    const Viewport client = ClientViewport(ReadClientRect());
    const float aspect = client.width / client.height;
    const float half = fieldOfView * 0.5f;
    const float yScale = Cosine(half) / Sine(half);
    const float xScale = yScale / aspect;

    Matrix4 p;
    p(0, 0) = xScale;
    p(1, 1) = yScale;
    p(2, 2) = kQ;
    p(2, 3) = 1.0f;
    p(3, 2) = kMinusQNear;
    projectionMatrix = p;
    projectionMatrix.Transpose();
}

void Camera3D::Rotate(int dx, int dy) {
    RequireInitiated(initiated, "Internal error: cannot rotate, when not initiated!");
    pitch += static_cast<float>(dy) * kDegree;
    if (pitch > kHalfPi) {
        pitch = kHalfPi;
    }
    if (pitch < -kHalfPi) {
        pitch = -kHalfPi;
    }
    // Bounded: one step adds at most 2^31 degrees, where a float step of 2pi
    // still moves the value.
    yaw += static_cast<float>(dx) * kDegree;
    while (yaw > kTwoPi) {
        yaw -= kTwoPi;
    }
    while (yaw < 0.0f) {
        yaw += kTwoPi;
    }
    UpdateCameraMatrix();
}

void Camera3D::Zoom(int dx, int dy) {
    RequireInitiated(initiated, "Internal error: cannot rotate, when not initiated!");
    // In 64 bits: the difference of two extreme deltas does not fit an int.
    const std::int64_t n = static_cast<std::int64_t>(dy) - static_cast<std::int64_t>(dx);
    if (n == 0) {
        return;
    }
    const float base = n > 0 ? kZoomOutBase : kZoomInBase;
    const float factor =
        static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(std::llabs(n))));
    fieldOfView = factor * fieldOfView;
    if (static_cast<double>(fieldOfView) < kPi / 180.0) {
        fieldOfView = kDegree;
    }
    if (static_cast<double>(fieldOfView) > kPi) {
        fieldOfView = kPiFloat;
    }
    UpdateProjectionMatrix();
}

void Camera3D::Set(float newPitch, float newYaw, float newFieldOfView) {
    RequireInitiated(initiated, "Internal error: cannot set the camera, when not initiated!");
    if (!std::isfinite(newPitch) || !std::isfinite(newYaw) || !std::isfinite(newFieldOfView)) {
        Fail("Invalid camera: every angle must be finite!");
    }
    pitch = std::clamp(newPitch, -kHalfPi, kHalfPi);
    // Wrapped as a drag wraps it, turn by turn; a value beyond a few turns,
    // where those steps would take long or never end, is first brought
    // within one turn.
    float wrapped = newYaw;
    if (std::fabs(wrapped) > 4.0f * kTwoPi) {
        wrapped = static_cast<float>(std::fmod(static_cast<double>(wrapped), static_cast<double>(kTwoPi)));
    }
    while (wrapped > kTwoPi) {
        wrapped -= kTwoPi;
    }
    while (wrapped < 0.0f) {
        wrapped += kTwoPi;
    }
    yaw = wrapped + 0.0f;  // no negative zero
    fieldOfView = newFieldOfView;
    if (static_cast<double>(fieldOfView) < kPi / 180.0) {
        fieldOfView = kDegree;
    }
    if (static_cast<double>(fieldOfView) > kPi) {
        fieldOfView = kPiFloat;
    }
    UpdateCameraMatrix();
    UpdateProjectionMatrix();
}

void Camera3D::Reset() {
    RequireInitiated(initiated, "Internal error: cannot reset the camera, when not initiated!");
    pitch = 0.0f;
    yaw = 0.0f;
    distance = kDistance;
    fieldOfView = kDefaultFieldOfView;
    UpdateCameraMatrix();
    UpdateProjectionMatrix();
}

void Camera3D::HandleResize() {
    RequireInitiated(initiated, "Internal error: Cannot handle resize while not initialized!");
    viewport = ClientViewport(ReadClientRect());
    UpdateProjectionMatrix();
}

Matrix4 Camera3D::GetCameraMatrix() const {
    RequireInitiated(initiated, "Internal error: cannot retreive camera matrix when not initiated!");
    return cameraMatrix;
}

Matrix4 Camera3D::GetProjectionMatrix() const {
    RequireInitiated(initiated, "Internal error: cannot retreive projection matrix when not initiated!");
    return projectionMatrix;
}

Viewport Camera3D::GetViewport() const {
    RequireInitiated(initiated, "Internal error: cannot retreive viewport when not initiated!");
    return viewport;
}

Float4 Camera3D::GetLightPosition() const {
    RequireInitiated(initiated, "Internal error: cannot retreive light position when not initiated!");
    return lightPosition;
}

}  // namespace QelGraphDrawer::Space
