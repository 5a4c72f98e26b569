// Stands in for the update launcher: writes its arguments, one a line, to
// $QUORVIN_HOME/updater_args.txt.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* home = std::getenv("QUORVIN_HOME");
    if (!home)
        return 1;
    const std::string path = std::string(home) + "/updater_args.txt";
    std::FILE* file = std::fopen((path + ".part").c_str(), "wb");
    if (!file)
        return 2;
    for (int i = 1; i < argc; ++i)
        std::fprintf(file, "%s\n", argv[i]);
    std::fclose(file);
    std::rename((path + ".part").c_str(), path.c_str());
    return 0;
}
