// The rule by which a control grows to fit its text, on a text model of fixed-width characters:
// every row is worked out by hand from the model, not from the rule.

#include "layout/text_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using layout::Box;

// A text of `characters` characters of 7 pixels in lines of 13: wrapped at a width, it takes as
// many lines as that width's whole characters need.
layout::TextNeed text_of(int characters) {
    return {characters * 7, [characters](int width) {
                const int per_line = std::max(1, width / 7);
                return 13 * ((characters + per_line - 1) / per_line);
            }};
}

struct Row {
    std::string name;
    Box own;
    int characters;
    std::vector<Box> others;
    Box expected;
    bool fits;
};

class TextFit : public testing::TestWithParam<Row> {};

TEST_P(TextFit, KeepsTheTemplateWhereTheTextFitsAndGrowsWithinTheDialogWhereItDoesNot) {
    const Row& row = GetParam();
    const Box client{0, 0, 300, 200};
    const layout::Fit fit =
        layout::fit_text(row.own, text_of(row.characters), client, row.others, 4);
    EXPECT_EQ(fit.box, row.expected);
    EXPECT_EQ(fit.fits, row.fits);
}

// The template's box in each row is 100 wide (14 characters a line) and 13 high.
INSTANTIATE_TEST_SUITE_P(
    Rows, TextFit,
    testing::Values(
        Row{"FitsAsItIs", {20, 20, 120, 33}, 14, {}, {20, 20, 120, 33}, true},
        Row{"ATallerTemplateHoldsItsWrappedLines",
            {20, 20, 120, 46},
            28,
            {},
            {20, 20, 120, 46},
            true},
        Row{"WidensJustEnoughForOneLine", {20, 20, 120, 33}, 20, {}, {20, 20, 160, 33}, true},
        Row{"WidensToTheDialogsEdgeLessTheMarginThenGrowsDown",
            {200, 20, 280, 33},
            20,
            {},
            {200, 20, 296, 46},
            true},
        Row{"NeverPastTheDialogsFoot", {200, 170, 280, 183}, 60, {}, {200, 170, 296, 196}, false},
        Row{"StopsShortOfAControlBesideIt",
            {20, 20, 120, 33},
            20,
            {{150, 10, 200, 40}},
            {20, 20, 146, 46},
            true},
        Row{"AControlBelowIsNotCoveredAndTheTextIsStillCut",
            {20, 20, 120, 33},
            60,
            {{0, 40, 300, 60}},
            {20, 20, 296, 36},
            false},
        Row{"AControlBelowButAsideDoesNotStopIt",
            {20, 20, 120, 33},
            60,
            {{10, 40, 18, 60}},
            {20, 20, 296, 46},
            true},
        Row{"ATooNarrowRoomBesideNeverNarrowsTheTemplate",
            {20, 20, 120, 33},
            28,
            {{122, 20, 200, 33}},
            {20, 20, 120, 46},
            true}),
    [](const testing::TestParamInfo<Row>& row) { return row.param.name; });

}  // namespace
