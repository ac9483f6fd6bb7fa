// vexlor-cat: compiles a catalogue source into a data file, writes a data file back as
// source, or only checks a source. Exit status 0 on success, 1 for a fault in the source or
// the files, 2 for a bad command line.
#include "catsource.h"
#include "datadir.h"
#include "toolmain.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const char VC_USAGE[] =
    "usage: vexlor-cat build SOURCE [-o FILE]   compile a catalogue source (default output " CATALOGUE_FILE_NAME ")\n"
    "       vexlor-cat names SOURCE [-o FILE]   write the names file of vexlor-convert (default " NAMES_FILE_NAME ")\n"
    "       vexlor-cat check SOURCE             check a catalogue source, write nothing\n"
    "       vexlor-cat dump FILE                write a data file as catalogue source on stdout\n";

// The refusals of a file that is not read, the same for a source and a data file.
static const char VC_TOO_LARGE[] = "larger than 64 MiB, not read";

// A folder is named as the system names it; a pipe, a device or a socket is never opened for
// reading.
static void VcRefuseNotRegular(const char *path, bool folder)
{
    if (folder)
        fprintf(stderr, "%s: cannot read: %s\n", path, strerror(EISDIR));
    else
        fprintf(stderr, "%s: not a regular file (a pipe, a device or the like), not read\n", path);
}

static int VcUsage(const char *problem)
{
    if (problem)
        fprintf(stderr, "vexlor-cat: %s\n", problem);
    fputs(VC_USAGE, stderr);
    return 2;
}

// Reads a source by the data file's rules: only a regular file, opened without waiting (a
// pipe or a device named as the source is refused, never read), of at most
// CATALOGUE_MAX_FILE_SIZE bytes. Each refusal is its own message; 0 with text filled.
static int VcReadText(const char *path, std::string *text)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        fprintf(stderr, "%s: cannot open: %s\n", path, strerror(errno));
        return 1;
    }
    struct stat st;
    const char *refusal = nullptr;
    int err = 0;
    if (fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
    {
        close(fd);
        VcRefuseNotRegular(path, S_ISDIR(st.st_mode));
        return 1;
    }
    else if ((uintmax_t)st.st_size > CATALOGUE_MAX_FILE_SIZE)
        refusal = VC_TOO_LARGE;
    else
        text->reserve((size_t)st.st_size);
    char buf[65536];
    while (!refusal && !err)
    {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        else if (n == 0)
            break;
        else if (text->size() + (size_t)n > CATALOGUE_MAX_FILE_SIZE)
            refusal = VC_TOO_LARGE;              // it grew while it was read
        else
            text->append(buf, (size_t)n);
    }
    close(fd);
    if (refusal)
        fprintf(stderr, "%s: %s\n", path, refusal);
    else if (err)
        fprintf(stderr, "%s: cannot read: %s\n", path, strerror(err));
    return refusal || err ? 1 : 0;
}

// Reads and checks a source; prints every fault. 0 with cat filled (and names, when given),
// 1 otherwise.
static int VcLoadSource(const char *path, Catalogue *cat, CatNames *names = nullptr)
{
    std::string text;
    if (VcReadText(path, &text))
        return 1;
    CatMessages msgs;
    if (ReadCatalogueSourceNames(text.data(), text.size(), path, cat, names, &msgs) == 0)
    {
        // A catalogue the window would refuse at start-up is refused here, for its reason.
        CatalogueFault shows = CheckCatalogueShows(cat);
        if (shows == CATALOGUE_LOADED)
            return 0;
        fprintf(stderr, "%s: %s; the program cannot open it, nothing written\n", path,
                CatalogueFaultText(shows));
        ReleaseCatalogue(cat);
        return 1;
    }
    for (const std::string &line : msgs.lines)
        fprintf(stderr, "%s\n", line.c_str());
    fprintf(stderr, "%s: %zu error%s, nothing written\n", path, msgs.lines.size(), msgs.lines.size() == 1 ? "" : "s");
    return 1;
}

static void VcSummary(const char *path, const Catalogue *cat)
{
    long units = 0, derivations = 0;
    for (int16_t t = 0; t < cat->typeCount; t++)
    {
        units += cat->types[t].unitCount;
        derivations += cat->types[t].derivationCount;
    }
    printf("%s: %d quantity types, %ld units, %ld derivations, %d prefixes\n", path, cat->typeCount, units,
           derivations, cat->prefixCount);
}

// The data file is written beside output and renamed over it, which would put a regular file
// in the place of a device, a pipe or a directory, and would replace a file the user may not
// write. Such a target is refused before anything is written, and so is the source itself.
static int VcCheckOutput(const char *source, const char *output)
{
    struct stat out, src;
    if (stat(output, &out) != 0)
    {
        if (errno == ENOENT)
            return 0;
        fprintf(stderr, "%s: cannot write: %s\n", output, strerror(errno));
        return 1;
    }
    if (!S_ISREG(out.st_mode))
    {
        fprintf(stderr, "%s: not a regular file, left as it is\n", output);
        return 1;
    }
    if (access(output, W_OK) != 0)
    {
        fprintf(stderr, "%s: cannot write: %s\n", output, strerror(errno));
        return 1;
    }
    // access() lets root write whatever the mode says; a file marked read-only stays so.
    if ((out.st_mode & 0222) == 0)
    {
        fprintf(stderr, "%s: cannot write: the file is read-only\n", output);
        return 1;
    }
    if (stat(source, &src) == 0 && src.st_dev == out.st_dev && src.st_ino == out.st_ino)
    {
        fprintf(stderr, "%s: is the source file; give another output file\n", output);
        return 1;
    }
    return 0;
}

static int VcBuild(const char *source, const char *output)
{
    if (VcCheckOutput(source, output))
        return 1;
    Catalogue cat;
    if (VcLoadSource(source, &cat))
        return 1;
    errno = 0;
    if (StoreCatalogueFile(&cat, 0, output))
    {
        if (errno)
            fprintf(stderr, "%s: cannot write the data file: %s\n", output, strerror(errno));
        else
            fprintf(stderr, "%s: cannot write the data file\n", output);
        ReleaseCatalogue(&cat);
        return 1;
    }
    return 0;
}

// The names file is written beside output and renamed over it, as the data file is.
static int VcNamesFile(const char *source, const char *output)
{
    if (VcCheckOutput(source, output))
        return 1;
    Catalogue cat;
    CatNames names;
    if (VcLoadSource(source, &cat, &names))
        return 1;
    ReleaseCatalogue(&cat);
    const char *slash = strrchr(source, '/');
    std::string text;
    WriteNamesFile(names, slash ? slash + 1 : source, &text);
    std::string temporary = std::string(output) + ".tmp";
    FILE *f = fopen(temporary.c_str(), "wb");
    bool written = f && fwrite(text.data(), 1, text.size(), f) == text.size();
    int err = errno;
    if (f && fclose(f) != 0 && written)
    {
        written = false;
        err = errno;
    }
    if (written && rename(temporary.c_str(), output) == 0)
        return 0;
    err = written ? errno : err;
    remove(temporary.c_str());
    fprintf(stderr, "%s: cannot write the names file: %s\n", output, strerror(err));
    return 1;
}

static int VcCheckSource(const char *source)
{
    Catalogue cat;
    if (VcLoadSource(source, &cat))
        return 1;
    VcSummary(source, &cat);
    ReleaseCatalogue(&cat);
    return 0;
}

// Why a data file was not loaded, after its path.
static void VcReportLoadFault(const char *file, CatalogueFault fault, int err)
{
    switch (fault)
    {
    case CATALOGUE_LOADED:
        return;
    case CATALOGUE_NOT_FOUND:
        fprintf(stderr, "%s: cannot open: %s\n", file, strerror(err ? err : ENOENT));
        return;
    case CATALOGUE_UNREADABLE:
        fprintf(stderr, "%s: cannot read: %s\n", file, strerror(err ? err : EIO));
        return;
    case CATALOGUE_NOT_REGULAR:
    {
        struct stat st;
        VcRefuseNotRegular(file, stat(file, &st) == 0 && S_ISDIR(st.st_mode));
        return;
    }
    case CATALOGUE_TOO_LARGE:
        fprintf(stderr, "%s: %s\n", file, VC_TOO_LARGE);
        return;
    case CATALOGUE_NOT_CATALOGUE:
        fprintf(stderr, "%s: not a catalogue data file\n", file);
        return;
    case CATALOGUE_DAMAGED:
        fprintf(stderr, "%s: a damaged catalogue data file (it ends early or holds values outside their arrays)\n",
                file);
        return;
    case CATALOGUE_NO_TYPES:             // the locator's own; a load never gives them
    case CATALOGUE_NO_TYPE_NAME:
    case CATALOGUE_FOLDER_UNKNOWN:
        fprintf(stderr, "%s: %s\n", file, CatalogueFaultText(fault));
        return;
    }
}

static int VcDump(const char *file)
{
    Catalogue cat;
    CatalogueFault fault = CATALOGUE_LOADED;
    errno = 0;
    if (LoadCatalogueFile(&cat, file, &fault))
    {
        VcReportLoadFault(file, fault, errno);
        return 1;
    }
    std::string text;
    WriteCatalogueSource(&cat, &text);
    ReleaseCatalogue(&cat);
    // Whether it reached standard output is checked when the tool ends.
    fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

static int VcMain(int argc, char **argv)
{
    // Past a file-size limit a write then fails with EFBIG, which is reported and cleaned up,
    // instead of the signal ending the tool with its temporary file left behind.
    signal(SIGXFSZ, SIG_IGN);
    if (argc < 2)
        return VcUsage(nullptr);
    const char *cmd = argv[1];
    if (strcmp(cmd, "-h") == 0 || strcmp(cmd, "--help") == 0 || strcmp(cmd, "help") == 0)
    {
        fputs(VC_USAGE, stdout);
        return 0;
    }
    if (strcmp(cmd, "build") == 0 || strcmp(cmd, "names") == 0)
    {
        bool build = cmd[0] == 'b';
        const char *source = nullptr, *output = build ? CATALOGUE_FILE_NAME : NAMES_FILE_NAME;
        bool outputSet = false;
        for (int i = 2; i < argc; i++)
        {
            if (strcmp(argv[i], "-o") == 0)
            {
                if (i + 1 >= argc || outputSet)
                    return VcUsage(outputSet ? "'-o' given twice" : "'-o' needs a file name");
                output = argv[++i];
                outputSet = true;
            }
            else if (argv[i][0] == '-' && argv[i][1] != 0)
                return VcUsage(build ? "unknown option for build" : "unknown option for names");
            else if (source)
                return VcUsage(build ? "build takes one source file" : "names takes one source file");
            else
                source = argv[i];
        }
        if (!source)
            return VcUsage(build ? "build needs a source file" : "names needs a source file");
        return build ? VcBuild(source, output) : VcNamesFile(source, output);
    }
    if (strcmp(cmd, "check") == 0 || strcmp(cmd, "dump") == 0)
    {
        if (argc != 3)
            return VcUsage(cmd[0] == 'c' ? "check takes one source file" : "dump takes one data file");
        return cmd[0] == 'c' ? VcCheckSource(argv[2]) : VcDump(argv[2]);
    }
    std::string problem = std::string("unknown command '") + cmd + "'";
    return VcUsage(problem.c_str());
}

int main(int argc, char **argv)
{
    return ToolMain("vexlor-cat", VcMain, argc, argv);
}
