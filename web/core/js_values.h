#pragma once
// Reading what the page hands over to the module and handing values back:
// JavaScript values to numbers, texts, flags and counts, each refused with
// a message naming the member when it is of the wrong type; and number
// arrays back to JavaScript.

#include <emscripten/val.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::web {

using emscripten::val;

// A mistake in what the page hands over, or a run that failed. Thrown as a
// C++ exception, so that every JavaScript handle on the way is let go; the
// exported functions return it as an error value, which post.js throws as
// an Error with this message. No JavaScript exception is ever thrown
// through the module's code (it would leave the handles held).
struct ModuleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throw_js_error(const std::string& message);

// An error as the exported functions return it ({corvaneError: message}).
val error_value(const std::string& message);

// The exported function's result, or its error as an error value.
template <typename F>
val guarded(F&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        return error_value(e.what());
    }
}

std::string type_of(const val& v);

// A copy owned by JavaScript: valid after the module's memory grows.
val float64_array(const std::vector<double>& v);
val number_array(const std::vector<double>& v);

// Whether `obj` has `key` set to anything but undefined or null.
bool has(const val& obj, const char* key);

// An array of numbers, or a Float64Array, as numbers; anything else refused.
std::vector<double> doubles_of(const val& array_like, const std::string& what);

// A member of the type named, or the fallback when it is not set.
double number_or(const val& obj, const char* key, double fallback);
std::string text_or(const val& obj, const char* key, const std::string& fallback);
bool flag_or(const val& obj, const char* key, bool fallback);

// A count the page hands over (a stage count, a run counter), whole and within `lowest`..`highest`.
int count_of(const val& obj, const char* key, int lowest, int highest);

}  // namespace corvane::web
