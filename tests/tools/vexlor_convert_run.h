// Runs vexlor-convert in the test's process, on the shipped catalogue of the run directory
// (VEXLOR_DATA_DIR), and keeps what it wrote.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"

struct Outcome
{
    int         rc;
    std::string out;
    std::string err;
};

inline std::string ReadAll(FILE *f)
{
    std::string text;
    rewind(f);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    fclose(f);
    return text;
}

// Runs the command with args, standard input reading input.
inline Outcome Convert(std::vector<std::string> args, bool withDir = true, const std::string &input = "")
{
    if (withDir)
        args.insert(args.begin(), {"--dir", VEXLOR_DATA_DIR});
    args.insert(args.begin(), "vexlor-convert");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    FILE *out = tmpfile();
    FILE *err = tmpfile();
    FILE *in = tmpfile();
    fwrite(input.data(), 1, input.size(), in);
    rewind(in);
    int rc = RunConvert((int)args.size(), argv.data(), out, err, in);
    fclose(in);
    return Outcome{rc, ReadAll(out), ReadAll(err)};
}

