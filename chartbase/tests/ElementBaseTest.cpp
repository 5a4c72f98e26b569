// The element base and its parameter bag: defaults, the rectangle rule, typed values stored as
// text, the code entry, and release.
#include <gtest/gtest.h>

#include "chartbase/DrawBase.h"

TEST(DrawBaseTest, FreshElementHasTheDocumentedDefaults)
{
    CDrawBase element;
    EXPECT_EQ(element.GetStyle(), 1u);
    EXPECT_EQ(element.GetTag(), 0);
    EXPECT_EQ(element.GetState(), 1);
    const RECT rect = element.GetRect();
    // The OR of the four sides is zero only when each side is zero.
    EXPECT_EQ(rect.left | rect.top | rect.right | rect.bottom, 0);
    EXPECT_EQ(element.GetRegionNode(), nullptr);
    EXPECT_EQ(element.GetParentDraw(), nullptr);
    EXPECT_TRUE(element.GetStrAttr().empty());
    EXPECT_TRUE(element.GetStrAttr2().empty());
    // The base answers 1 to a mouse press but 0 to a key and to drawing. Draw is called with a
    // null context here, so the base version must not need one.
    EXPECT_EQ(element.MouseDown(0, POINT{}, nullptr), 1);
    EXPECT_EQ(element.OnKey(0, 0, 0), 0);
    EXPECT_EQ(element.Draw(nullptr), 0);
}

TEST(DrawBaseTest, SetRectAnswersWhetherTheRectangleChanged)
{
    CDrawBase element;
    const RECT first{1, 2, 30, 40};
    EXPECT_EQ(element.SetRect(first), 1);
    EXPECT_EQ(element.SetRect(first), 0);
    // Each rectangle differs from the one stored just before it, which is what SetRect compares
    // with, and not only from the first.
    for (RECT changed :
         {RECT{0, 2, 30, 40}, RECT{1, 3, 30, 40}, RECT{1, 2, 31, 40}, RECT{1, 2, 30, 41}}) {
        EXPECT_EQ(element.SetRect(changed), 1);
        EXPECT_EQ(element.GetRect().right, changed.right);
        EXPECT_EQ(element.GetRect().left, changed.left);
    }
}

TEST(DrawBaseTest, ReleaseDestroysTheElementOnce)
{
    // Static because a local class cannot use automatic variables of its function. It is set to 0
    // by hand so that a repeated run in the same process starts afresh.
    static int destroyed;
    destroyed = 0;
    struct Counted : CDrawBase {
        ~Counted() override { ++destroyed; }
    };
    // The element must come from new, since Release destroys it; the pointer is dead after that
    // call.
    IDrawBase* element = new Counted();
    EXPECT_EQ(element->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(DrawBaseParamTest, TypedGettersTreatEmptyTextAsAbsent)
{
    CDrawBaseParam param;
    EXPECT_EQ(param.GetInt("n", 7), 7);
    // An empty text counts as absent and gives the default, while "12abc" is read up to the first
    // character that is not a digit.
    param.SetString("n", "");
    EXPECT_EQ(param.GetInt("n", 7), 7);
    param.SetString("n", "12abc");
    EXPECT_EQ(param.GetInt("n", 7), 12);
    param.SetDouble("d", 1.5);
    // Numbers are kept as text with six decimals, so a double loses whatever lies beyond them.
    EXPECT_EQ(param.GetString("d", ""), "1.500000");
    EXPECT_DOUBLE_EQ(param.GetDouble("d", 0), 1.5);
    EXPECT_DOUBLE_EQ(param.GetDouble("missing", 2.5), 2.5);
    param.SetInt("i", -3);
    EXPECT_EQ(param.GetString("i", ""), "-3");
}

TEST(DrawBaseParamTest, IterationVisitsEveryPairOnce)
{
    CDrawBaseParam empty;
    EXPECT_EQ(empty.GetStartPosition(), nullptr);
    CDrawBaseParam param;
    param.SetString("b", "2");
    param.SetString("a", "1");
    param.SetString("c", "3");
    POSITION position = param.GetStartPosition();
    // The start position is a marker and not yet a pair. GetNextAssoc moves on, fills key and
    // value and sets the position to null with the last pair; an empty bag starts with null.
    EXPECT_EQ(position, BEFORE_START_POSITION);
    std::string seen;
    while (position != nullptr) {
        std::string key, value;
        param.GetNextAssoc(position, key, value);
        seen += key + "=" + value + ";";
    }
    // The pairs were inserted as b, a, c and come back in key order.
    EXPECT_EQ(seen, "a=1;b=2;c=3;");
}

TEST(DrawBaseParamTest, CodeRoundTripsAndAnEmptyMapLeavesTheRecord)
{
    CDrawBaseParam param;
    param.SetCode(common::CodeID(0, 0, "600000"));
    // The code is stored as a single text under "code", made of number, market and kind, and
    // GetCode parses that text back.
    EXPECT_EQ(param.GetString("code", ""), "600000.SH.stock");
    common::CodeID read;
    EXPECT_TRUE(param.GetCode(read).success);
    EXPECT_EQ(read, common::CodeID(0, 0, "600000"));

    CDrawBaseParam empty;
    common::CodeID untouched(2, 1, "399001");
    // Success alone does not mean that a code was read: with an empty bag the result is a success
    // too and the caller's record keeps its old value.
    const common::Result result = empty.GetCode(untouched);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, "成功");
    EXPECT_EQ(untouched, common::CodeID(2, 1, "399001"));
}
