// Build-time tool: makes the shipped template database from its schema file.
// Usage: MakeTemplate <schema.sql> <output.db>. The output is written beside and renamed into
// place, so a failed run never leaves a half-made template.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s schema.sql output.db\n", argv[0]);
        return 2;
    }
    std::ifstream schemaFile(argv[1]);
    std::stringstream schema;
    schema << schemaFile.rdbuf();
    if (!schemaFile || schema.str().empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::string temporary = std::string(argv[2]) + ".making";
    std::remove(temporary.c_str());
    sqlite3* database = nullptr;
    if (sqlite3_open(temporary.c_str(), &database) != SQLITE_OK) {
        std::fprintf(stderr, "cannot make %s\n", temporary.c_str());
        sqlite3_close(database);
        return 1;
    }
    char* error = nullptr;
    int result = sqlite3_exec(database, schema.str().c_str(), nullptr, nullptr, &error);
    if (result != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", argv[1], error ? error : "failed");
    sqlite3_free(error);
    sqlite3_close(database);
    if (result != SQLITE_OK || std::rename(temporary.c_str(), argv[2]) != 0) {
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
