/*
 * Checks how the way of presenting is chosen: by a pure rule over mode, Wine and window style, by
 * the conversion from plain integers to modes, and by the function that gathers the rule's inputs
 * from the platform. Tables of rows drive the rule and the gathering function. For the latter a
 * fake platform answers from the row and writes down each question, so a test can compare both the
 * decision and the exact order of the calls behind it.
 */
#include "common/PresentMode.h"

#include <gtest/gtest.h>

#include <string>

namespace QelGraphDrawer {
namespace {

constexpr std::uint32_t kChild = 0x40000000u;    // WS_CHILD
constexpr std::uint32_t kPopup = 0x80000000u;    // WS_POPUP
constexpr std::uint32_t kVisible = 0x10000000u;  // WS_VISIBLE

TEST(PresentModeChoice, AutomaticCopiesOnlyForAChildWindowUnderWine) {
    struct Row {
        const char* name;
        PresentMode mode;
        bool wine;
        std::uint32_t style;
        bool copies;
    };
    // The child bit alone decides for automatic mode under Wine: the row with every bit set has
    // the popup bit too and still copies. The direct and copy rows pair their mode with inputs
    // that would lead automatic mode to the opposite answer.
    const Row rows[] = {
        {"automatic, Windows, child", PresentMode::Automatic, false, kChild | kVisible, false},
        {"automatic, Windows, top-level", PresentMode::Automatic, false, kVisible, false},
        {"automatic, Wine, top-level", PresentMode::Automatic, true, kVisible, false},
        {"automatic, Wine, owned popup", PresentMode::Automatic, true, kPopup | kVisible, false},
        {"automatic, Wine, child", PresentMode::Automatic, true, kChild, true},
        {"automatic, Wine, visible child", PresentMode::Automatic, true, kChild | kVisible, true},
        {"automatic, Wine, every style bit", PresentMode::Automatic, true, 0xffffffffu, true},
        {"direct, Wine, child", PresentMode::Direct, true, kChild, false},
        {"direct, Windows, top-level", PresentMode::Direct, false, 0, false},
        {"copy, Windows, top-level", PresentMode::Copy, false, 0, true},
        {"copy, Wine, child", PresentMode::Copy, true, kChild, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.copies, PresentsByCopy(row.mode, row.wine, row.style));
    }
}

TEST(PresentModeChoice, OnlyTheThreeModesAreModes) {
    EXPECT_EQ(PresentMode::Automatic, PresentModeFrom(0));
    EXPECT_EQ(PresentMode::Direct, PresentModeFrom(1));
    EXPECT_EQ(PresentMode::Copy, PresentModeFrom(2));
    // 256 has a zero low byte, so a conversion that cut the number to eight bits would take it for
    // mode 0. The smallest int is written as a subtraction because 2147483648 does not fit an int.
    for (int bad : {-1, 3, 256, -2147483647 - 1, 2147483647}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PresentModeFrom(bad).has_value());
    }
}

// What ChoosesCopy asks, answered from the row.
struct Answers {
    Platform::ModuleHandle ntdll;
    bool exportsVersion;
    std::int32_t style;
    int questions = 0;
    std::string asked;

    Platform::ModuleHandle GetModuleHandleW(const char16_t* name) {
        ++questions;
        asked += std::u16string(name) == u"ntdll.dll" ? "ntdll " : "other ";
        return ntdll;
    }
    const void* GetProcAddress(Platform::ModuleHandle, const char* name) {
        ++questions;
        asked += std::string(name) + " ";
        // The fake's own address serves as a non-null answer.
        return exportsVersion ? this : nullptr;
    }
    std::int32_t GetWindowLongW(Platform::WindowHandle, std::int32_t index) {
        ++questions;
        // Index -16 is GWL_STYLE in the Windows API. The entry has no trailing space, unlike the
        // other two, so a full run reads "ntdll wine_get_version style".
        asked += index == -16 ? "style" : "other";
        return style;
    }
};

TEST(PresentModeChoice, AsksThePlatformOnlyInAutomaticModeAndTheStyleOnlyUnderWine) {
    int module = 0;
    struct Row {
        const char* name;
        PresentMode mode;
        bool loaded, exports;
        std::int32_t style;
        bool copies;
        const char* asked;
    };
    // The "no ntdll" row still claims the export and a child style, so going on past the null
    // module would change both the decision and the list of questions.
    const Row rows[] = {
        {"direct", PresentMode::Direct, true, true, static_cast<std::int32_t>(kChild), false, ""},
        {"copy", PresentMode::Copy, true, true, 0, true, ""},
        {"no ntdll", PresentMode::Automatic, false, true, static_cast<std::int32_t>(kChild), false, "ntdll "},
        {"Windows", PresentMode::Automatic, true, false, static_cast<std::int32_t>(kChild), false,
         "ntdll wine_get_version "},
        {"Wine, top-level", PresentMode::Automatic, true, true, 0, false, "ntdll wine_get_version style"},
        {"Wine, child", PresentMode::Automatic, true, true, static_cast<std::int32_t>(kChild), true,
         "ntdll wine_get_version style"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Answers answers{row.loaded ? &module : nullptr, row.exports, row.style, 0, ""};
        EXPECT_EQ(row.copies, ChoosesCopy(answers, row.mode, &module));
        EXPECT_EQ(row.asked, answers.asked);
    }
}

}  // namespace
}  // namespace QelGraphDrawer
