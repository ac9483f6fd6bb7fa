// Fuzz target: any bytes as a command line of vexlor-convert over the shipped catalogue. The
// bytes up to the first line break are the arguments, separated by NUL bytes; the rest is
// standard input, read when the arguments hold no conversion. Whatever the input, a run
// ends with one of its documented codes, writes no more than it was asked to, and leaks
// nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"

#ifndef VEXLOR_CONVERT_DATA_DIR
#error "VEXLOR_CONVERT_DATA_DIR names the folder of the shipped catalogue"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FILE *sink = fopen("/dev/null", "w");
    if (!sink)
        abort();
    const char *bytes = (const char *)data;
    const char *lineEnd = (const char *)memchr(bytes, '\n', size);
    size_t argsSize = lineEnd ? (size_t)(lineEnd - bytes) : size;

    // The catalogue is named first; the input may name another folder after it.
    std::vector<std::string> args = {"vexlor-convert", "--dir", VEXLOR_CONVERT_DATA_DIR};
    std::string word;
    for (size_t i = 0; i <= argsSize; i++)
    {
        if (i < argsSize && bytes[i] != '\0')
        {
            word += bytes[i];
            continue;
        }
        if (!word.empty())
            args.push_back(word);
        word.clear();
    }
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string input = lineEnd ? std::string(lineEnd + 1, bytes + size) : std::string();
    FILE *in = fmemopen(input.empty() ? (void *)"" : input.data(), input.size(), "r");
    if (!in)
        abort();
    int rc = RunConvert((int)args.size(), argv.data(), sink, sink, in);
    fclose(in);
    if (rc < 0 || rc > 2)
        abort();                        // only the exit codes the manual page names
    return 0;
}
