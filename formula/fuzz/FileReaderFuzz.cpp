// Any bytes as a formula file the user chose to import (plain XML or the packed export form,
// whose head names the length it unpacks to): read or refused, never a crash, and the file is
// left as it was; the formulas of a file that reads are taken from its layer.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "store/CfgHelper.h"
#include "store/FormulaStorage.h"
#include "store/IndexFormulaStore.h"

using namespace formula;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/quorvin-formula-file-fuzz-" + std::to_string(::getpid()) + ".xml";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    CFormulaFileReader reader;
    if (reader.Open(path) == CFormulaFileReader::Read) {
        CFormulaCatalogue catalogue;
        std::vector<CIndexFormula*> records;
        CIndexFormulaStore::LoadLayer(reader, LAYER_DEFAULT_FILE, catalogue, records, nullptr, false);
        for (CIndexFormula* record : records)
            delete record;
    }
    std::remove(path.c_str());
    return 0;
}
