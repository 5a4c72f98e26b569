/*
 * Interpretation runs in passes over one list of named lines. The line descriptors create the
 * value lines first, then the bars' values fill cells of lines already in the list, and then each
 * bar's signals add or reuse lines under "Symbol_" names. The list decides the output order, so
 * the order of the passes is the order of the lines, apart from moves among signal lines and one
 * indicator whose listed lines go last. Colours come from the server text or from a colour section
 * kept behind a mutex.
 */
#include "FormulaOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "SpecialIndicators.h"
#include "config/IColorCfg.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"

using formula::FormulaLine;
using formula::MxDrawData;
using formula::MxDrawDataOther;

namespace {

// Indicators whose listed lines show their last bar's value on every bar.
const char* const kLastValueIndicator = "分时动力";
// Indicators whose listed lines go to the end of the output.
const char* const kTrailingIndicator = "活跃度";

constexpr uint32_t kDrawnLine = 0x200000;
constexpr uint32_t kNotDrawn = 0x10000;
constexpr uint32_t kNoTitle = 0x20000;
constexpr uint32_t kDots = 0x40;
// The item and band styles already contain kDrawnLine and kNoTitle (0x200000 + 0x20000), so signal
// lines get no title; only 0x100 or 0x400 tells them apart.
constexpr uint32_t kItemLine = 0x220100;
constexpr uint32_t kBandLine = 0x220400;
constexpr uint32_t kKLineColours = 0x800;

// Guards the two variables below, which have to change together.
std::mutex g_configLock;
IMxColor* g_config = nullptr;
// Kept apart from the pointer so that a lookup that found nothing is remembered too.
bool g_configAsked = false;

std::set<std::string> lineSet(const std::map<std::string, std::vector<std::string>>& table,
                              const std::string& name)
{
    // An unknown name gives an empty set, so callers can test membership without a special case.
    auto found = table.find(name);
    if (found == table.end())
        return {};
    return std::set<std::string>(found->second.begin(), found->second.end());
}

FormulaLine* findLine(const std::string& name, const OutputLineEntries& entries)
{
    // Compares the full names of the list, not the shortened copy that copyName puts into the
    // record.
    for (const auto& entry : entries)
        if (entry.first == name)
            return entry.second;
    return nullptr;
}

bool isPlusInfinity(double value)
{
    // Plus infinity stands for "no value" in the value passes: the cell then stays as Resize left
    // it. Minus infinity and NaN are not filtered here.
    return std::isinf(value) && value > 0;
}

void setCell(FormulaLine* line, size_t bar, double value)
{
    // A line can have fewer cells than there are bars, because GetOrAddOutputLine caps the count
    // at the int maximum.
    if (bar < size_t(line->count))
        line->values[bar].value = value;
}

// Puts a new drawing extra into the cell (replacing one there) and answers it.
MxDrawDataOther* newExtra(FormulaLine* line, size_t bar, uint8_t kind)
{
    if (bar >= size_t(line->count))
        return nullptr;
    MxDrawData& cell = line->values[bar];
    // The old extra has to go before the pointer is overwritten; two items of one line on the same
    // bar would otherwise leak the first.
    cell.FreeOther();
    cell.other = new MxDrawDataOther();
    cell.other->kind = kind;
    return cell.other;
}

// The name field keeps 19 bytes, never half of a double-byte character.
void copyName(FormulaLine* line, const std::string& name)
{
    size_t n = 0;
    while (n < name.size()) {
        // A byte from 0x81 up takes the next byte with it. With 18 single bytes copied, a
        // following pair would need 20, so the name ends at 18; a lead byte without a successor
        // counts as one.
        const size_t step = (static_cast<unsigned char>(name[n]) >= 0x81 && n + 1 < name.size()) ? 2 : 1;
        if (n + step > sizeof line->name - 1)
            break;
        n += step;
    }
    std::memset(line->name, 0, sizeof line->name);
    std::memcpy(line->name, name.data(), n);
}

} // namespace

IMxColor* GetColorConfig()
{
    std::lock_guard<std::mutex> lock(g_configLock);
    // The lookup runs with the lock held, and std::mutex is not recursive, so nothing it calls may
    // come back into this function on the same thread.
    if (!g_configAsked) {
        g_configAsked = true;
        if (IModulePluginMgr* manager = IModulePluginMgr::getInstance())
            if (auto* config = static_cast<IMxInterfaceMng*>(
                    manager->GetServiceObject("Prefstore.QuoteConfig", nullptr)))
                g_config = config->GetColor();
    }
    return g_config;
}

void SetColorConfig(IMxColor* section)
{
    std::lock_guard<std::mutex> lock(g_configLock);
    g_config = section;
    g_configAsked = section != nullptr;
}

COLORREF DefaultLineColour(int n)
{
    IMxColor* section = GetColorConfig();
    return section ? section->GetIndexLineColor(n) : RGB(255, 255, 255);
}

COLORREF ParseColorText(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // Empty parts are kept and count: "1,2," has three parts, and its last one reads as 0.
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() != 3 && parts.size() != 4)
        return 0;
    int c[3];
    // Only the first three parts are read. "300,0,0" gives red 44 (300 & 0xFF), and text that is
    // no number gives 0.
    for (int i = 0; i < 3; ++i)
        c[i] = std::atoi(parts[size_t(i)].c_str()) & 0xFF;
    return RGB(c[0], c[1], c[2]);
}

FormulaLine* GetOrAddOutputLine(const std::string& name, OutputLineEntries& entries,
                                const IndicatorSignalData* data, int order)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first != name)
            continue;
        FormulaLine* line = entries[i].second;
        // Callers pass the item's position within its bar, so a later bar's order wins. With
        // entries A, B and a bar that lists B, A: B comes with order 0 and stays, A comes with
        // order 1 and moves behind it, leaving B, A.
        if (order > 0 && i + 1 != entries.size()) {
            auto entry = entries[i];
            entries.erase(entries.begin() + long(i));
            entries.push_back(entry);
        }
        return line;
    }
    auto* line = new FormulaLine();
    const size_t bars = data ? data->points.size() : 0;
    // Without data the line has no cells; the cap keeps the conversion to int in range.
    line->Resize(int(std::min<size_t>(bars, size_t(std::numeric_limits<int>::max()))));
    entries.emplace_back(name, line);
    return line;
}

std::vector<FormulaLine*> parseFormulaOutput(const std::string& indicatorName,
                                             const IndicatorSignalData* data)
{
    std::vector<FormulaLine*> result;
    if (!data)
        return result;
    OutputLineEntries entries;
    // Advances only for descriptors without a colour: none, "1,2,3", none takes default 1, the
    // parsed colour, then default 2.
    int defaultIndex = 1;

    for (const feedstore::LineStyle& d : data->lineStyles) {
        FormulaLine* line = GetOrAddOutputLine(d.name, entries, data, 0);
        copyName(line, d.name);
        // Assigned, not added, so a repeated descriptor name restyles its line from scratch; the
        // flags added below are distinct bits, each added at most once.
        line->style = kDrawnLine;
        if (!d.draw)
            line->style += kNotDrawn;
        if (!d.showTitle)
            line->style += kNoTitle;
        if (!d.color.empty()) {
            line->pen.colour = int32_t(ParseColorText(d.color));
        } else {
            line->pen.colour = int32_t(DefaultLineColour(defaultIndex));
            ++defaultIndex;
        }
        if (d.type == 3)
            line->style += kDots;
        line->pen.penWidth = int32_t(d.width);
    }

    const auto& points = data->points;
    const size_t barCount = points.size();
    // This branch pairs values by position: the last bar supplies the names, and value k of each
    // bar is taken as belonging to name k. Listed lines get the last bar's value on every bar that
    // has at least k + 1 values.
    if (indicatorName == kLastValueIndicator) {
        if (barCount > 0) {
            const std::set<std::string> lastValued = lineSet(special::ExtraLines(), indicatorName);
            const auto& last = points.back().values;
            for (size_t k = 0; k < last.size(); ++k) {
                FormulaLine* line = findLine(last[k].name, entries);
                if (!line)
                    continue;
                const bool useLast = lastValued.count(last[k].name) != 0;
                for (size_t b = 0; b < barCount; ++b) {
                    if (points[b].values.size() < k + 1)
                        continue;
                    const double value = useLast ? last[k].value : points[b].values[k].value;
                    if (!isPlusInfinity(value))
                        setCell(line, b, value);
                }
            }
        }
    } else {
        // Here values are matched by name, so bars may list them in differing order; a value
        // without a descriptor is dropped.
        for (size_t b = 0; b < barCount; ++b)
            for (const feedstore::IndicatorValue& item : points[b].values)
                if (FormulaLine* line = findLine(item.name, entries); line && !isPlusInfinity(item.value))
                    setCell(line, b, item.value);
    }

    std::set<std::string> textSet;
    {
        const auto& byStyle = special::ExtraLinesByStyle();
        auto found = byStyle.find(indicatorName);
        if (found != byStyle.end()) {
            auto kind = found->second.find(3);
            if (kind != found->second.end())
                textSet.insert(kind->second.begin(), kind->second.end());
        }
    }
    // For the excluded indicator, texts, icons, sticks and backgrounds are skipped, while signal
    // lines and candle colours below still run.
    const bool withSignals = indicatorName != special::BaseEditionName();
    const std::string kColourName = "Symbol_KColor";

    for (size_t b = 0; b < barCount; ++b) {
        const feedstore::SignalSet& signal = points[b].signal;
        if (withSignals) {
            int k = 0;
            for (const feedstore::SignalTextItem& text : signal.texts) {
                // Listed texts appear on the last bar only. The skip comes before k is counted, so
                // a skipped text does not push the next one out of order 0.
                if (textSet.count(text.content) != 0 && b + 1 != barCount)
                    continue;
                FormulaLine* line = GetOrAddOutputLine("Symbol_" + text.content, entries, data, k);
                ++k;
                line->style = kItemLine;
                // The pen belongs to the whole line, so the latest coloured item with this content
                // sets the colour for all its bars.
                if (!text.color.empty())
                    line->pen.colour = int32_t(ParseColorText(text.color));
                if (MxDrawDataOther* extra = newExtra(line, b, 3)) {
                    const size_t n = std::min(text.content.size(), sizeof extra->text - 1);
                    std::memcpy(extra->text, text.content.data(), n);
                    setCell(line, b, text.position);
                }
            }
            for (size_t i = 0; i < signal.icons.size(); ++i) {
                const feedstore::SignalIconItem& icon = signal.icons[i];
                // Icons share lines by position: the second icon of any bar goes to
                // "Symbol_Icon1".
                FormulaLine* line = GetOrAddOutputLine("Symbol_Icon" + std::to_string(i), entries, data, int(i));
                line->style = kItemLine;
                if (MxDrawDataOther* extra = newExtra(line, b, 1)) {
                    // The one-based type is stored zero-based: type 1 becomes 0.
                    extra->p1 = uint8_t(icon.type - 1);
                    setCell(line, b, icon.position);
                }
            }
            for (size_t i = 0; i < signal.sticks.size(); ++i) {
                const feedstore::SignalStickItem& stick = signal.sticks[i];
                // The colour is part of the key because a line has one pen; sticks of different
                // colours at the same position need separate lines.
                FormulaLine* line = GetOrAddOutputLine("Symbol_Sticks" + std::to_string(i) + stick.color,
                                                       entries, data, int(i));
                line->style = kItemLine;
                if (!stick.color.empty())
                    line->pen.colour = int32_t(ParseColorText(stick.color));
                if (MxDrawDataOther* extra = newExtra(line, b, 5)) {
                    extra->p1 = uint8_t(stick.width);
                    extra->p2 = uint8_t(stick.hollow ? 1 : 0);
                    // The stick runs between the cell's value and this one.
                    extra->value = stick.endPosition;
                    setCell(line, b, stick.position);
                }
            }
            if (!signal.backgrounds.empty()) {
                // Only the bar's last background counts. Its colours sit on the line, so the
                // latest bar with a background sets them for the whole band; the extra of kind 11
                // marks the single bar.
                const feedstore::SignalBgItem& bg = signal.backgrounds.back();
                FormulaLine* line = GetOrAddOutputLine("Symbol_BG", entries, data, 0);
                line->style = kBandLine;
                if (!bg.gradientStopColor.empty()) {
                    line->background[0] = 1;
                    line->background[3] = int32_t(ParseColorText(bg.gradientStopColor));
                } else {
                    line->background[0] = 0;
                }
                line->background[2] = int32_t(bg.color.empty() ? DefaultLineColour(1) : ParseColorText(bg.color));
                line->background[1] = 0;
                newExtra(line, b, 11);
            }
        }
        for (size_t i = 0; i < signal.lines.size(); ++i) {
            FormulaLine* line = GetOrAddOutputLine("Symbol_Lines" + std::to_string(i), entries, data, int(i));
            line->style = kItemLine;
            if (!signal.lines[i].color.empty())
                line->pen.colour = int32_t(ParseColorText(signal.lines[i].color));
        }
        if (!signal.candleColors.empty()) {
            const feedstore::SignalKColorItem& kc = signal.candleColors.back();
            FormulaLine* line = GetOrAddOutputLine(kColourName, entries, data, 0);
            line->style = kKLineColours;
            const COLORREF c = kc.color.empty() ? DefaultLineColour(1) : ParseColorText(kc.color);
            // The colour is stored as a number: RGB(1, 2, 3) is 0x030201, so the cell holds
            // 197121.
            setCell(line, b, double(uint32_t(c)));
            line->klineColours.push_back(int32_t(c));
        } else if (FormulaLine* line = findLine(kColourName, entries); line && b >= 1 && b < size_t(line->count)) {
            // A bar without its own colour repeats the bar before. This relies on bars being
            // visited in ascending order; bars before the first colour are left alone.
            line->values[b].value = line->values[b - 1].value;
        }
    }

    // Both groups keep their relative order, and each line lands in exactly one of them, so the
    // caller gets every record once to delete.
    std::vector<FormulaLine*> trailing;
    const std::set<std::string> trailingNames =
        indicatorName == kTrailingIndicator ? lineSet(special::ExtraLines(), indicatorName) : std::set<std::string>();
    for (const auto& entry : entries) {
        if (trailingNames.count(entry.first) != 0)
            trailing.push_back(entry.second);
        else
            result.push_back(entry.second);
    }
    result.insert(result.end(), trailing.begin(), trailing.end());
    return result;
}
