// gencat catalog-file source-file...
// gencat -c default-source translation-source...
//
// Compiles message sources into a message catalog. An existing catalog
// file is read first and the sources are merged into it, so a catalog can
// be built up from several runs; "-" as a source reads standard input, "-"
// as the catalog writes it to standard output. The new catalog is written
// under a temporary name beside the old one and renamed over it only when
// it is complete, so a failing run leaves the old catalog as it was.
//
// With -c it compiles nothing: it checks that every message of each
// translation takes the same arguments as its default text (the check the
// message lookup makes at run time, which would otherwise drop the
// translation silently) and lists each one that does not, and each message
// the default source lacks, as FILE:LINE on standard output.
#include <string>

#include "gencat_lib.h"
#include "replace_file.h"

#include "runtime/msg/diag.h"
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/msg/locale.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

enum : int { EXIT_OK = 0, EXIT_FAULT = 1, EXIT_USAGE = 2 };

const char USAGE[] = "Usage: gencat catalog-file source-file ...\n"
                     "       gencat -c default-source translation-source ...\n";

bool is_stdio(const char *name) { return !strcmp(name, "-"); }

// Reads a whole file, or standard input for "-"; false with errno set.
bool read_all(const char *name, std::string &out)
{
    int fd = is_stdio(name) ? 0 : open(name, O_RDONLY);
    if (fd < 0)
        return false;
    char block[8192];
    int got;
    while ((got = read(fd, block, sizeof block)) > 0)
        out.append(block, (size_t)got);
    if (fd != 0) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return got == 0;
}

bool write_all(int fd, const std::string &data)
{
    size_t done = 0;
    while (done < data.size()) {
        int put = write(fd, data.data() + done, (unsigned)(data.size() - done));
        if (put <= 0) {
            if (put == 0)
                errno = E_NOSPC;
            return false;
        }
        done += (size_t)put;
    }
    return true;
}

// Merges an existing catalog into `sets`. A missing file is no fault.
int load_existing(const char *name, gencat::Sets &sets)
{
    std::string image;
    if (!read_all(name, image)) {
        if (errno == W_FILE_NOT_FOUND)
            return EXIT_OK;
        report_error("%s", name);
        return EXIT_FAULT;
    }
    if (!gencat::read_catalog(image, sets)) {
        report_warning("%s: not a message catalog", name);
        return EXIT_FAULT;
    }
    return EXIT_OK;
}

const char *shown_name(const char *name) { return is_stdio(name) ? "(standard input)" : name; }

// Reads and parses one source; false after a report.
bool load_source(const char *name, gencat::Sets &sets, gencat::Lines *lines = nullptr)
{
    std::string source;
    if (!read_all(name, source)) {
        report_error("%s", name);
        return false;
    }
    gencat::SourceError fault;
    if (!gencat::parse_source(source, sets, fault, lines)) {
        report_warning("%s:%d: %s", shown_name(name), fault.line, fault.message.c_str());
        return false;
    }
    return true;
}

// gencat -c: EXIT_OK when every translation fits the default texts,
// EXIT_FAULT when one does not or a source cannot be read.
int check(int count, char **names)
{
    gencat::Sets defaults;
    if (!load_source(names[0], defaults))
        return EXIT_FAULT;
    int status = EXIT_OK;
    for (int i = 1; i < count; ++i) {
        gencat::Sets translation;
        gencat::Lines lines;
        if (!load_source(names[i], translation, &lines)) {
            status = EXIT_FAULT;
            continue;
        }
        for (const gencat::Mismatch &m : gencat::check_translation(defaults, translation, lines)) {
            printf("%s:%d: message %d of set %d: %s\n", shown_name(names[i]), m.line, m.number,
                   m.set,
                   m.unknown ? "not among the default texts"
                             : "takes other arguments than its default text");
            status = EXIT_FAULT;
        }
    }
    return status;
}

// Writes the catalog beside its final name, then renames it into place.
int store(const char *name, const std::string &image)
{
    if (is_stdio(name))
        return write_all(1, image) ? EXIT_OK : (report_error("standard output"), EXIT_FAULT);
    std::string temp = std::string(name) + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        report_error("%s", temp.c_str());
        return EXIT_FAULT;
    }
    bool written = write_all(fd, image);
    int saved = errno;
    if (close(fd) < 0 && written) {
        written = false;
        saved = errno;
    }
    errno = saved;
    if (!written || replace_file(temp.c_str(), name) < 0) {
        report_error("%s", written ? name : temp.c_str());
        saved = errno;
        remove_file(temp.c_str());
        errno = saved;
        return EXIT_FAULT;
    }
    return EXIT_OK;
}

} // namespace

int main(int argc, char **argv, char **)
{
    setlocale(LC_ALL, "");
    utility_name = "gencat";
    if (argc < 3 || (!strcmp(argv[1], "-c") && argc < 4)) {
        fputs(USAGE, stderr);
        return EXIT_USAGE;
    }
    if (!strcmp(argv[1], "-c"))
        return check(argc - 2, argv + 2);
    const char *catalog = argv[1];
    gencat::Sets sets;
    if (!is_stdio(catalog)) {
        int status = load_existing(catalog, sets);
        if (status != EXIT_OK)
            return status;
    }
    for (int i = 2; i < argc; ++i)
        if (!load_source(argv[i], sets))
            return EXIT_FAULT;
    std::string problem;
    std::string image = gencat::write_catalog(sets, problem);
    if (image.empty()) {
        report_warning("%s: %s", catalog, problem.c_str());
        return EXIT_FAULT;
    }
    return store(catalog, image);
}

} // namespace norv
