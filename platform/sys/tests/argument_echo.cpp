// Test helper: writes every argument after the first as "<length>:<bytes>\n" to the file the
// first argument names, then exits with the argument count.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 100;
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file)
        return 101;
    for (int i = 2; i < argc; ++i)
        std::fprintf(file, "%zu:%s\n", std::strlen(argv[i]), argv[i]);
    std::fclose(file);
    return argc - 2;
}
