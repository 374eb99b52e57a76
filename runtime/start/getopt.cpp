// getopt as a shim over a reentrant parser: the public variables are copied
// into a private record, the parser runs over it, and they are copied back,
// so they change only as a whole. The parser does no output; the shim prints
// the message it leaves behind.
#include "runtime/start/getopt.h"
#include "runtime/msg/catalog.h"
#include "runtime/io/stdio.h"

namespace norv {

char *optarg = nullptr;
int optind = 1;
int opterr = 1;
int optopt = 0;
int optplus = 0;

namespace {

int position = 0;  // the part of the parser's record that is not public

// The message goes out through the catalog, naming the program as invoked.
void print_getopt_message(const char *program, const GetoptMessage &m)
{
    const char *text = msg_lookup(m.number, m.text, m.descriptor);
    fprintf(stderr, text, program ? program : "", m.prefix, m.option);
}

} // namespace

int getopt(int argc, char *const argv[], const char *optstring)
{
    GetoptState st;
    st.optarg = optarg;
    st.optind = optind;
    st.opterr = opterr;
    st.optopt = optopt;
    st.optplus = optplus;
    st.position = position;
    GetoptMessage message;
    int result = getopt_parse(st, argc, argv, optstring, message);
    optarg = st.optarg;
    optind = st.optind;
    opterr = st.opterr;
    optopt = st.optopt;
    optplus = st.optplus;
    position = st.position;
    if (message.number)
        print_getopt_message(argv[0], message);
    return result;
}

} // namespace norv
