// The message-source parser over any source; what it accepts is written as a
// catalog, which the compiler's own reader and the runtime's reader must
// both read back text for text.
#include <string_view>

#include "fuzz.h"
#include "tools/gencat/gencat_lib.h"
#include "runtime/msg/catread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view source(reinterpret_cast<const char *>(data), size);
    gencat::Sets sets;
    gencat::SourceError error;
    if (!gencat::parse_source(source, sets, error)) {
        fuzz::check(error.line >= 1 && !error.message.empty(), "a fault without line or text");
        return 0;
    }
    std::string why;
    std::string image = gencat::write_catalog(sets, why);
    if (image.empty())
        return 0;
    gencat::Sets back;
    fuzz::check(gencat::read_catalog(image, back), "written catalog unreadable");
    for (auto it = sets.begin(); it != sets.end();)
        it = it->second.empty() ? sets.erase(it) : std::next(it);
    fuzz::check(back == sets, "catalog reads back different");

    norv::nl_catd c = norv::catalog_from_image(image.data(), image.size());
    fuzz::check(c != nullptr, "the runtime refuses a written catalog");
    for (const auto &[set, messages] : sets)
        for (const auto &[number, text] : messages) {
            const char *got = norv::catalog_text(c, set, number);
            // A NUL in a text ends it for the runtime.
            fuzz::check(got && std::string_view(got) == std::string_view(text.c_str()),
                        "the runtime reads another text", text);
        }
    norv::catalog_release(c);
    return 0;
}
