// Fuzz target: any bytes as a fetched security table and as a market table. Nothing may
// crash; lookups after the load answer within the entry fields.
#include "sections/CCodeConvertImp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include "common/XmlTree.h"
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id keeps parallel runs apart; the closing dash makes this a name prefix, so
    // process 12 writes /tmp/qv-codefuzz-12-table.xml.
    static const std::string folder = "/tmp/qv-codefuzz-" + std::to_string(::getpid()) + "-";
    {
        // The inner block closes the stream, so the bytes are on disk before the loads below read
        // them.
        std::ofstream file(folder + "table.xml", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CCodeConvertImp tables;
    TiXmlDocument list;
    // Id 1 and local_file table.xml tie this entry to the LoadTableFile call below and to the file
    // just written.
    list.Parse("<r><code_convert_config><items server_type=\"0\"><item id=\"1\" remote_file=\"r\" "
               "local_file=\"table.xml\" hq4_type=\"1101\"/></items></code_convert_config></r>");
    tables.LoadItems(list.RootElement()->FirstChildElement());
    int marketType = 0;
    tables.LoadTableFile(1, folder.c_str(), &marketType);
    tables.LoadMarkets((folder + "table.xml").c_str());
    char buffer[16];
    int bufferSize = sizeof buffer;
    tables.GetMarketText(0x1101, buffer, &bufferSize);
    char code[8];
    WORD type = 0;
    // The copy adds the terminator that the raw input lacks, and 40 bytes cap the lookup text.
    const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 40));
    tables.GetShortCode(text.c_str(), 0, code, &type);
    tables.GetLongCode(text.c_str(), 0x1101);
    return 0;
}
