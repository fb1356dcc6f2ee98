// Writes its arguments, each followed by a newline, to the file named by
// $RECORD_ARGS_FILE: lets tests see exactly what a child process was given.
// The file appears complete (written aside, then renamed).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* path = std::getenv("RECORD_ARGS_FILE");
    if (!path) return 2;
    std::string part = std::string(path) + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) return 1;
    for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
    if (std::fclose(out) != 0) return 1;
    return std::rename(part.c_str(), path) == 0 ? 0 : 1;
}
