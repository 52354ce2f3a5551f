// The family the labels' text format asks for, when the system lacks Calibri.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planeplot/platform/FontFamily.h"

namespace QelGraphDrawer::Platform2D {
namespace {

// Each row scripts which families exist and checks the choice as well as the lookups that led to
// it. The order is the requested family, then Carlito, then the interface family, and a later
// source is consulted only after the earlier ones failed.
TEST(FontFamily, CalibriWhereItExistsElseCarlitoElseTheInterfaceFamily) {
    struct Row {
        const char* name;
        std::vector<std::u16string> installed;
        std::u16string interfaceFamily;
        std::u16string chosen;
        std::vector<std::u16string> asked;  // the families looked up, in order
        bool interfaceAsked;
    };
    // In the last row the interface family is empty too, so the requested Calibri comes back
    // although it was looked up and not found.
    const Row rows[] = {
        {"Calibri found", {u"Calibri", u"Carlito", u"Tahoma"}, u"Tahoma", u"Calibri", {u"Calibri"}, false},
        {"not found, Carlito installed", {u"Carlito", u"Tahoma"}, u"Tahoma", u"Carlito", {u"Calibri", u"Carlito"},
         false},
        {"not found, no Carlito", {u"Tahoma"}, u"Tahoma", u"Tahoma", {u"Calibri", u"Carlito"}, true},
        {"nothing found and no interface family", {}, u"", u"Calibri", {u"Calibri", u"Carlito"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::u16string> asked;
        bool interfaceAsked = false;
        const std::u16string chosen = ChooseFontFamily(
            kLabelFamily,
            [&](const std::u16string& family) {
                // Recording before the search keeps failed lookups in the list, which is compared
                // with row.asked in order.
                asked.push_back(family);
                for (const std::u16string& f : row.installed) {
                    if (f == family) return true;
                }
                return false;
            },
            [&] {
                interfaceAsked = true;
                return row.interfaceFamily;
            });
        EXPECT_TRUE(chosen == row.chosen);
        EXPECT_TRUE(asked == row.asked);
        EXPECT_EQ(row.interfaceAsked, interfaceAsked);
    }
}

// The fake would answer yes for Carlito, so a wrong fallback would show up as the choice. One
// lookup and the result Tahoma prove that Carlito was not tried.
TEST(FontFamily, OnlyCalibriHasAStandIn) {
    std::vector<std::u16string> asked;
    const std::u16string chosen = ChooseFontFamily(
        u"Verdana",
        [&](const std::u16string& family) {
            asked.push_back(family);
            return family == u"Carlito";
        },
        [] { return std::u16string(u"Tahoma"); });
    EXPECT_TRUE(chosen == u"Tahoma");
    EXPECT_EQ(1u, asked.size());
}

}  // namespace
}  // namespace QelGraphDrawer::Platform2D
