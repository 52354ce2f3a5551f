// The camera as a host drives it without a drag: read, placed, reset, and
// zoomed by the wheel. Every expected camera is one the drags themselves
// produce, on a camera of their own.

#include <bit>
#include <climits>
#include <cmath>
#include <numbers>

#include "Harness.h"
#include "spaceplot/Camera3D.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using namespace Platform3D;

// Rounded to float once from the double value. The tests compare results bit for bit, so a limit
// computed in another way could differ in the last bit and fail.
constexpr float kHalfPi = static_cast<float>(std::numbers::pi / 2.0);
constexpr float kTwoPi = static_cast<float>(2.0 * std::numbers::pi);
constexpr float kPiFloat = static_cast<float>(std::numbers::pi);
constexpr float kDegree = static_cast<float>(std::numbers::pi / 180.0);
constexpr float kQuarter = static_cast<float>(std::numbers::pi / 4.0);
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// All three in radians, as the exports take and return them.
struct Angles {
    float pitch, yaw, fieldOfView;
};

// Comparing bits is stricter than ==: it tells -0.0 from 0.0, which the negative zero row below
// relies on, and it lets a NaN be compared at all.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

bool SameBits(const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof(Matrix4)) == 0; }

// Checks the camera exports against a second camera that is driven directly by the drag methods.
// The expected matrices and light come from that camera, so the tests hold the exports to the
// drags' arithmetic instead of repeating it.
class CameraControlTest : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        Init();
    }
    Angles Read() const {
        // Starts at -1 so that an export that reports success without writing a value is noticed.
        Angles a{-1, -1, -1};
        EXPECT_EQ(Spaceplot_GetCamera(handle, &a.pitch, &a.yaw, &a.fieldOfView), 1);
        return a;
    }
    // Counts the frames shown since the calls were last cleared. Tests take the difference of two
    // counts, so they need not clear in between.
    std::ptrdiff_t Presents() const {
        return std::count_if(state->calls.begin(), state->calls.end(),
                             [](const Fake3D::Call& c) { return c.text == "Present(0, 0)"; });
    }
    // The camera, bit for bit: angles, matrices and light.
    void ExpectCamera(const Camera3D& expected) const {
        // Read from the drawer directly and not through the export, so the matrices and the light
        // are covered as well as the three angles.
        const Camera3D& c = *drawer().Camera();
        EXPECT_EQ(Bits(c.Pitch()), Bits(expected.Pitch()));
        EXPECT_EQ(Bits(c.Yaw()), Bits(expected.Yaw()));
        EXPECT_EQ(Bits(c.FieldOfView()), Bits(expected.FieldOfView()));
        EXPECT_TRUE(SameBits(c.GetCameraMatrix(), expected.GetCameraMatrix()));
        EXPECT_TRUE(SameBits(c.GetProjectionMatrix(), expected.GetProjectionMatrix()));
        const Float4 l = c.GetLightPosition(), e = expected.GetLightPosition();
        EXPECT_EQ(std::memcmp(&l, &e, sizeof l), 0);
    }
    // A camera of its own on the same client size, as Init leaves it.
    Camera3D& Reference() {
        // A new camera per call, which destroys the one before: a reference returned earlier is no
        // longer valid after the next call.
        reference = std::make_unique<Camera3D>(referenceSystem);
        reference->Init(kWindow);
        return *reference;
    }

    // A system of its own keeps the reference camera's calls out of the drawer's recorded ones. It
    // is declared before the camera so that it is destroyed after it.
    Fake3D::FakeSystem referenceSystem;
    std::unique_ptr<Camera3D> reference;
};

TEST_F(CameraControlTest, GetCameraReadsWhatInitAndTheDragsLeave) {
    const Angles start = Read();
    EXPECT_EQ(Bits(start.pitch), Bits(0.0f));
    EXPECT_EQ(Bits(start.yaw), Bits(0.0f));
    EXPECT_EQ(Bits(start.fieldOfView), Bits(SPACEPLOT_CAMERA_FIELD_OF_VIEW_DEFAULT));
    EXPECT_EQ(Bits(start.fieldOfView), Bits(kQuarter));

    drawer().HandleMouseDown(0, 0, SPACEPLOT_BUTTON_ROTATE);
    // A pixel of movement turns by one degree: 30 to the right gives a yaw of 30 degrees, and 20
    // upwards a pitch of -20.
    drawer().HandleMouseMove(30, -20, SPACEPLOT_HELD_ROTATE);
    const Angles turned = Read();
    EXPECT_EQ(Bits(turned.pitch), Bits(drawer().Camera()->Pitch()));
    EXPECT_EQ(Bits(turned.yaw), Bits(drawer().Camera()->Yaw()));
    EXPECT_EQ(Bits(turned.yaw), Bits(30.0f * kDegree));
    EXPECT_EQ(Bits(turned.pitch), Bits(-20.0f * kDegree));
}

// Pitch is clamped to a quarter turn either way, yaw is wrapped into 0 to a whole turn, and field
// of view is clamped to between one degree and a half turn. Out-of-range angles are brought into
// range and accepted, not refused.
TEST_F(CameraControlTest, SetCameraHoldsEachAngleToTheRangeTheDragsKeep) {
    struct Row {
        const char* name;
        Angles in, out;
    };
    const float far = 1e30f;
    // At 1e30 neighbouring floats lie about 7.6e22 apart, so taking off single turns would change
    // nothing. The expected value is the remainder in double, by the float value of a turn.
    const float farYaw = static_cast<float>(std::fmod(static_cast<double>(far), static_cast<double>(kTwoPi)));
    // Whole turns are taken off or added one at a time, since every float step rounds. -19 needs
    // four: three turns give about -0.15, still negative, and the fourth about 6.13. A yaw of
    // exactly one turn stays as it is and does not become 0.
    const Row rows[] = {
        {"inside every range", {0.3f, 1.0f, 0.5f}, {0.3f, 1.0f, 0.5f}},
        {"pitch at the top", {kHalfPi, 0, kQuarter}, {kHalfPi, 0, kQuarter}},
        {"pitch above a quarter turn", {2.0f, 0, kQuarter}, {kHalfPi, 0, kQuarter}},
        {"pitch below a quarter turn down", {-2.0f, 0, kQuarter}, {-kHalfPi, 0, kQuarter}},
        {"pitch far out", {1e30f, 0, kQuarter}, {kHalfPi, 0, kQuarter}},
        {"yaw of a whole turn stays", {0, kTwoPi, kQuarter}, {0, kTwoPi, kQuarter}},
        {"yaw beyond a turn", {0, 7.0f, kQuarter}, {0, 7.0f - kTwoPi, kQuarter}},
        {"yaw of two turns and a bit", {0, 13.0f, kQuarter}, {0, 13.0f - kTwoPi - kTwoPi, kQuarter}},
        {"negative yaw", {0, -1.0f, kQuarter}, {0, -1.0f + kTwoPi, kQuarter}},
        {"three turns back", {0, -19.0f, kQuarter}, {0, -19.0f + kTwoPi + kTwoPi + kTwoPi + kTwoPi, kQuarter}},
        {"negative zero yaw", {0, -0.0f, kQuarter}, {0, 0.0f, kQuarter}},
        {"yaw far out", {0, far, kQuarter}, {0, farYaw, kQuarter}},
        {"field of view below a degree", {0, 0, 0.001f}, {0, 0, kDegree}},
        {"field of view of zero", {0, 0, 0.0f}, {0, 0, kDegree}},
        {"negative field of view", {0, 0, -1.0f}, {0, 0, kDegree}},
        {"field of view beyond a half turn", {0, 0, 4.0f}, {0, 0, kPiFloat}},
        {"field of view of a half turn", {0, 0, kPiFloat}, {0, 0, kPiFloat}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto before = Presents();
        ASSERT_EQ(Spaceplot_SetCamera(handle, row.in.pitch, row.in.yaw, row.in.fieldOfView), 1);
        // One call draws one frame, also when the angle had to be brought into range.
        EXPECT_EQ(Presents() - before, 1);
        const Angles got = Read();
        EXPECT_EQ(Bits(got.pitch), Bits(row.out.pitch)) << got.pitch;
        EXPECT_EQ(Bits(got.yaw), Bits(row.out.yaw)) << got.yaw;
        EXPECT_EQ(Bits(got.fieldOfView), Bits(row.out.fieldOfView)) << got.fieldOfView;
        // Both ends belong to the range, as the row with a whole turn shows.
        EXPECT_GE(got.yaw, 0.0f);
        EXPECT_LE(got.yaw, kTwoPi);
    }
}

// A placed camera is the camera a drag to the same angles gives: the same
// angles, matrices and light, and the frame draws with them.
TEST_F(CameraControlTest, SetCameraGivesTheCameraOfTheDragToTheSameAngles) {
    Camera3D& dragged = Reference();
    // 400 degrees of yaw wrap to 40, so the placed camera matches only if its wrapping rounds in
    // the same way as the drag's.
    dragged.Rotate(400, -30);  // past a whole turn of yaw
    dragged.Zoom(0, 25);
    state->calls.clear();
    // The raw 400 degrees are passed, not the wrapped angle. The field of view is taken from the
    // dragged camera because a zoom step has no simple value in degrees to write here.
    ASSERT_EQ(Spaceplot_SetCamera(handle, -30.0f * kDegree, 400.0f * kDegree, dragged.FieldOfView()), 1);
    ExpectCamera(dragged);
    // The frame's scene constants carry the new matrices.
    const auto& sceneBuffer = drawer().Renderer()->Held().sceneConstantBuffer;
    // The buffer's label at the start of the text picks out the scene constants among the frame's
    // other buffer updates; rfind from position 0 tests for a prefix.
    const auto update = std::find_if(state->calls.begin(), state->calls.end(), [&](const Fake3D::Call& c) {
        return c.text.rfind("UpdateSubresource(" + Label(sceneBuffer.Get()), 0) == 0;
    });
    ASSERT_NE(update, state->calls.end());
    // The size is checked before the copy, which reads that many bytes.
    ASSERT_EQ(update->data.size(), sizeof(SceneConstants));
    SceneConstants written{};
    std::memcpy(&written, update->data.data(), sizeof written);
    EXPECT_TRUE(SameBits(written.camera, dragged.GetCameraMatrix()));
    EXPECT_TRUE(SameBits(written.projection, dragged.GetProjectionMatrix()));
}

TEST_F(CameraControlTest, SetCameraRefusesNonFiniteAnglesAndChangesNothing) {
    // Starts from angles other than the default, so a refusal that reset the camera would show as
    // a change.
    ASSERT_EQ(Spaceplot_SetCamera(handle, 0.2f, 0.4f, 0.6f), 1);
    Camera3D& expected = Reference();
    expected.Set(0.2f, 0.4f, 0.6f);
    struct Row {
        const char* name;
        Angles in;
    };
    // A row spoils one angle and repeats the current value of the other two. Infinity is refused
    // although the finite 1e30 is clamped, so the check for finite values has to come before the
    // range is applied.
    const Row rows[] = {
        {"NaN pitch", {kNaNf, 0.4f, 0.6f}},  {"infinite pitch", {kInf, 0.4f, 0.6f}},
        {"NaN yaw", {0.2f, kNaNf, 0.6f}},    {"infinite yaw", {0.2f, -kInf, 0.6f}},
        {"NaN field of view", {0.2f, 0.4f, kNaNf}}, {"infinite field of view", {0.2f, 0.4f, kInf}},
        {"negative infinite field of view", {0.2f, 0.4f, -kInf}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state->calls.clear();
        EXPECT_EQ(Spaceplot_SetCamera(handle, row.in.pitch, row.in.yaw, row.in.fieldOfView), 0);
        // A refused camera draws no frame either.
        EXPECT_TRUE(state->calls.empty());
        ExpectCamera(expected);
    }
}

TEST_F(CameraControlTest, ResetCameraGivesTheCameraOfInitAndOneFrame) {
    drawer().HandleMouseDown(0, 0, SPACEPLOT_BUTTON_ROTATE);
    drawer().HandleMouseMove(50, 40, SPACEPLOT_HELD_ROTATE);
    drawer().HandleMouseDown(50, 40, SPACEPLOT_BUTTON_ZOOM);
    drawer().HandleMouseUp(SPACEPLOT_RELEASE_ZOOM);
    // 360 is three whole notches, so field of view has left its default just as pitch and yaw have
    // through the drag. The reset then has all three to restore.
    ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, 360), 1);
    const auto before = Presents();
    ASSERT_EQ(Spaceplot_ResetCamera(handle), 1);
    EXPECT_EQ(Presents() - before, 1);
    ExpectCamera(Reference());
}

TEST_F(CameraControlTest, EveryCameraExportFailsOnNullsAndWhenNotInitiated) {
    // Three distinct values, so that a write to any of them is noticed, also when just one of the
    // three pointers is null: the pointers must be checked before the first value is stored.
    float p = 5, y = 6, f = 7;
    EXPECT_EQ(Spaceplot_GetCamera(nullptr, &p, &y, &f), 0);
    EXPECT_EQ(Spaceplot_GetCamera(handle, nullptr, &y, &f), 0);
    EXPECT_EQ(Spaceplot_GetCamera(handle, &p, nullptr, &f), 0);
    EXPECT_EQ(Spaceplot_GetCamera(handle, &p, &y, nullptr), 0);
    EXPECT_EQ(p, 5);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(f, 7);
    EXPECT_EQ(Spaceplot_SetCamera(nullptr, 0, 0, 1), 0);
    EXPECT_EQ(Spaceplot_ResetCamera(nullptr), 0);
    EXPECT_EQ(Spaceplot_HandleMouseWheel(nullptr, 0, 0, 120), 0);

    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    // Cleared after Deinit, so that its own calls are not mistaken for those of the exports below.
    state->calls.clear();
    EXPECT_EQ(Spaceplot_GetCamera(handle, &p, &y, &f), 0);
    EXPECT_EQ(Spaceplot_SetCamera(handle, 0, 0, 1), 0);
    EXPECT_EQ(Spaceplot_ResetCamera(handle), 0);
    EXPECT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, 120), 0);
    EXPECT_EQ(p, 5);
    EXPECT_TRUE(state->calls.empty());
}

// Each whole notch of the summed deltas is ten pixels of a zoom drag
// upwards (forward) or downwards (back); the rest waits for the next call.
TEST_F(CameraControlTest, WheelDeltasAddUpAndTheRestCarriesOver) {
    // The two lists differ in length: `frames` has an entry per wheel call, `dragSteps` one per
    // call that completes a notch.
    struct Row {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> frames;     // per call
        std::vector<int> dragSteps;  // the zoom drags (dy) that give the same camera
    };
    // 130 is one notch with 10 left, and 110 more completes the second. 240 in one call is a
    // single zoom of 20 pixels and one frame. INT_MAX holds 17895697 notches, hence 178956970
    // pixels, and leaves 7; adding INT_MAX again gives 2147483654, more than an int holds, so the
    // sum must be formed in a wider type.
    const Row rows[] = {
        {"one notch forward", {120}, {1}, {-10}},
        {"one notch back", {-120}, {1}, {10}},
        {"two halves", {60, 60}, {0, 1}, {-10}},
        {"three thirds", {40, 40, 40}, {0, 0, 1}, {-10}},
        {"a notch and a bit, then the rest of the next", {130, 110}, {1, 1}, {-10, -10}},
        {"two notches at once", {240}, {1}, {-20}},
        {"back and forth below a notch", {119, -119, 119}, {0, 0, 0}, {}},
        {"a remainder taken back by the other way", {100, -100, -120}, {0, 0, 1}, {10}},
        {"back in parts", {-50, -70}, {0, 1}, {10}},
        {"precision touchpad", {12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {-10}},
        {"largest forward", {INT_MAX}, {1}, {-178956970}},
        {"largest back", {INT_MIN}, {1}, {178956970}},
        {"largest forward twice", {INT_MAX, INT_MAX}, {1, 1}, {-178956970, -178956970}},
        {"largest back twice", {INT_MIN, INT_MIN}, {1, 1}, {178956970, 178956970}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Spaceplot_Deinit(handle), 1);
        Init();  // the remainder starts over
        Camera3D& expected = Reference();
        // Replayed step by step and not as one sum, because each zoom rounds and stops at the
        // limits by itself. An empty list leaves the camera of Init.
        for (int steps : row.dragSteps) expected.Zoom(0, steps);
        for (std::size_t i = 0; i < row.deltas.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            const auto before = Presents();
            ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, 400, 300, row.deltas[i]), 1);
            // A call that only adds to the remainder draws nothing.
            EXPECT_EQ(Presents() - before, row.frames[i]);
        }
        ExpectCamera(expected);
    }
}

TEST_F(CameraControlTest, WheelZoomStopsAtTheFieldOfViewLimits) {
    // A thousand notches are 10000 pixels of drag, far more than the range holds. Forward narrows
    // the view down to one degree; the same way back then ends at a half turn.
    ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, 120 * 1000), 1);
    EXPECT_EQ(Bits(Read().fieldOfView), Bits(kDegree));
    ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, -120 * 1000), 1);
    EXPECT_EQ(Bits(Read().fieldOfView), Bits(kPiFloat));
}

TEST_F(CameraControlTest, WheelRemainderStartsOverAtInitAndIgnoresThePointer) {
    // Half a notch is left waiting. If it survived Deinit and Init, the next 60 would complete the
    // notch and draw a frame.
    ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, 60), 1);
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    Init();
    state->calls.clear();
    ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, 60), 1);
    EXPECT_TRUE(state->calls.empty());
    ExpectCamera(Reference());

    // The camera always looks at the origin: wherever the pointer is, a notch is the same zoom.
    ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, -5000, 70000, 60), 1);
    const Angles a = Read();
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    Init();
    // The same notch in one call, on a fresh camera and at another pointer position, must give the
    // same field of view to the bit.
    ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, 799, 0, 120), 1);
    EXPECT_EQ(Bits(Read().fieldOfView), Bits(a.fieldOfView));
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
