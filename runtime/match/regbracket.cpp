// Bracket expressions of regular expressions, through the shared reader:
// "^" complements, a range end may start another range, a class, equivalence
// or collating name must have its closing pair, and an equivalence class may
// spell its character as a collating symbol. With ignore-case every member
// brings its case partner.
#include "runtime/match/bracket.h"
#include "runtime/match/regex_node.h"
#include "runtime/base/ctype.h"
#include "runtime/base/string.h"

namespace norv {

int parse_bracket(const char **cursor, bool icase, uint8_t set[32], bool *complement)
{
    static constexpr BracketSyntax syntax{'^', true, true, true};
    static constexpr int codes[] = {0, REG_ECOLLATE, REG_ECTYPE, REG_ERANGE, REG_EBRACK};
    Bracket b = read_bracket(*cursor, *cursor + strlen(*cursor), syntax);
    if (b.error)
        return codes[b.error];
    CharSet members = b.members;
    for (int c = 1; c < 256 && icase; ++c)
        if (b.members.has((unsigned char)c))
            members.add((unsigned char)case_partner(c));
    memcpy(set, members.bits, 32);
    *complement = b.complement;
    *cursor = b.end;
    return 0;
}

} // namespace norv
