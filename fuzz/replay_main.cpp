// Runs the fuzz target once on every file of the directories or files given, so that the
// crash fixtures and the seed corpus stay tested in builds without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

static void RplReplay(const std::filesystem::path &path, int *count)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++*count;
}

int main(int argc, char **argv)
{
    int count = 0;
    for (int i = 1; i < argc; i++)
    {
        std::error_code ec;
        if (std::filesystem::is_directory(argv[i], ec))
        {
            for (const auto &entry : std::filesystem::directory_iterator(argv[i], ec))
                if (entry.is_regular_file())
                    RplReplay(entry.path(), &count);
        }
        else if (std::filesystem::is_regular_file(argv[i], ec))
            RplReplay(argv[i], &count);
        else
        {
            fprintf(stderr, "replay: no such file or directory: %s\n", argv[i]);
            return 1;
        }
    }
    printf("replayed %d inputs\n", count);
    return 0;
}
