/*
 * Matches a command text against a chain of names and carries it out on the main window. The text
 * is first brought to its joined form and the main window fetched; without a window nothing runs.
 * Most branches then fill a list of key and value texts that deliver packs into a linkage record,
 * while a few act on panels or the full-screen state directly. The two small lambdas, send and
 * post, differ just in the flag they give to deliver.
 */
#include "MenuCommands.h"

#include <string>
#include <vector>

#include "HolderServices.h"
#include "common/LinkageParam.h"
#include "host/IMainWnd.h"
#include "util/CodeText.h"
#include "util/TextUtil.h"

namespace holder {

namespace {

using Pairs = std::vector<std::pair<const char*, std::string>>;

// Creates the record, sends it and drops its own reference at the end, so callers have nothing to
// release. A null code leaves the record without a security.
void deliver(IMainWnd* main, int msgId, const Pairs& pairs, bool post, const common::CodeID* code = nullptr)
{
    auto* record = new CLinkageParam(msgId);
    for (const auto& [key, value] : pairs)
        record->AddParam(key, value);
    if (code)
        record->addParamCodeID(*code);
    // The release mark and the last argument of SendLinkage both follow post; keep the two in
    // step.
    if (post)
        record->SetRelease(1);
    main->SendLinkage(msgId, record, 0, post ? 1 : 0);
    record->Release();
}

} // namespace

void RunMenuCommand(const char* commandText, const char* paramText)
{
    if (!commandText)
        return;
    // The plug-in manager hands the command without the module id ("FakeToolBar"); the
    // joined form ("Panehost.FakeToolBar") is taken as well.
    std::string command = commandText;
    // rfind with position 0 tests the start of the text only. "FakeToolBar" becomes
    // "Panehost.FakeToolBar", a joined text stays as it is, and the branches below compare with
    // the joined form.
    if (command.rfind("Panehost.", 0) != 0)
        command = "Panehost." + command;
    const std::string param = paramText ? paramText : "";
    // The service may be unset or may return null. Both cases end here, which lets the branches
    // use main without a test.
    IMainWnd* main = services().mainWnd ? services().mainWnd() : nullptr;
    if (!main)
        return;
    auto send = [&](int id, const Pairs& pairs) { deliver(main, id, pairs, false); };
    auto post = [&](int id, const Pairs& pairs) { deliver(main, id, pairs, true); };
    auto openLayout = [&](const char* name) {
        send(10003, {{"diagram_layout_name", name}, {"diagram_msg_id", "0"}});
    };
    if (command == "Panehost.OpenJiangeSquare" || command == "Panehost.OpenJiangeHexagon") {
        main->ShowPanel("jiange_diagram", 1, "public_owner");
        openLayout(command == "Panehost.OpenJiangeSquare" ? "DiagramJiangeSquare" : "DiagramJiangeHexagon");
        post(10008, {});
    } else if (command == "Panehost.OpenSkyMap") {
        openLayout("SkyMap");
    } else if (command == "Panehost.FundMoveMonitor") {
        openLayout("FundMoveMonitor");
    } else if (command == "Panehost.OpenAnalyseReport") {
        // Zero marks an unknown parameter, for which nothing is sent; "strength" gives 2 and goes
        // out as analyse_type "2".
        const int type = param == "formula" ? 1 : param == "strength" ? 2 : param == "stageranking" ? 3 : 0;
        if (type)
            send(10003, {{"diagram_layout_name", "AnalyseReport"},
                         {"diagram_msg_id", "1019"},
                         {"analyse_type", std::to_string(type)}});
    } else if (command == "Panehost.PrintPreview") {
        post(1003, {{"print_type", "preview"}});
    } else if (command == "Panehost.PrintNow") {
        post(1003, {{"print_type", "now"}});
    } else if (command == "Panehost.OpenInfoTree") {
        // The current state picks the argument: 3 when the panel is visible, 1 when it is not.
        main->ShowPanel("information", main->IsPanelVisible("information", "public_owner") ? 3 : 1, "public_owner");
    } else if (command == "Panehost.FullScreen") {
        main->ToggleFullScreen();
    } else if (command == "Panehost.SelfBlock") {
        post(10003, {{"diagram_layout_name", "Self"},
                     {"diagram_msg_id", "1002"},
                     {"block_name", param},
                     {"default_sort_flag", "FALSE"}});
    } else if (command == "Panehost.SysBlock") {
        // The sector by its code; the menu band's sector lists name their entries by the sector's
        // name, so a name matches when no code does.
        common::CodeID sector;
        std::vector<common::CodeProperty> sectors;
        // If the service is unset or fails, both searches are skipped and sector keeps its default
        // value.
        if (services().codeList && services().codeList(4, sectors)) {
            for (const auto& property : sectors)
                if (property.codeId.code == param) {
                    sector = property.codeId;
                    // The first match wins, here and in the search by name.
                    break;
                }
            // Without the test for an empty parameter, an entry with an empty short name would
            // match it.
            if (sector.code.empty() && !param.empty())
                for (const auto& property : sectors)
                    if (property.shortName == param) {
                        sector = property.codeId;
                        break;
                    }
        }
        // deliver is called directly because the post lambda has no place for a security.
        deliver(main, 10003, {{"diagram_msg_id", "1005"}, {"tech_type", "1"}}, true, &sector);
    } else if (command == "Panehost.BlockMonitor") {
        post(10010, {{"keyboard_cmd", param}});
    } else if (command == "Panehost.Market") {
        post(10003, {{"diagram_layout_name", "QuoteReport"}, {"diagram_msg_id", "1003"}, {"market_array", param}});
    } else if (command == "Panehost.SortOfCol") {
        std::vector<std::string> values;
        SplitTextToArray(param, ",", values);
        // Two values are needed: the first goes out as sort_col_id, the second as ascending.
        // Further values are ignored, and with fewer nothing is sent.
        if (values.size() >= 2)
            post(10003, {{"diagram_layout_name", "QuoteReport"},
                         {"diagram_msg_id", "1003"},
                         {"market_array", "999001.OTHER.block"},
                         {"sort_col_id", values[0]},
                         {"ascending", values[1]}});
    } else if (command == "Panehost.GeneralSort") {
        main->ShowPanel("general_sort", 1, "public_owner");
        post(10006, {{"type", param}});
    } else if (command == "Panehost.FakeToolBar") {
        post(1004, {{"toolbar_id", param}});
    } else if (command == "Panehost.CodeChange") {
        common::CodeID code;
        // A text that does not parse sends a default security; the reset discards whatever the
        // parser may have written into code.
        if (!CodeIdFromString(param, code))
            code = common::CodeID();
        deliver(main, 10001, {}, false, &code);
    } else if (command == "Panehost.AHRelated") {
        openLayout("AHRelated");
    } else if (command == "Panehost.HKStockConnect") {
        post(10010, {{"keyboard_cmd", "399"}});
    }
}

} // namespace holder
