#include "platform/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace talven::platform {
namespace {

struct PictureCase {
  std::string picture;
  std::vector<PictureItem> items;
  std::string expected;
};

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, Formats) {
  const PictureCase& c = GetParam();
  EXPECT_EQ(FormatPicture(c.picture, c.items), c.expected) << "picture \"" << c.picture << "\"";
}

const std::string kDegree(1, static_cast<char>(248));

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureTest,
    ::testing::Values(
        // The time lines: blank-padded, never zero-padded.
        PictureCase{"LT: ##:##:##  ##/##/####", {9.0F, 5.0F, 3.0F, 3.0F, 7.0F, 2003.0F},
                    "LT:  9: 5: 3   3/ 7/2003"},
        PictureCase{"##:##", {0.0F, 59.0F}, " 0:59"},
        // Rounding to whole degrees, then the first character of a string.
        PictureCase{"###!", {359.6F, kDegree}, "360" + kDegree},
        PictureCase{"Central Meridian = ###!", {0.4, kDegree}, "Central Meridian =   0" + kDegree},
        // The "0" before the point only where the field has room for it.
        PictureCase{"###.##", {0.94F}, "  0.94"},
        PictureCase{"#.##", {0.94F}, "0.94"},
        PictureCase{".##", {0.94F}, ".94"},
        PictureCase{"#.##", {-0.94F}, "-.94"},
        PictureCase{".##", {-0.94F}, "%-0.94"},
        // The minus sign takes one place.
        PictureCase{"###.##", {-12.34F}, "-12.34"},
        PictureCase{"##.##", {-12.34F}, "%-12.34"},
        PictureCase{"###.##", {-0.001F}, " -0.00"},
        // Too wide: in full, "%" in front, the line grows.
        PictureCase{"####", {12345.0F}, "%12345"},
        PictureCase{"##", {99.5F}, "%100"},
        PictureCase{"###.## AU", {999.996F}, "%1000.00 AU"},
        // Halves away from zero on the exact binary value: 0.125 and 2.5 are
        // exact ties; the float 0.285 lies below 0.285, the float 1.005 below.
        PictureCase{"#.##", {0.125F}, "0.13"},
        PictureCase{"#.##", {-0.125F}, "-.13"},
        PictureCase{"##", {2.5F}, " 3"},
        PictureCase{"##", {-2.5F}, "-3"},
        PictureCase{"#.##", {0.285F}, "0.28"},
        PictureCase{"#.##", {0.285}, "0.28"},
        PictureCase{"#.##", {1.005F}, "1.00"},
        PictureCase{"#.##", {0.5F}, "0.50"},
        // One step either side of a tie: sixteen 9s or 0s follow the deciding digit.
        PictureCase{"#.##", {std::nextafter(0.125, 0.0)}, "0.12"},
        PictureCase{"#.##", {std::nextafter(0.125, 1.0)}, "0.13"},
        PictureCase{"#.###", {std::numeric_limits<double>::denorm_min()}, "0.000"},
        // Double items keep their double value: the float of this date is 2449353.5 too,
        // but 2449353.4999 is not a float.
        PictureCase{"########.###", {2449353.5}, " 2449353.500"},
        PictureCase{"########.###", {2449353.4999}, " 2449353.500"},
        PictureCase{"########.####", {2449353.4999}, " 2449353.4999"},
        PictureCase{"###.## days", {15.945421}, " 15.95 days"},
        // String fields: cut or padded to n + 2.
        PictureCase{" #  \\         \\   ##.#", {1.0F, std::string("Mimas"), 13.0F},
                    " 1  Mimas         13.0"},
        PictureCase{"\\  \\|", {std::string("Enceladus")}, "Ence|"},
        PictureCase{"\\\\|", {std::string("ab c")}, "ab|"},
        PictureCase{"[!]", {std::string()}, "[ ]"},
        // A backslash without a closing one is an ordinary character.
        PictureCase{"a\\ b ##", {3.0F}, "a\\ b  3"},
        // Mismatched items are a programming error, written as "?".
        PictureCase{"## \\ \\ !", {std::string("x"), 1.0F, 2.0F}, " ? ?   ?"},
        // Fewer items: stop at the first field without one; more: ignored.
        PictureCase{"A ## B ## C", {1.0F}, "A  1 B "},
        PictureCase{"A ## B", {1.0F, 2.0F, 3.0F}, "A  1 B"},
        PictureCase{"Press Enter.", {}, "Press Enter."},
        PictureCase{"Univ. Date: ##/##", {7.0F, 4.0F}, "Univ. Date:  7/ 4"}));

TEST(PictureTest, NonFiniteValuesAreWrittenNotCrashed) {
  const std::vector<PictureItem> items = {std::numeric_limits<float>::quiet_NaN(),
                                          -std::numeric_limits<double>::infinity(), 1e38F};
  EXPECT_EQ(FormatPicture("####|##|#", items),
            " NaN|%-Inf|%99999996802856924650656260769173209088");
}

TEST(PictureTest, FieldsWiderThanAnyNumberAreSafe) {
  // Far more places than a double has digits: the value is still exact.
  const std::string picture = "#." + std::string(1500, '#');
  const std::vector<PictureItem> items = {0.5};
  const std::string out = FormatPicture(picture, items);
  ASSERT_EQ(out.size(), picture.size());
  EXPECT_EQ(out.substr(0, 4), "0.50");
  EXPECT_EQ(out.find_first_not_of('0', 3), std::string::npos);
}

}  // namespace
}  // namespace talven::platform
