#pragma once

#include "spaceplot/Matrix4.h"
#include "spaceplot/platform/Platform3D.h"

namespace QelGraphDrawer::Space {

// An orbit camera: it stands on a sphere of fixed radius around the origin,
// placed by pitch (elevation) and yaw (azimuth), and always looks at the
// origin; the vertical field of view is the zoom. The light sits at the
// camera. All arithmetic is single precision, with the trigonometry, roots
// and powers taken in double on float arguments and rounded back once.
class Camera3D {
public:
    // Reads the client size of its window through system, which must outlive
    // the camera (the drawer owns both).
    explicit Camera3D(Platform3D::System& system);

    // Binds the window and starts from the default view; may be called again
    // to start over.
    void Init(Platform3D::WindowHandle window);

    void Rotate(int dx, int dy);
    void Zoom(int dx, int dy);
    // Places the camera as the drags could have: pitch held to a quarter
    // turn either way, yaw wrapped into one turn, the field of view held to
    // [1 degree, 180 degrees]. Non-finite values throw and change nothing.
    void Set(float newPitch, float newYaw, float newFieldOfView);
    // The view Init starts from.
    void Reset();
    void HandleResize();

    Matrix4 GetCameraMatrix() const;
    Matrix4 GetProjectionMatrix() const;
    Viewport GetViewport() const;
    Float4 GetLightPosition() const;

    // Plain reads of the state, valid in either state; they never throw.
    bool IsInitiated() const { return initiated; }
    float Pitch() const { return pitch; }
    float Yaw() const { return yaw; }
    float Distance() const { return distance; }
    float FieldOfView() const { return fieldOfView; }

private:
    void UpdateCameraMatrix();
    void UpdateProjectionMatrix();
    Platform3D::Rect ReadClientRect() const;

    Platform3D::System& system;
    bool initiated = false;
    Platform3D::WindowHandle window = Platform3D::InvalidWindow();
    float pitch = 0.0f;
    float yaw = 0.0f;
    float distance = 0.0f;
    float fieldOfView = 0.0f;
    Viewport viewport{};
    Matrix4 cameraMatrix = Matrix4::Identity();
    Matrix4 projectionMatrix = Matrix4::Identity();
    Float4 lightPosition{};
};

}  // namespace QelGraphDrawer::Space
