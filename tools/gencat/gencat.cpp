// gencat catalog-file source-file...
//
// Compiles message sources into a message catalog. An existing catalog
// file is read first and the sources are merged into it, so a catalog can
// be built up from several runs; "-" as a source reads standard input, "-"
// as the catalog writes it to standard output. The new catalog is written
// under a temporary name beside the old one and renamed over it only when
// it is complete, so a failing run leaves the old catalog as it was.
#include <string>

#include "gencat_lib.h"
#include "replace_file.h"

#include "runtime/diag.h"
#include "runtime/errno.h"
#include "runtime/fd.h"
#include "runtime/locale.h"
#include "runtime/stdio.h"
#include "runtime/string.h"

namespace norv {

namespace {

enum : int { EXIT_OK = 0, EXIT_FAULT = 1, EXIT_USAGE = 2 };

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
    if (argc < 3) {
        fputs("Usage: gencat catalog-file source-file ...\n", stderr);
        return EXIT_USAGE;
    }
    const char *catalog = argv[1];
    gencat::Sets sets;
    if (!is_stdio(catalog)) {
        int status = load_existing(catalog, sets);
        if (status != EXIT_OK)
            return status;
    }
    for (int i = 2; i < argc; ++i) {
        const char *name = argv[i];
        std::string source;
        if (!read_all(name, source)) {
            report_error("%s", name);
            return EXIT_FAULT;
        }
        gencat::SourceError fault;
        if (!gencat::parse_source(source, sets, fault)) {
            report_warning("%s:%d: %s", is_stdio(name) ? "(standard input)" : name, fault.line,
                           fault.message.c_str());
            return EXIT_FAULT;
        }
    }
    std::string problem;
    std::string image = gencat::write_catalog(sets, problem);
    if (image.empty()) {
        report_warning("%s: %s", catalog, problem.c_str());
        return EXIT_FAULT;
    }
    return store(catalog, image);
}

} // namespace norv
