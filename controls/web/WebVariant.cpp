// The values pages and scripts give back.
#include "controls/web/WebVariant.h"

namespace widgetry {

// Each maker sets the kind and the one field belonging to it; read the field only after checking
// the kind.
WebVariant WebVariant::OfBool(bool value) { WebVariant v; v.kind = Bool; v.boolean = value; return v; }
WebVariant WebVariant::OfInteger(int64_t value) { WebVariant v; v.kind = Integer; v.integer = value; return v; }
WebVariant WebVariant::OfDouble(double value) { WebVariant v; v.kind = Double; v.number = value; return v; }
WebVariant WebVariant::OfText(const std::string& gbk) { WebVariant v; v.kind = Text; v.text = gbk; return v; }
WebVariant WebVariant::OfError(long code) { WebVariant v; v.kind = Error; v.error = code; return v; }

// Values of different kinds are unequal even when the numbers agree: integer 1 is not double 1.0.
// A NaN double does not equal itself.
bool WebVariant::operator==(const WebVariant& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Bool: return boolean == other.boolean;
    case Integer: return integer == other.integer;
    case Double: return number == other.number;
    case Text: return text == other.text;
    case Error: return error == other.error;
    // The remaining kinds are equal by kind alone.
    default: return true;
    }
}

} // namespace widgetry
