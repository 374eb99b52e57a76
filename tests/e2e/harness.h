// The Windows-side harness of the end-to-end tests: starts a program with an
// exact command line and environment block (and, if asked, a parent's
// argument block), feeds its standard input, and captures standard output,
// standard error and the full 32-bit exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"

namespace harness {

struct Run {
    std::string command_line;                      // exactly as CreateProcessA gets it
    std::optional<std::vector<std::string>> env;   // the whole block; nullopt inherits ours
    std::string stdin_data;                        // written to a pipe, then closed
    bool no_stdin = false;                         // start with no standard input handle
    std::string cwd;                               // empty: ours
    // The parent's side of the argument block: the strings, argv[0] first.
    // The harness adds "NORVARGS=<handle in hex>" to the environment.
    std::optional<std::vector<std::string>> arg_block;
    uint32_t arg_block_pid_delta = 0;  // non-zero: write another process id
    std::optional<uint32_t> arg_block_argc;  // a count other than the strings'.
    std::string norvargs_override;     // non-empty: this text instead of the handle
    uint32_t timeout_ms = 60000;
    // The command line and folder as UTF-8, started through CreateProcessW:
    // a wide command line, as a console hands it over.
    bool wide = false;
};

struct Result {
    std::string out;
    std::string err;
    uint32_t status = 0;
    bool timed_out = false;
};

// Runs `exe` (a Windows path) as described.
Result run(const std::string &exe, const Run &how);

// The Windows path of a program built into the build tree's bin folder,
// for example program("cmp") or program("probe").
std::string program(const char *name);

// A fresh scratch folder for one test (Windows path, no trailing slash),
// removed with its contents at the end of the test program.
std::string scratch_dir();

// A program run by name in a scratch folder of its own: files are made
// there, and the program starts there with the command line
// "<program> <words>".
struct Workspace {
    explicit Workspace(std::string program_name);
    std::string program;
    std::string dir;

    std::string path(const std::string &name) const { return dir + "\\" + name; }
    void file(const std::string &name, const std::string &data) const;
    void folder(const std::string &name) const { CreateDirectoryA(path(name).c_str(), nullptr); }
    bool exists(const std::string &name) const;
    Result run(const std::string &words, const std::string &input = "") const;
    // The same with UTF-8 words on a wide command line.
    Result run_wide(const std::string &words) const;

    // The helpers of support/files.h on names inside the workspace.
    std::string read(const std::string &name) const { return support::read_file(path(name)); }
    DWORD attributes(const std::string &name) const { return support::attributes(path(name)); }
    void set_attributes(const std::string &name, DWORD a) const
    {
        support::set_attributes(path(name), a);
    }
    ULONGLONG write_time(const std::string &name) const { return support::write_time(path(name)); }
    void set_times(const std::string &name, ULONGLONG t) const { support::set_times(path(name), t); }
    ULONGLONG index(const std::string &name) const { return support::file_index(path(name)); }
    std::string listing(const std::string &name) const { return support::listing(path(name)); }
    // "<program>: <message>: <system text>" and a line end.
    std::string error_line(const std::string &message, unsigned long code) const
    {
        return support::error_line(program, message, code);
    }
};

// 2001-02-03 04:05:06 UTC as a FILETIME: a time no run of a test makes.
constexpr ULONGLONG OLD_TIME = 126257259060000000ull;

// The Unix name of a Windows path, through Wine's own export ("" when the
// name has none).
std::string unix_name(const std::string &path);

// Runs a Unix command line through /bin/sh (Wine starts ELF programs
// directly) and waits until it has ended: Wine neither waits for a Unix
// process nor hands back its status, so the shell leaves a marker file,
// and callers check the effect. False when it could not be started or did
// not end within a minute.
bool unix_run(const std::string &command);

// A drive letter of the prefix mapped to a folder while the object lives: a
// link in the prefix's dosdevices folder. Tests that may run side by side
// take letters of their own.
struct MappedDrive {
    std::string link;
    MappedDrive(char letter, const std::string &folder);
    ~MappedDrive();
};

// A Unix permission mode given to a file or folder while the object lives,
// `restore` given back at its end (also when an assertion ends the test).
struct UnixMode {
    std::string name;
    std::string restore;
    UnixMode(const std::string &path, const char *mode, const char *restore);
    ~UnixMode();
};

// The current process's environment as a list of entries (for building
// variations of it), without the "=X:" drive entries.
std::vector<std::string> inherited_env();

} // namespace harness
