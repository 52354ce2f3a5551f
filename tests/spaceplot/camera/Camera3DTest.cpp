/*
 * Checks the 3D camera, mostly bit for bit, against a fake platform that supplies only a client
 * rectangle and logs each request for it. A fixture owns that fake and one camera; the tests set
 * the rectangle, drive the camera through Init, Rotate, Zoom and HandleResize, and compare angles,
 * matrices, viewport and light position with fixed values. The log shows which operations ask for
 * the client size again. Init has to come first, since the operations that need a view throw
 * without it, and it also resets the view, which lets tables of cases reuse one camera.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FloatBits.h"
#include "spaceplot/Camera3D.h"
#include "spaceplot/Exceptions.h"

namespace QelGraphDrawer::Space {
namespace {

using Testing::Bits;
using Testing::Bits16;
using Testing::ExpectBits;

// The camera needs nothing of the platform but the client rectangle.
class ClientAreaSystem final : public Platform3D::System {
public:
    Platform3D::Rect rect{0, 0, 800, 600};
    bool succeed = true;
    std::vector<Platform3D::WindowHandle> calls;

    // On failure *out stays untouched, so the camera cannot count on finding a size there. The
    // request is logged in both cases.
    bool GetClientRect(Platform3D::WindowHandle window, Platform3D::Rect* out) override {
        calls.push_back(window);
        if (succeed) {
            *out = rect;
        }
        return succeed;
    }
    Platform3D::HResult D3D11CreateDeviceAndSwapChain(Platform3D::Adapter*, Platform3D::DriverType,
                                                      Platform3D::SoftwareModule*, std::uint32_t,
                                                      const Platform3D::FeatureLevel*, std::uint32_t, std::uint32_t,
                                                      const Platform3D::SwapChainDesc*, Platform3D::SwapChain**,
                                                      Platform3D::Device**, Platform3D::FeatureLevel*,
                                                      Platform3D::DeviceContext**) override {
        // ADD_FAILURE marks the test as failed but lets it run on, so a failing result still has
        // to be returned.
        ADD_FAILURE() << "the camera creates no device";
        return Platform3D::kFail;
    }
    Platform3D::HResult D3D11CreateDevice(Platform3D::Adapter*, Platform3D::DriverType, Platform3D::SoftwareModule*,
                                          std::uint32_t, const Platform3D::FeatureLevel*, std::uint32_t,
                                          std::uint32_t, Platform3D::Device**, Platform3D::FeatureLevel*,
                                          Platform3D::DeviceContext**) override {
        ADD_FAILURE() << "the camera creates no device";
        return Platform3D::kFail;
    }
    std::unique_ptr<QelGraphDrawer::Platform2D::System> CreateTextSystem() override {
        ADD_FAILURE() << "the camera draws no text";
        return nullptr;
    }
    QelGraphDrawer::Platform::ModuleHandle GetModuleHandleW(const char16_t*) override { return nullptr; }
    const void* GetProcAddress(QelGraphDrawer::Platform::ModuleHandle, const char*) override { return nullptr; }
    std::int32_t GetWindowLongW(Platform3D::WindowHandle, std::int32_t) override { return 0; }
    QelGraphDrawer::Platform::DcHandle GetDC(Platform3D::WindowHandle) override { return nullptr; }
    std::int32_t ReleaseDC(Platform3D::WindowHandle, QelGraphDrawer::Platform::DcHandle) override { return 1; }
    std::int32_t SetDIBitsToDevice(QelGraphDrawer::Platform::DcHandle, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t,
                                   std::int32_t, std::int32_t, std::uint32_t, std::uint32_t lines, const void*,
                                   const QelGraphDrawer::Platform::BitmapInfo*, std::uint32_t) override {
        return static_cast<std::int32_t>(lines);
    }
};

// Only passed on and compared, with no window behind it. It has to differ from InvalidWindow(),
// which Init refuses.
const Platform3D::WindowHandle kWindow = reinterpret_cast<Platform3D::WindowHandle>(std::uintptr_t{0x1234});

// Expected bits below come from an independent float-by-float evaluation of
// the camera's steps; the comments give the decimal values.
constexpr std::uint32_t kQ = 0x3F800347;  // 1.0001
// Depth is (q * z - q * near) / z. With near = 0.01 and far = 100, q = 100 / 99.99 = 1.0001 and q
// * near = 0.010001, so z = 0.01 gives 0 and z = 100 gives 1.
constexpr std::uint32_t kMinusQNear = 0xBC23DB3C;  // -0.010001
constexpr std::uint32_t kOne = 0x3F800000;
constexpr std::uint32_t kTwenty = 0x41A00000;
// Equal to 0 under ==, so only the comparison of bits tells the two zeros apart.
constexpr std::uint32_t kMinusZero = 0x80000000;
constexpr std::uint32_t kDegree = 0x3C8EFA35;  // 0.017453292
constexpr std::uint32_t kHalfPi = 0x3FC90FDB;  // 1.5707964
constexpr std::uint32_t kTwoPi = 0x40C90FDB;  // 6.2831855
constexpr std::uint32_t kPi = 0x40490FDB;  // 3.1415927
constexpr std::uint32_t kQuarterPi = 0x3F490FDB;  // 0.7853982
constexpr std::uint32_t kYScaleDefault = 0x401A8279;  // 2.4142134 = cot(pi/8)
constexpr std::uint32_t kXScaleDefault = 0x3FE7C3B5;  // 1.81066 at 800 x 600

// Written row by row for column vectors: the last row copies z into w, which is the later divisor.
// Field of view and client size reach only the two scales; the rest is constant.
Bits16 ProjectionBits(std::uint32_t xScale, std::uint32_t yScale) {
    return {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, kQ, kMinusQNear, 0, 0, kOne, 0};
}

void ExpectLight(const Float4& light, const std::array<std::uint32_t, 4>& expected) {
    EXPECT_EQ(Bits(light.x), expected[0]) << light.x;
    EXPECT_EQ(Bits(light.y), expected[1]) << light.y;
    EXPECT_EQ(Bits(light.z), expected[2]) << light.z;
    EXPECT_EQ(Bits(light.w), expected[3]) << light.w;
}

void ExpectViewport(const Viewport& viewport, float width, float height) {
    EXPECT_EQ(viewport.topLeftX, 0.0f);
    EXPECT_EQ(viewport.topLeftY, 0.0f);
    EXPECT_EQ(viewport.width, width);
    EXPECT_EQ(viewport.height, height);
    EXPECT_EQ(viewport.minDepth, 0.0f);
    EXPECT_EQ(viewport.maxDepth, 1.0f);
}

struct Move {
    int dx, dy;
};

class CameraTest : public ::testing::Test {
protected:
    // Declared before the camera, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    ClientAreaSystem system;
    Camera3D camera{system};

    // Init itself reads the client area, so the log is emptied to show only the reads of the step
    // under test. Calling Start again puts the camera back to the default view.
    void Start() {
        camera.Init(kWindow);
        system.calls.clear();
    }
};

// A field of view of 0 does not occur after Init, where the narrowest is one degree, so the next
// test can use it as the mark of an untouched camera.
TEST_F(CameraTest, ConstructedCameraIsUnboundAndReadsNothing) {
    EXPECT_FALSE(camera.IsInitiated());
    EXPECT_EQ(camera.Pitch(), 0.0f);
    EXPECT_EQ(camera.Yaw(), 0.0f);
    EXPECT_EQ(camera.Distance(), 0.0f);
    EXPECT_EQ(camera.FieldOfView(), 0.0f);
    EXPECT_TRUE(system.calls.empty());
}

TEST_F(CameraTest, EveryOperationFailsBeforeInitWithItsMessage) {
    struct Row {
        const char* name;
        std::function<void(Camera3D&)> call;
        std::string message;
    };
    // Texts are compared whole, spelling included. Zoom shares Rotate's text, and Zoom(3, 3) has
    // to throw as well: the check for Init comes before the early return for no net movement.
    const Row rows[] = {
        {"Rotate", [](Camera3D& c) { c.Rotate(1, 1); }, "Internal error: cannot rotate, when not initiated!"},
        {"Zoom", [](Camera3D& c) { c.Zoom(0, 1); }, "Internal error: cannot rotate, when not initiated!"},
        {"Zoom without net movement", [](Camera3D& c) { c.Zoom(3, 3); },
         "Internal error: cannot rotate, when not initiated!"},
        {"HandleResize", [](Camera3D& c) { c.HandleResize(); },
         "Internal error: Cannot handle resize while not initialized!"},
        {"GetCameraMatrix", [](Camera3D& c) { c.GetCameraMatrix(); },
         "Internal error: cannot retreive camera matrix when not initiated!"},
        {"GetProjectionMatrix", [](Camera3D& c) { c.GetProjectionMatrix(); },
         "Internal error: cannot retreive projection matrix when not initiated!"},
        {"GetViewport", [](Camera3D& c) { c.GetViewport(); },
         "Internal error: cannot retreive viewport when not initiated!"},
        {"GetLightPosition", [](Camera3D& c) { c.GetLightPosition(); },
         "Internal error: cannot retreive light position when not initiated!"},
        {"Init with the invalid window", [](Camera3D& c) { c.Init(Platform3D::InvalidWindow()); },
         "Internal error: invalid window handle value!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            row.call(camera);
            ADD_FAILURE() << "no exception";
        } catch (const SpaceplotRuntimeException& e) {
            EXPECT_EQ(e.Message(), row.message);
        }
        // One camera serves all rows, so anything a failed call left behind would show here or in
        // a later row.
        EXPECT_FALSE(camera.IsInitiated());
        EXPECT_EQ(camera.FieldOfView(), 0.0f);
        EXPECT_TRUE(system.calls.empty()) << "failed before reading the client area";
    }
}

TEST_F(CameraTest, DefaultViewLooksAlongZFromTwentyUnitsBehind) {
    camera.Init(kWindow);
    ASSERT_TRUE(camera.IsInitiated());
    EXPECT_EQ(camera.Distance(), 20.0f);
    EXPECT_EQ(Bits(camera.FieldOfView()), kQuarterPi);
    // The view adds 20 to z and turns nothing, so the origin lies 20 units in front of an eye at z
    // = -20.
    ExpectBits(camera.GetCameraMatrix(), {kOne, 0, 0, 0, 0, kOne, 0, 0, 0, 0, kOne, kTwenty, 0, 0, 0, kOne});
    ExpectBits(camera.GetProjectionMatrix(), ProjectionBits(kXScaleDefault, kYScaleDefault));
    // The eye is R[i][2] times -20, and 0 times -20 is -0.
    ExpectLight(camera.GetLightPosition(), {kMinusZero, kMinusZero, 0xC1A00000, kMinusZero});
    ExpectViewport(camera.GetViewport(), 800, 600);
    // Once for the viewport, once more for the projection.
    EXPECT_EQ(system.calls, (std::vector<Platform3D::WindowHandle>{kWindow, kWindow}));
}

TEST_F(CameraTest, ClientSizeIsRightMinusLeftAndBottomMinusTop) {
    system.rect = {10, 20, 810, 620};
    camera.Init(kWindow);
    ExpectViewport(camera.GetViewport(), 800, 600);
    ExpectBits(camera.GetProjectionMatrix(), ProjectionBits(kXScaleDefault, kYScaleDefault));
}

TEST_F(CameraTest, InitStartsOverFromTheDefaultView) {
    Start();
    camera.Rotate(30, 45);
    camera.Zoom(0, 50);
    system.rect = {0, 0, 1024, 512};
    camera.Init(kWindow);
    EXPECT_EQ(camera.Pitch(), 0.0f);
    EXPECT_EQ(camera.Yaw(), 0.0f);
    EXPECT_EQ(Bits(camera.FieldOfView()), kQuarterPi);
    ExpectBits(camera.GetCameraMatrix(), {kOne, 0, 0, 0, 0, kOne, 0, 0, 0, 0, kOne, kTwenty, 0, 0, 0, kOne});
    // 1024 / 512 is 2, so the x scale is 2.4142134 / 2 while the y scale stays the same.
    ExpectBits(camera.GetProjectionMatrix(), ProjectionBits(0x3F9A8279, kYScaleDefault));  // 1.2071067
    ExpectViewport(camera.GetViewport(), 1024, 512);
}

TEST_F(CameraTest, InvalidWindowLeavesAnInitiatedCameraAsItWas) {
    Start();
    camera.Rotate(30, 45);
    camera.Zoom(0, 10);
    const Matrix4 view = camera.GetCameraMatrix();
    const Matrix4 projection = camera.GetProjectionMatrix();
    system.calls.clear();

    // The handle is checked before anything is overwritten, so a refused Init costs the camera
    // neither its binding nor its view.
    EXPECT_THROW(camera.Init(Platform3D::InvalidWindow()), SpaceplotRuntimeException);
    EXPECT_TRUE(camera.IsInitiated());
    EXPECT_TRUE(system.calls.empty());
    EXPECT_EQ(std::memcmp(&view, camera.GetCameraMatrix().m, sizeof view), 0);
    EXPECT_EQ(std::memcmp(&projection, camera.GetProjectionMatrix().m, sizeof projection), 0);
    // That this does not throw shows once more that the camera is still bound.
    camera.Rotate(0, 0);
    EXPECT_EQ(system.calls, (std::vector<Platform3D::WindowHandle>{})) << "rotation reads no client area";
}

TEST_F(CameraTest, RotationFollowsThePointer) {
    Start();
    // One pixel is one degree. The eye is the third row of the view matrix times -20: 0.35355338
    // gives -7.07, -0.70710677 gives 14.14 and 0.6123724 gives -12.25. The first two translations
    // would be 0 in exact arithmetic; the expected 4.8e-7 and -9.5e-7 are float rounding, so
    // reordering the camera's operations can change them.
    camera.Rotate(30, 45);
    EXPECT_EQ(Bits(camera.Pitch()), kQuarterPi);  // 45 degrees
    EXPECT_EQ(Bits(camera.Yaw()), 0x3F060A92);    // 0.5235988, 30 degrees
    // Right moves the camera towards smaller x, down raises it.
    ExpectLight(camera.GetLightPosition(), {0xC0E24630, 0x41624630, 0xC143F58C, kMinusZero});  // -7.07, 14.14, -12.25
    // Rows (0.8660254, 0, -0.5, 4.8e-7), (0.35355338, 0.70710677, 0.6123724, -9.5e-7),
    // (0.35355338, -0.70710677, 0.6123724, 20), (0, 0, 0, 1).
    ExpectBits(camera.GetCameraMatrix(), {0x3F5DB3D7, 0x00000000, 0xBF000000, 0x35000000,  //
                                          0x3EB504F3, 0x3F3504F3, 0x3F1CC470, 0xB5800000,  //
                                          0x3EB504F3, 0xBF3504F3, 0x3F1CC470, kTwenty,     //
                                          0, 0, 0, kOne});
    ExpectBits(camera.GetProjectionMatrix(), ProjectionBits(kXScaleDefault, kYScaleDefault));
    EXPECT_TRUE(system.calls.empty()) << "rotation reads no client area";
}

// Pitch stops at the vertical; yaw wraps into one turn.
TEST_F(CameraTest, RotationKeepsTheAnglesInRange) {
    struct Row {
        const char* name;
        std::vector<Move> moves;
        std::uint32_t pitch, yaw;
    };
    constexpr std::uint32_t kMinusHalfPi = 0x80000000u | kHalfPi;
    // Pitch is clamped and the excess forgotten: after 200 down, one pixel up gives 89 degrees,
    // not 199. Yaw ends between 0 and 2 pi, both included, so 360 stays as it is and only a
    // greater value is reduced. 800 becomes 800 - 720 = 80 degrees, 1.396, and -800 becomes -800 +
    // 1080 = 280 degrees, 4.887.
    const Row rows[] = {
        {"89 down", {{0, 89}}, 0x3FC6D3F2, 0},  // 1.5533431
        {"90 down reaches the limit exactly", {{0, 90}}, kHalfPi, 0},
        {"200 down", {{0, 200}}, kHalfPi, 0},
        {"200 up", {{0, -200}}, kMinusHalfPi, 0},
        {"further down at the limit", {{0, 90}, {0, 1}}, kHalfPi, 0},
        {"back from the limit", {{0, 200}, {0, -1}}, 0x3FC6D3F2, 0},
        {"the most an int can move down", {{0, INT_MAX}}, kHalfPi, 0},
        {"the most an int can move up", {{0, INT_MIN}}, kMinusHalfPi, 0},
        {"350 then 20 degrees", {{350, 0}, {20, 0}}, 0, 0x3E32B8A0},  // 0.17453241, 2pi subtracted once
        {"10 degrees back from zero", {{-10, 0}}, 0, 0x40C37A15},     // 6.1086526
        {"exactly zero is kept", {{0, 0}}, 0, 0},
        {"exactly one turn is kept", {{360, 0}}, 0, kTwoPi},
        {"more than two turns", {{800, 0}}, 0, 0x3FB2B8C0},  // 1.3962631
        {"two turns back", {{-800, 0}}, 0, 0x409C61AB},      // 4.8869224
        {"one degree on from a full turn", {{360, 0}, {1, 0}}, 0, 0x3C8EFA00},  // 0.017453194
        // Millions of subtractions, each still moving the float.
        {"the most an int can move right", {{INT_MAX, 0}}, 0, 0x3FDC7E74},  // 1.722609
        {"the most an int can move left", {{INT_MIN, 0}}, 0, 0x4091F03E},   // 4.5605764
        {"both at once", {{-10, 200}}, kHalfPi, 0x40C37A15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Start();
        for (const Move& move : row.moves) {
            camera.Rotate(move.dx, move.dy);
        }
        EXPECT_EQ(Bits(camera.Pitch()), row.pitch) << camera.Pitch();
        // The rounding of the repeated subtraction is part of the expected value. INT_MAX degrees
        // leave 127 degrees, 2.2166, in exact arithmetic, but the table has 1.722609, so taking
        // the remainder in one step would change these bits.
        EXPECT_EQ(Bits(camera.Yaw()), row.yaw) << camera.Yaw();
    }
}

TEST_F(CameraTest, AtThePitchLimitTheViewStaysFinite) {
    Start();
    // As a float, pi / 2 is slightly above the true value, so its cosine is slightly negative: the
    // eye ends at z = 8.7e-7 on the far side of the pole, and the first axis flips from 1 to -1.
    // The entries stay finite although the view direction is almost parallel to the vertical.
    camera.Rotate(0, 90);
    // cos(1.5707964f) is about -4.4e-8, so the eye is a hair past the pole.
    ExpectLight(camera.GetLightPosition(), {kMinusZero, kTwenty, 0x356AAC7A, kMinusZero});  // z = 8.742278e-7
    // Rows (-1, 0, -0, -0), (0, 4.371139e-8, -1, -5.7e-14), (0, -1, -4.371139e-8, 20), (0, 0, 0, 1).
    ExpectBits(camera.GetCameraMatrix(), {0xBF800000, 0x00000000, 0x80000000, 0x80000000,  //
                                          0x00000000, 0x333BBD2F, 0xBF800000, 0xA9800000,  //
                                          0x00000000, 0xBF800000, 0xB33BBD2F, kTwenty,     //
                                          0, 0, 0, kOne});
}

TEST_F(CameraTest, ZoomScalesTheFieldOfViewByHalfAPercentPerPixel) {
    struct Row {
        const char* name;
        std::vector<Move> moves;
        std::uint32_t fieldOfView, xScale, yScale;
    };
    // The field of view is multiplied by 1.005 to the power dy - dx: one pixel gives 0.7853982 *
    // 1.005 = 0.7893252, and (3, -7) equals ten pixels of narrowing. The result is clamped to the
    // range from one degree to pi. At pi the y scale is cot(pi / 2), which comes out slightly
    // negative in float. INT_MAX - INT_MIN is 4294967295, which would wrap to -1 in 32 bits.
    const Row rows[] = {
        {"one pixel down widens", {{0, 1}}, 0x3F4A1137, 0x3FE67BC2, 0x4019A7D7},        // 0.7893252
        {"ten pixels down", {{0, 10}}, 0x3F535821, 0x3FDB34F6, 0x4012234F},             // 0.8255635
        {"ten pixels right narrows", {{10, 0}}, 0x3F3F47A3, 0x3FF4E567, 0x4023439A},    // 0.74718684
        {"only dy - dx counts", {{3, -7}}, 0x3F3F47A3, 0x3FF4E567, 0x4023439A},
        {"widest is pi", {{0, 100000}}, kPi, 0xB30CCDE2, 0xB33BBD2E},                  // scales -3.3e-8, -4.4e-8
        {"narrowest is one degree", {{0, -100000}}, kDegree, 0x42ABE20B, 0x42E52D64},  // 85.94, 114.59
        // 0.15356044; the power taken in float would round 1.005^436 one bit higher.
        {"436 pixels down from one degree", {{0, -100000}, {0, 436}}, 0x3E1D3EF3, 0x411BFBA6, 0x414FFA33},
        // dy - dx overflows an int here; a wrapped difference would zoom the other way.
        {"extreme deltas widen", {{INT_MIN, INT_MAX}}, kPi, 0xB30CCDE2, 0xB33BBD2E},
        {"extreme deltas narrow", {{INT_MAX, INT_MIN}}, kDegree, 0x42ABE20B, 0x42E52D64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Start();
        for (const Move& move : row.moves) {
            camera.Zoom(move.dx, move.dy);
        }
        EXPECT_EQ(Bits(camera.FieldOfView()), row.fieldOfView) << camera.FieldOfView();
        ExpectBits(camera.GetProjectionMatrix(), ProjectionBits(row.xScale, row.yScale));
        // One read per step where HandleResize takes two: Zoom rebuilds the projection but not the
        // viewport.
        EXPECT_EQ(system.calls, std::vector<Platform3D::WindowHandle>(row.moves.size(), kWindow))
            << "each step reads the client area once";
    }
}

TEST_F(CameraTest, ZoomWithoutNetMovementChangesNothing) {
    Start();
    system.rect = {0, 0, 1024, 512};
    // The changed rectangle would show in the x scale if Zoom recomputed anything; with dy - dx =
    // 0 it leaves before that.
    camera.Zoom(4, 4);
    EXPECT_EQ(Bits(camera.FieldOfView()), kQuarterPi);
    ExpectBits(camera.GetProjectionMatrix(), ProjectionBits(kXScaleDefault, kYScaleDefault));
    EXPECT_TRUE(system.calls.empty()) << "the client area is not read again";
}

TEST_F(CameraTest, ZoomReadsTheClientSizeAgainButKeepsTheViewport) {
    Start();
    system.rect = {0, 0, 1024, 512};
    camera.Zoom(0, 1);
    // The aspect is now 1024 / 512 = 2, and halving a float is exact here, so the bits can be
    // compared. Viewport and projection then follow different client sizes until HandleResize.
    EXPECT_EQ(Bits(camera.GetProjectionMatrix()(0, 0)), Bits(camera.GetProjectionMatrix()(1, 1) / 2.0f));
    ExpectViewport(camera.GetViewport(), 800, 600);
}

TEST_F(CameraTest, ZoomingBackFromTheWidestViewRestoresAnUprightPicture) {
    Start();
    camera.Zoom(0, 100000);
    ASSERT_LT(camera.GetProjectionMatrix()(1, 1), 0.0f) << "mirrored at pi";
    // 3.1415927 * 1.005^-100 is about 1.91, so the y scale, cot(0.95), is positive again. The
    // clamp at pi keeps the way back this short, however far the view was widened before.
    camera.Zoom(0, -100);
    EXPECT_GT(camera.GetProjectionMatrix()(0, 0), 0.0f);
    EXPECT_GT(camera.GetProjectionMatrix()(1, 1), 0.0f);
    EXPECT_LT(camera.FieldOfView(), 3.1415927f);
}

TEST_F(CameraTest, HandleResizeReadsTheNewClientSize) {
    Start();
    // A turned view is used, since the default one would hide a resize that resets the angles.
    camera.Rotate(30, 45);
    const Matrix4 view = camera.GetCameraMatrix();
    system.rect = {0, 0, 1024, 512};
    camera.HandleResize();
    ExpectViewport(camera.GetViewport(), 1024, 512);
    ExpectBits(camera.GetProjectionMatrix(), ProjectionBits(0x3F9A8279, kYScaleDefault));  // 1.2071067
    EXPECT_EQ(std::memcmp(&view, camera.GetCameraMatrix().m, sizeof view), 0) << "the view is not touched";
    EXPECT_EQ(system.calls, (std::vector<Platform3D::WindowHandle>{kWindow, kWindow}));
}

// With no height the aspect is infinite (NaN with no width either): nothing
// can be seen in such a viewport, so the numbers stay what the arithmetic
// gives, and nothing fails.
TEST_F(CameraTest, EmptyClientAreaNeitherFailsNorSpoilsTheNextSize) {
    struct Row {
        const char* name;
        Platform3D::Rect rect;
        bool succeed;
        float width, height;
        bool xScaleIsNaN;
    };
    // An unreadable client area counts as 0 x 0, although the fake still holds 800 x 600. Width
    // over a zero height is infinite, and the y scale divided by it gives 0; 0 / 0 is NaN and
    // stays NaN in the x scale.
    const Row rows[] = {
        {"zero height", {0, 0, 800, 0}, true, 800, 0, false},
        {"zero width and height", {0, 0, 0, 0}, true, 0, 0, true},
        {"client area not readable", {0, 0, 800, 600}, false, 0, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        system.rect = row.rect;
        system.succeed = row.succeed;
        // The steps build on each other within a row: Init resets the view, HandleResize keeps its
        // field of view, and Zoom widens it by one pixel.
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step == 0 ? "Init" : step == 1 ? "HandleResize" : "Zoom");
            if (step == 0) {
                camera.Init(kWindow);
            } else if (step == 1) {
                camera.HandleResize();
            } else {
                camera.Zoom(0, 1);
            }
            // Zoom leaves the viewport alone, so after the third step this still sees the size
            // from HandleResize.
            ExpectViewport(camera.GetViewport(), row.width, row.height);
            const Matrix4 projection = camera.GetProjectionMatrix();
            EXPECT_EQ(std::isnan(projection(0, 0)), row.xScaleIsNaN) << projection(0, 0);
            if (!row.xScaleIsNaN) {
                EXPECT_EQ(projection(0, 0), 0.0f);
            }
            // The y scale and the depth terms do not depend on the aspect, so a NaN must not
            // spread beyond the x scale.
            EXPECT_TRUE(std::isfinite(projection(1, 1))) << projection(1, 1);
            EXPECT_EQ(Bits(projection(2, 2)), kQ);
        }
        system.rect = {0, 0, 800, 600};
        system.succeed = true;
        // The projection is computed anew from the field of view and the client size, so no NaN
        // survives from the old matrix. The field of view is the 0.7893252 left by the zoomed
        // pixel, which gives the same scales as the first row of the zoom table.
        camera.HandleResize();
        ExpectViewport(camera.GetViewport(), 800, 600);
        ExpectBits(camera.GetProjectionMatrix(), ProjectionBits(0x3FE67BC2, 0x4019A7D7));  // one pixel widened
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Space
