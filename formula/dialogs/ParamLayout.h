// The parameter window's layout: a formula's parameter tip as running text in which each
// "Param#n" placeholder holds the spin of the n-th parameter, wrapped to a width in rows.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace formula {

struct ParamLayoutCell {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
};

struct ParamLayoutSpin {
    int index = 0; // parameter index in list order
    int x = 0, y = 0;
};

struct ParamLayoutInput {
    std::string text;                     // the parameter tip
    std::vector<std::string> names;       // parameter names, list order
    std::vector<double> minimums, maximums;
    int width = 0;                        // usable width A
    int spinWidth = 0, rowHeight = 0;     // W and H
    std::function<int(const std::string&)> measure; // text width in pixels
};

struct ParamLayoutResult {
    std::vector<std::vector<ParamLayoutCell>> rows;
    std::vector<ParamLayoutSpin> spins; // every parameter once
};

// Lays the tip out; parameters the tip does not name get a line "name:Param#n(min-max)" each.
// A character wider than the width still takes a row of its own, so the layout always ends.
ParamLayoutResult LayoutParamText(const ParamLayoutInput& input);

} // namespace formula
