/*
 * Makes the sinks for progress lines and recognises the silent one by the function it holds.
 */
#include "model/console.h"

#include <cstdio>

namespace corvane {

ConsoleSink stdout_console() {
    return [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    };
}

namespace {
void drop_line(std::string_view) {}
}  // namespace

// Stored as a plain function pointer, the type that target() asks for below.
ConsoleSink silent_console() { return ConsoleSink(&drop_line); }

bool drops_every_line(const ConsoleSink& console) {
    if (!console) return true;
    using LineFunction = void (*)(std::string_view);
    const LineFunction* f = console.target<LineFunction>();
    return f != nullptr && *f == &drop_line;
}

}  // namespace corvane
