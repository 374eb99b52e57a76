// getopt's parser against the C library's getopt (kept from permuting) on
// what both define alike: option strings of letters and ":" (a leading ":"
// for silent errors), arguments without the runtime's "+" and "-" options.
// Every step returns the same character and leaves optind and optarg alike.
#include <unistd.h>
#include <cstring>

#include "fuzz.h"
#include "runtime/start/getopt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    std::string optstring = in.byte() & 1 ? ":" : "";
    for (int n = in.byte() % 8; n; --n) {
        optstring += "abcdxyz?"[in.byte() % 8];
        if (in.byte() & 1)
            optstring += ':';
    }
    std::vector<std::string> words = {"prog"};
    for (int n = in.byte() % 6; n; --n) {
        std::string w;
        for (int k = in.byte() % 5; k; --k)
            w += "-abcdqx:+"[in.byte() % 9];
        words.push_back(w);
    }
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = int(words.size());

    norv::GetoptState st;
    st.opterr = 0;
    ::opterr = 0;
    ::optind = 0;  // the C library's full restart
    std::string theirs_optstring = "+" + optstring;
    std::string what = "\"" + optstring + "\"";
    for (std::string &w : words)
        what += " [" + w + "]";
    for (int step = 0; step < 64; ++step) {
        norv::GetoptMessage m;
        int ours = norv::getopt_parse(st, argc, argv.data(), optstring.c_str(), m);
        int theirs = ::getopt(argc, argv.data(), theirs_optstring.c_str());
        fuzz::check(ours == theirs, "another result than getopt", what);
        fuzz::check(st.optind == ::optind, "another optind than getopt", what);
        if (ours == -1)
            break;
        fuzz::check(st.optarg == ::optarg || ours == '?' || ours == ':',
                    "another optarg than getopt", what);
    }
    return 0;
}
