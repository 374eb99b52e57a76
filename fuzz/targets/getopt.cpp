// getopt's parser over a random option string and argument vector, each
// element its own exactly-sized block. The parse must end, keep optind
// inside the vector and optarg inside an element, and leave a message whose
// format fits the arguments the printer gives it.
#include <cstring>
#include <memory>

#include "fuzz.h"
#include "runtime/base/format.h"
#include "runtime/start/getopt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    uint8_t control = in.byte();
    std::string optstring = in.piece();
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<char *> argv;
    size_t chars = 0;
    while (in.n && argv.size() < 16) {
        std::string a = in.piece();
        blocks.emplace_back(new char[a.size() + 1]);
        std::memcpy(blocks.back().get(), a.c_str(), a.size() + 1);
        argv.push_back(blocks.back().get());
        chars += a.size() + 1;
    }
    int argc = int(argv.size());
    if (!argc)
        return 0;  // a program always has its name
    argv.push_back(nullptr);

    norv::GetoptState st;
    st.opterr = control & 1;
    if (control & 2)
        st.optind = 0;  // a restart
    for (size_t step = 0;; ++step) {
        fuzz::check(step <= 2 * chars + 4, "the parse does not end");
        // Now and then the caller moves optind, as a program may.
        if ((control & 4) && step == size_t(control >> 4) && argc)
            st.optind = control % argc;
        norv::GetoptMessage m;
        int c = norv::getopt_parse(st, argc, argv.data(), optstring.c_str(), m);
        fuzz::check(st.optind >= 0 && st.optind <= argc, "optind outside the vector");
        if (st.optarg) {
            bool inside = false;
            for (int i = 0; i < argc; ++i)
                inside |= st.optarg >= argv[i] && st.optarg <= argv[i] + std::strlen(argv[i]);
            fuzz::check(inside, "optarg outside every element");
        }
        if (m.number) {
            char buffer[256];
            norv::format_bounded(buffer, sizeof buffer, m.text, "prog", m.prefix, m.option);
        }
        if (c == -1)
            break;
    }
    return 0;
}
