/*
 * Builds captureless line sinks, so copies carry no state.
 */
#include "model/console.h"

#include <cstdio>

namespace corvane {

ConsoleSink stdout_console() {
    return [](std::string_view line) {
        // A view may lack a terminating null, so its length bounds the write.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    };
}

ConsoleSink silent_console() {
    return [](std::string_view) {};
}

}  // namespace corvane
