// The seven category records and the name resolution of setlocale.
#include "runtime/msg/locale.h"
#include "runtime/base/heap.h"
#include "runtime/base/process.h"
#include "runtime/base/string.h"

namespace norv {

const LocaleData posix_locale = {
    "^[yY]",
    "^[nN]",
    "/etc/nls/charmap/ISO_8859-1",
    "%a %b %e %H:%M:%S %Y",
    "%m/%d/%y",
    "%H:%M:%S",
    "%I:%M:%S %p",
    "AM",
    "PM",
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"January", "February", "March", "April", "May", "June", "July", "August",
     "September", "October", "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    ".",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    127, 127, 127, 127, 127, 127, 127, 127,
};

namespace {

const char posix_name[] = "POSIX";

struct Category {
    const char *category_name;  // also the name of its environment variable
    const char *current;        // posix_name, or a heap copy owned here
    unsigned char state;
};

Category categories[] = {
    {"LC_CTYPE", posix_name, 0},
    {"LC_COLLATE", posix_name, 0},
    {"LC_TIME", posix_name, 0},
    {"LC_NUMERIC", posix_name, 0},
    {"LC_MONETARY", posix_name, 0},
    {"LC_MESSAGES", posix_name, 0},
    {"LC_ALL", posix_name, 0},
};

LocaleAllocator allocate = malloc;

bool valid_category(int category) { return category >= LC_CTYPE && category <= LC_ALL; }

// Looks a name up in the locale data. There is no data to load, so the probe
// only takes and returns its one-character placeholder: the check passes for
// every name and fails only when memory runs out.
bool check_name(const char *name)
{
    if (!strcmp(name, posix_name))
        return true;
    void *placeholder = allocate(1);
    if (!placeholder)
        return false;
    free(placeholder);
    return true;
}

bool select_name(int category, const char *name)
{
    Category &c = categories[category];
    if (!strcmp(c.current, name))
        return true;
    size_t n = strlen(name) + 1;
    char *copy = static_cast<char *>(allocate(n));
    if (!copy)
        return false;
    memcpy(copy, name, n);
    if (c.current != posix_name)
        free(const_cast<char *>(c.current));
    c.current = copy;
    c.state = LOCALE_CHANGED;
    return true;
}

// Every category, LC_ALL last; stops at the first failure.
bool select_everywhere(const char *name)
{
    for (int category = LC_CTYPE; category <= LC_ALL; ++category)
        if (!select_name(category, name))
            return false;
    return true;
}

// A category's name from the environment: LC_ALL, its own variable, LANG.
// A variable that is set counts even when it is empty.
const char *name_from_environment(int category)
{
    const char *name = getenv("LC_ALL");
    if (!name)
        name = getenv(categories[category].category_name);
    if (!name)
        name = getenv("LANG");
    if (!name || !check_name(name))
        name = posix_name;
    return name;
}

// LC_ALL from the environment: a non-empty LC_ALL wins outright; otherwise
// each category takes its own variable or LANG, and LC_ALL follows LC_CTYPE.
bool select_all_from_environment()
{
    const char *all = getenv("LC_ALL");
    if (all && *all)
        return check_name(all) && select_everywhere(all);

    const char *fallback = getenv("LANG");
    if (!fallback || !check_name(fallback))
        fallback = posix_name;
    for (int category = LC_CTYPE; category < LC_ALL; ++category) {
        const char *name = getenv(categories[category].category_name);
        if (!name || !check_name(name))
            name = fallback;
        select_name(category, name);  // a failure leaves the category as it was
    }
    return select_name(LC_ALL, categories[LC_CTYPE].current);
}

} // namespace

const char *setlocale(int category, const char *name)
{
    if (!valid_category(category))
        return nullptr;
    if (!name)
        return categories[category].current;

    bool ok;
    if (*name)
        ok = check_name(name)
             && (category == LC_ALL ? select_everywhere(name) : select_name(category, name));
    else if (category == LC_ALL)
        ok = select_all_from_environment();
    else
        ok = select_name(category, name_from_environment(category));
    if (!ok)
        return nullptr;

    if (categories[LC_CTYPE].state)
        locale_data_hook(LC_CTYPE);
    return categories[category].current;
}

unsigned char locale_state(int category)
{
    return valid_category(category) ? categories[category].state : 0;
}

void locale_mark(int category, unsigned char bits)
{
    if (valid_category(category))
        categories[category].state |= bits;
}

int locale_data_hook(int) { return 0; }

LocaleAllocator set_locale_allocator(LocaleAllocator alloc)
{
    LocaleAllocator previous = allocate;
    allocate = alloc ? alloc : malloc;
    return previous;
}

} // namespace norv
