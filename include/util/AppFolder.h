// Folders of the installation, as the system names them. The program folder is the install
// folder (where "system/", "bin/", "User/" lie); every folder text ends with a separator.
// Paths use "/" where the system writes "\".
#pragma once

#include <string>

// The program folder with its trailing separator: the install folder ($QUORVIN_HOME when set,
// else the folder above the running program's bin/). Empty when it cannot be told.
std::string GetAppDir();

// Standard folders under the program folder, always ending with a separator; only named,
// never created: 0 "system/kwoconfig/", 1 "skin/", 2 "system/kwosetting/", 3 "bin/Block/",
// 4 "bin/kwodata/", 5 "bin/SourceData/", 6 "public/supportmodule/", 7 "User/", 8 "system/",
// 9 "bin/", 10 "public/"; any other kind gives an empty text.
std::string GetSpecialFolder(int kind);

enum SpecialFolderKind : int {
    FOLDER_KWOCONFIG = 0,
    FOLDER_SKIN = 1,
    FOLDER_KWOSETTING = 2,
    FOLDER_BLOCK = 3,
    FOLDER_KWODATA = 4,
    FOLDER_SOURCEDATA = 5,
    FOLDER_SUPPORTMODULE = 6,
    FOLDER_USER = 7,
    FOLDER_SYSTEM = 8,
    FOLDER_BIN = 9,
    FOLDER_PUBLIC = 10,
};
