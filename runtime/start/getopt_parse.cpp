// The option parser behind getopt: one step over a private record, no
// output and no process-wide state, so it can be tested and fuzzed alone.
#include "runtime/start/getopt.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

const char plus_missing[] = "%s: Option + argument missing\n";
const char argument_missing[] = "%s: Option %c%c argument missing\n";
const char unknown_option[] = "%s: Unknown option %c%c\n";

// What the option string asks for besides its letters.
struct Syntax {
    bool silent = false;        // leading ':'
    bool plus_options = false;  // then a '+' not followed by another '+'
    bool plus_value = false;    // any other '+'
};

Syntax read_syntax(const char *optstring)
{
    Syntax s;
    const char *p = optstring;
    if (*p == ':') {
        s.silent = true;
        ++p;
    }
    if (p[0] == '+' && p[1] != '+') {
        s.plus_options = true;
        ++p;
    }
    s.plus_value = strchr(p, '+') != nullptr;
    return s;
}

// The option string's entry for letter `c`. The characters that carry
// meaning in the option string (':', ';', '+') are never letters.
const char *find_letter(const char *optstring, int c)
{
    if (c == ':' || c == ';' || c == '+' || c == 0)
        return nullptr;
    return strchr(optstring, c);
}

void set_message(GetoptMessage &m, int number, const char *text, const char *descriptor,
                 int prefix, int option)
{
    m.number = number;
    m.text = text;
    m.descriptor = descriptor;
    m.prefix = prefix;
    m.option = option;
}

bool quiet(const GetoptState &st, const Syntax &s) { return s.silent || !st.opterr; }

// On to the next element once the current one is used up.
void step_past_end(GetoptState &st, const char *a)
{
    if (st.position > 0 && !a[st.position]) {
        st.position = 0;
        ++st.optind;
    }
}

// "+value" or "+ value": the pseudo-option '+'.
int plus_value(GetoptState &st, int argc, char *const argv[], const Syntax &s,
               GetoptMessage &message)
{
    char *a = argv[st.optind++];
    st.optopt = '+';
    st.optarg = a + 1;
    if (*st.optarg)
        return '+';
    if (st.optind < argc) {
        st.optarg = argv[st.optind++];
        return '+';
    }
    st.optarg = nullptr;
    if (!quiet(st, s))
        set_message(message, 5078, plus_missing, "E _", 0, 0);
    return s.silent ? ':' : '?';
}

} // namespace

int getopt_parse(GetoptState &st, int argc, char *const argv[], const char *optstring,
                 GetoptMessage &message)
{
    message = GetoptMessage{};
    st.optplus = 0;
    if (st.optind == 0) {
        st.optind = 1;
        st.position = 0;
    }
    Syntax s = read_syntax(optstring);
    if (st.optind < 0 || st.optind >= argc)
        return -1;
    char *a = argv[st.optind];
    if (!a)
        return -1;
    // A position left over from another element (optind was moved by the
    // caller) would point past this one's end.
    if (st.position < 0 || (st.position > 0 && (size_t)st.position >= strlen(a)))
        st.position = 0;

    if (st.position == 0) {
        if (a[0] == '+') {
            if (s.plus_value)
                return plus_value(st, argc, argv, s, message);
            if (!s.plus_options || !a[1])
                return -1;
        } else if (a[0] == '-') {
            if (!a[1]) {
                if (!strchr(optstring, '-'))
                    return -1;
                ++st.optind;
                st.optarg = nullptr;
                st.optopt = '-';
                return '-';
            }
            if (a[1] == '-' && !a[2]) {
                ++st.optind;
                return -1;
            }
        } else {
            return -1;  // the first operand
        }
        st.position = 1;
    }

    // Every letter of a "+" element counts as a "+" option, not just the first.
    st.optplus = a[0] == '+';
    int prefix = st.optplus ? '+' : '-';
    int c = (unsigned char)a[st.position++];
    st.optopt = c;

    const char *entry = find_letter(optstring, c);
    if (!entry) {
        if (!quiet(st, s))
            set_message(message, 613, unknown_option, "E utility_name option", prefix, c);
        step_past_end(st, a);
        return '?';
    }
    st.optarg = nullptr;
    if (entry[1] == ':' || entry[1] == ';') {
        st.optarg = a + st.position;
        ++st.optind;
        st.position = 0;
        if (!*st.optarg) {
            if (entry[1] == ';') {
                st.optarg = nullptr;  // an optional argument must be attached
            } else if (st.optind < argc) {
                st.optarg = argv[st.optind++];
            } else {
                st.optarg = nullptr;
                if (!quiet(st, s))
                    set_message(message, 614, argument_missing, "E _ option", prefix, c);
                return s.silent ? ':' : '?';
            }
        }
        return c;
    }
    step_past_end(st, a);
    return c;
}

} // namespace norv
