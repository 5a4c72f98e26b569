// Style items: line styles, thickness, colours and gradients set on the line's series.
#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

// The item is only tested for null here. The return value is the handler result: 1 when the bits
// were added, 0 when nothing was touched.
int addStyle(CFormulaCalcItem* item, CCalcDataInfo* out, int bits)
{
    if (!item || !out)
        return 0;
    out->AddStyle(bits);
    return 1;
}

// Same contract as addStyle: 0 and no change when item or out is null, otherwise 1. The value is
// passed on unscaled, so LINETHICK3 sets 3.
int thickness(CFormulaCalcItem* item, CCalcDataInfo* out, int value)
{
    if (!item || !out)
        return 0;
    out->SetThickness(value);
    return 1;
}

// Every colour handler ends here, so the own-colour bit and the colour itself are set together.
// The value holds red in the lowest byte, green in the next and blue in the third: COLORRED is
// 0x0000FF and COLORBLUE 0xFF0000.
int colour(CFormulaCalcItem* item, CCalcDataInfo* out, int value)
{
    if (!item || !out)
        return 0;
    out->AddStyle(SERIES_OWN_COLOUR);
    out->SetColor(value);
    return 1;
}

// The number constant of an argument node; the invalid value for anything else.
double constantOf(const NodeArray* arguments, size_t position)
{
    // A missing argument gives the invalid value instead of an out-of-range read, which lets
    // evaluateRGB ask for three positions without checking the count first.
    if (!arguments || position >= arguments->size())
        return kInvalidValue;
    const COperateNodeElement* node = (*arguments)[position];
    // Nothing is calculated here: the value stored on the node is read as it stands, and a null
    // node or one without data counts as invalid.
    return node && node->m_data ? node->m_data->GetValue() : kInvalidValue;
}

} // namespace

// Each use defines one complete handler. The argument array is unnamed because these items take no
// parameters, and the macro is undefined after its last use so that the name cannot leak further.
#define QUORVIN_STYLE(NAME, BITS)                                                                  \
    int evaluate##NAME(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)               \
    {                                                                                              \
        return addStyle(item, out, BITS);                                                          \
    }
// The name after evaluate must match the handler's declaration exactly, since token pasting forms
// it: this line defines evaluateNOTDRAWTEXT.
QUORVIN_STYLE(NOTDRAWTEXT, SERIES_NO_TEXT)
QUORVIN_STYLE(NOTDRAWLINE, SERIES_NO_LINE)
QUORVIN_STYLE(STICK, SERIES_STICK)
QUORVIN_STYLE(COLORSTICK, SERIES_COLORSTICK)
QUORVIN_STYLE(VOLSTICK, SERIES_VOLSTICK)
QUORVIN_STYLE(LINESTICK, SERIES_LINESTICK)
QUORVIN_STYLE(DDESTICK, SERIES_DDESTICK)
QUORVIN_STYLE(CROSSDOT, SERIES_CROSSDOT)
QUORVIN_STYLE(CIRCLEDOT, SERIES_CIRCLEDOT)
QUORVIN_STYLE(POINTDOT, SERIES_POINTDOT)
QUORVIN_STYLE(DOTLINE, SERIES_DOTLINE)
#undef QUORVIN_STYLE

#define QUORVIN_THICKNESS(NAME, VALUE)                                                             \
    int evaluate##NAME(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)               \
    {                                                                                              \
        return thickness(item, out, VALUE);                                                        \
    }
QUORVIN_THICKNESS(LINETHICK, 1)
QUORVIN_THICKNESS(LINETHICK2, 2)
QUORVIN_THICKNESS(LINETHICK3, 3)
QUORVIN_THICKNESS(LINETHICK4, 4)
QUORVIN_THICKNESS(LINETHICK5, 5)
QUORVIN_THICKNESS(LINETHICK6, 6)
QUORVIN_THICKNESS(LINETHICK7, 7)
QUORVIN_THICKNESS(LINETHICK8, 8)
QUORVIN_THICKNESS(LINETHICK9, 9)
#undef QUORVIN_THICKNESS

#define QUORVIN_COLOUR(NAME, VALUE)                                                                \
    int evaluate##NAME(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)               \
    {                                                                                              \
        return colour(item, out, VALUE);                                                           \
    }
QUORVIN_COLOUR(COLORBLACK, 0x000000)
QUORVIN_COLOUR(COLORBLUE, 0xFF0000)
QUORVIN_COLOUR(COLORGREEN, 0x00FF00)
QUORVIN_COLOUR(COLORCYAN, 0xFFFF00)
QUORVIN_COLOUR(COLORRED, 0x0000FF)
QUORVIN_COLOUR(COLORMAGENTA, 0xFF00FF)
QUORVIN_COLOUR(COLORBROWN, 0x008080)
QUORVIN_COLOUR(COLORLIGRAY, 0xC0C0C0)
QUORVIN_COLOUR(COLORGRAY, 0x808080)
QUORVIN_COLOUR(COLORLIBLUE, 0xC0C000)
QUORVIN_COLOUR(COLORLIGREEN, 0x40C040)
QUORVIN_COLOUR(COLORLICYAN, 0x808000)
QUORVIN_COLOUR(COLORLIRED, 0x8080FF)
QUORVIN_COLOUR(COLORLIMAGENTA, 0x8000FF)
QUORVIN_COLOUR(COLORYELLOW, 0x00FFFF)
QUORVIN_COLOUR(COLORWHITE, 0xFFFFFF)
#undef QUORVIN_COLOUR

int evaluateCOLOR(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    // colour tests item and out again, but the argument array has to be tested here, as a null
    // array would otherwise end up as colour 0 and success.
    if (!item || !out || !arguments)
        return 0;
    // An invalid constant becomes 0, the same value as COLORBLACK, and the handler still succeeds.
    // A fraction is cut off by the cast.
    double value = constantOf(arguments, 0);
    return colour(item, out, IsInvalid(value) ? 0 : static_cast<int>(value));
}

// Packs three constants into the red-lowest layout used by the fixed colours. RGB(255, 128, 0)
// gives 255 + 128 * 256 + 0 = 33023, which is 0x0080FF.
int evaluateRGB(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    if (!item || !out || !arguments)
        return 0;
    int components[3];
    for (size_t i = 0; i < 3; ++i) {
        double value = constantOf(arguments, i);
        // Out-of-range components are replaced by 0, not clamped: 300 turns into 0, not 255. The
        // test keeps each component within one byte, so that the sum below cannot carry into its
        // neighbour.
        components[i] =
            (IsInvalid(value) || value < 0 || value > 255) ? 0 : static_cast<int>(value);
    }
    return colour(item, out, components[0] + components[1] * 0x100 + components[2] * 0x10000);
}

// Takes two colour expressions and a direction constant, and stores them as the gradient of the
// output line.
int evaluateSTRIP(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    if (!item || !out || !arguments || arguments->size() < 3)
        return 0;
    // The colour arguments are calculated into temporaries, so their styles and colours do not
    // land on the output line. Only GetColor is read from them afterwards.
    CCalcDataInfo first(out->GetDoneCount()), second(out->GetDoneCount());
    if (!item->CalcNode((*arguments)[0], &first))
        return 0;
    if (!item->CalcNode((*arguments)[1], &second))
        return 0;
    // Unlike the two colours, the direction is not calculated through CalcNode; the value stored
    // on its node is read directly.
    const COperateNodeElement* direction = (*arguments)[2];
    if (!direction || !direction->m_data)
        return 0;
    out->AddStyle(SERIES_STRIP);
    double value = direction->m_data->GetValue();
    if (IsInvalid(value))
        return 0;
    // Slots 0 and 1 hold the colours in argument order and slot 2 the direction, cut to an
    // integer.
    out->m_gradient[0] = first.GetColor();
    out->m_gradient[1] = second.GetColor();
    out->m_gradient[2] = static_cast<int>(value);
    return 1;
}

} // namespace formula
