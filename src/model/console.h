#pragma once
// Where the solver's progress lines go. Tests and the batch program capture
// or silence them; the default writes each line to standard output.

#include <functional>
#include <string_view>

namespace corvane {

using ConsoleSink = std::function<void(std::string_view line)>;

// Writes the line and a newline to standard output.
ConsoleSink stdout_console();

// Drops every line.
ConsoleSink silent_console();

// True for an empty sink or one silent_console() made: a line sent there
// need not be formatted at all.
bool drops_every_line(const ConsoleSink& console);

}  // namespace corvane
