/*
 * Starts Windows programs for end-to-end tests with pipes as their standard handles, an explicit
 * environment block and, when asked, a shared-memory argument block whose handle is passed in
 * NORVARGS. It feeds standard input and drains both outputs on separate threads while waiting with
 * a timeout. Workspace runs a program with a scratch folder as its working folder and a command
 * line led by the program's name. The Unix helpers go through Wine: unix_name uses Wine's export,
 * unix_run waits for a marker file left by /bin/sh, and MappedDrive and UnixMode undo in their
 * destructors what their constructors did.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace harness {

namespace {

std::wstring utf8_wide(const std::string &s)
{
    // One slot per byte is enough, since UTF-8 never yields more UTF-16 units than bytes; a failed
    // or empty conversion returns 0 and leaves the string empty.
    std::wstring w(s.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), w.data(), (int)w.size());
    w.resize(n > 0 ? n : 0);
    return w;
}

} // namespace

namespace {

std::string win_path(std::string p)
{
    for (char &c : p)
        if (c == '/')
            c = '\\';
    // A Unix absolute path becomes a drive path, for example "/tmp/b" becomes "Z:\tmp\b".
    return "Z:" + p;
}

// Reads a pipe to its end.
void drain(HANDLE h, std::string *out)
{
    char buf[65536];
    DWORD got;
    // Ends when ReadFile fails, which is what a pipe does once every write end is closed, or when
    // it returns zero bytes.
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
        out->append(buf, got);
}

// Each entry ends in a NUL and the block in one more: {"A=1"} gives "A=1\0\0", and an empty list
// gives "\0\0", so the block is never empty.
std::string env_block(const std::vector<std::string> &entries)
{
    std::string block;
    for (const std::string &e : entries) {
        block += e;
        block += '\0';
    }
    if (entries.empty())
        block += '\0';
    block += '\0';
    return block;
}

struct Pipe {
    HANDLE read = nullptr, write = nullptr;
    Pipe(bool child_reads)
    {
        // The pipe is made inheritable, then the parent's end is taken out again.
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        CreatePipe(&read, &write, &sa, 0);
        // Only the child's end is inherited.
        SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
    }
    ~Pipe()
    {
        if (read) CloseHandle(read);
        if (write) CloseHandle(write);
    }
    // Nulls the handle so that the destructor does not close it a second time.
    void close_end(HANDLE &h)
    {
        CloseHandle(h);
        h = nullptr;
    }
};

} // namespace

std::string program(const char *name)
{
    return win_path(NORV_BIN_DIR) + "\\" + name + ".exe";
}

std::string scratch_dir()
{
    // Kept until the test program ends, then removed with their contents.
    static std::vector<std::unique_ptr<support::ScratchDir>> dirs;
    dirs.push_back(std::make_unique<support::ScratchDir>("e2e"));
    return dirs.back()->path;
}

Workspace::Workspace(std::string program_name)
    : program(std::move(program_name)), dir(scratch_dir())
{
}

void Workspace::file(const std::string &name, const std::string &data) const
{
    support::write_file(path(name), data);
}

bool Workspace::exists(const std::string &name) const
{
    return GetFileAttributesA(path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Result Workspace::run_wide(const std::string &words) const
{
    Run how;
    how.command_line = program + " " + words;
    how.cwd = dir;
    how.wide = true;
    return harness::run(harness::program(program.c_str()), how);
}

Result Workspace::run(const std::string &words, const std::string &input) const
{
    Run how;
    how.command_line = program + " " + words;
    how.cwd = dir;
    how.stdin_data = input;
    return harness::run(harness::program(program.c_str()), how);
}

std::vector<std::string> inherited_env()
{
    std::vector<std::string> out;
    char *block = GetEnvironmentStringsA();
    // Walks the block up to its empty entry; entries starting with '=' are the per-drive current
    // folders and are left out.
    for (const char *e = block; *e; e += strlen(e) + 1)
        if (*e != '=')
            out.push_back(e);
    FreeEnvironmentStringsA(block);
    return out;
}

Result run(const std::string &exe, const Run &how)
{
    Result r;
    Pipe in(true), out(false), err(false);

    std::vector<std::string> env = how.env ? *how.env : inherited_env();
    HANDLE mapping = nullptr;
    // The header is 20 bytes: the process id at offset 8, the count at offset 16, then each string
    // with its NUL. For {"a","bc"} the size is 20 + 2 + 3 = 25.
    size_t block_size = 20;
    if (how.arg_block) {
        for (const std::string &a : *how.arg_block)
            block_size += a.size() + 1;
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0,
                                     (DWORD)block_size, nullptr);
        char hex[32];
        // The mapping is inheritable, so the child receives the same handle value, written in
        // lowercase hex with no prefix; an override changes only the text, and the mapping is
        // still made.
        snprintf(hex, sizeof hex, "%lx", (unsigned long)(uintptr_t)mapping);
        env.push_back("NORVARGS=" + (how.norvargs_override.empty() ? std::string(hex)
                                                                  : how.norvargs_override));
    } else if (!how.norvargs_override.empty()) {
        env.push_back("NORVARGS=" + how.norvargs_override);
    }
    std::string block = env_block(env);

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = how.no_stdin ? INVALID_HANDLE_VALUE : in.read;
    si.hStdOutput = out.write;
    si.hStdError = err.write;
    PROCESS_INFORMATION pi{};
    // Wine now and then refuses to start a process under load with
    // ERROR_INTERNAL_ERROR; that is the harness's trouble, not the test's.
    BOOL ok = FALSE;
    // Up to five attempts 50 ms apart, and only ERROR_INTERNAL_ERROR leads to another one.
    for (int attempt = 0; !ok && attempt < 5; ++attempt) {
        if (attempt)
            Sleep(50);
        std::string cmd = how.command_line;
        if (how.wide) {
            std::wstring wcmd = utf8_wide(cmd), wexe = utf8_wide(exe), wcwd = utf8_wide(how.cwd);
            ok = CreateProcessW(wexe.c_str(), wcmd.data(), nullptr, nullptr, TRUE, 0, block.data(),
                                how.cwd.empty() ? nullptr : wcwd.c_str(),
                                reinterpret_cast<STARTUPINFOW *>(&si), &pi);
        } else {
            // With an argument block the child starts suspended, so the header and strings are in
            // place before it can read them.
            ok = CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE,
                                how.arg_block ? CREATE_SUSPENDED : 0, block.data(),
                                how.cwd.empty() ? nullptr : how.cwd.c_str(), &si, &pi);
        }
        if (!ok && GetLastError() != ERROR_INTERNAL_ERROR)
            break;
    }
    // The parent closes the child's ends; otherwise the readers would never see the end of output
    // and the child would never see the end of input.
    in.close_end(in.read);
    out.close_end(out.write);
    err.close_end(err.write);
    if (!ok) {
        r.status = 0xFFFFFFFF;
        r.err = "harness: CreateProcessA failed: " + std::to_string(GetLastError());
        if (mapping)
            CloseHandle(mapping);
        return r;
    }
    if (mapping) {
        char *view = static_cast<char *>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        // A non-zero delta or an explicit count lets a test write a block that does not match the
        // child.
        uint32_t pid = pi.dwProcessId + how.arg_block_pid_delta;
        uint32_t argc = how.arg_block_argc ? *how.arg_block_argc : (uint32_t)how.arg_block->size();
        memcpy(view + 8, &pid, 4);
        memcpy(view + 16, &argc, 4);
        char *p = view + 20;
        for (const std::string &a : *how.arg_block) {
            memcpy(p, a.c_str(), a.size() + 1);
            p += a.size() + 1;
        }
        UnmapViewOfFile(view);
        ResumeThread(pi.hThread);
    }

    // Writing on its own thread keeps a child that writes before reading from blocking both sides.
    // Closing the write end afterwards gives the child end of input, and if the child has already
    // ended, WriteFile fails and the loop stops.
    std::thread feeder([&] {
        DWORD put;
        size_t done = 0;
        while (done < how.stdin_data.size() &&
               WriteFile(in.write, how.stdin_data.data() + done,
                         (DWORD)(how.stdin_data.size() - done), &put, nullptr))
            done += put;
        in.close_end(in.write);
    });
    std::thread out_reader(drain, out.read, &r.out);
    std::thread err_reader(drain, err.read, &r.err);

    if (WaitForSingleObject(pi.hProcess, how.timeout_ms) == WAIT_TIMEOUT) {
        // The status of a timed-out run is 0xDEAD.
        TerminateProcess(pi.hProcess, 0xDEAD);
        WaitForSingleObject(pi.hProcess, INFINITE);
        r.timed_out = true;
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    r.status = code;
    // Joined only after the child has ended, once its ends of the pipes are closed.
    feeder.join();
    out_reader.join();
    err_reader.join();
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (mapping)
        CloseHandle(mapping);
    return r;
}

std::string unix_name(const std::string &path)
{
    using Convert = char *(CDECL *)(LPCWSTR);
    // Looked up at run time, so outside Wine the pointer is null and the result is "".
    auto convert = reinterpret_cast<Convert>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
    if (!convert)
        return "";
    // Each byte becomes one wide character, so only ASCII paths convert as intended.
    std::wstring wide(path.begin(), path.end());
    char *name = convert(wide.c_str());
    std::string s = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return s;
}

bool unix_run(const std::string &command)
{
    // The counter together with the process id gives each marker a name of its own.
    static int serial;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string name = "norv_unix_done_" + std::to_string(GetCurrentProcessId()) + "_" +
                       std::to_string(++serial);
    std::string marker = std::string(temp) + name;
    // The ";" makes touch run whether or not the command succeeds, so the marker shows only that
    // the command ended.
    std::string line =
        "Z:\\bin\\sh -c \"" + command + "; touch " + unix_name(temp) + "/" + name + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return false;
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // 6000 waits of 10 ms each make one minute.
    for (int i = 0; i < 6000 && GetFileAttributesA(marker.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(10);
    return DeleteFileA(marker.c_str()) != 0;
}

MappedDrive::MappedDrive(char letter, const std::string &folder)
{
    const char *prefix = getenv("WINEPREFIX");
    // For letter 'O' the link is "<prefix>/dosdevices/o:"; if WINEPREFIX is unset, the path starts
    // at "/dosdevices/". With -sfn, ln replaces a link that is already there.
    link = std::string(prefix ? prefix : "") + "/dosdevices/" + (char)tolower(letter) + ":";
    EXPECT_TRUE(unix_run("ln -sfn " + unix_name(folder) + " " + link)) << link;
}

MappedDrive::~MappedDrive() { unix_run("rm -f " + link); }

UnixMode::UnixMode(const std::string &path, const char *mode, const char *restore)
    : name(unix_name(path)), restore(restore)
{
    // The destructor applies restore whether or not this chmod succeeded.
    EXPECT_TRUE(unix_run(std::string("chmod ") + mode + " " + name)) << path;
}

UnixMode::~UnixMode() { unix_run("chmod " + restore + " " + name); }

} // namespace harness
