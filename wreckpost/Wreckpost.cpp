// Wreckpost: the crash and log uploader. The crash handler starts it after a crash the user
// agreed to report (and the tools' log upload with the log copies); it packs the named files
// into one archive and posts it. Exit code 0 when the server took it (2xx), else 1.
//   Wreckpost strDumpPath=<a$b> [strExtraPath=<file>] strPostUrl=<address> strVersion=<text> [strShowDlg=0|1]
#include <cstdio>
#include <cstdlib>

#include "CrashPacket.h"
#include "UploadInfoDialog.h"
#include "common/DeviceToken.h"
#include "platform/display.h"

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    wreckpost::CommandLineArgs args(arguments);
    wreckpost::Packet packet;
    const std::string dumps = args.get("strDumpPath");
    packet.extra = args.get("strExtraPath");
    packet.address = args.get("strPostUrl");
    packet.version = args.get("strVersion");
    if (dumps.empty() || packet.address.empty() || packet.version.empty())
        return 1;
    size_t start = 0;
    for (size_t at = dumps.find('$');; at = dumps.find('$', start)) {
        std::string piece = dumps.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!piece.empty())
            packet.files.push_back(piece);
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    if (!wreckpost::addressAllowed(packet.address)) {
        // The address itself is not logged: it may carry credentials.
        std::fprintf(stderr, "Wreckpost: only https (or http to 127.0.0.1) carries a report; nothing sent\n");
        return 1;
    }
    wreckpost::Contact contact;
    if (args.getInt("strShowDlg") != 0 && std::getenv("DISPLAY") && platform::startDisplay()) {
        CUploadInfoDlg dialog;
        if (dialog.DoModal() == IDOK)
            contact = dialog.contact();
        platform::stopDisplay();
    }
    return wreckpost::upload(packet, contact, common::GetDeviceToken()) ? 0 : 1;
}
