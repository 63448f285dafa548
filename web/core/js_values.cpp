/*
 * Checks the JavaScript type of a value before converting it. The member readers share one path:
 * has chooses between the fallback and the value, and type_of between converting and throwing.
 * Refusals leave through throw_js_error and become error values in guarded.
 */
#include "js_values.h"

#include <emscripten/bind.h>

#include <cmath>

namespace corvane::web {

void throw_js_error(const std::string& message) { throw ModuleError(message); }

val error_value(const std::string& message) {
    val o = val::object();
    o.set("corvaneError", message);
    return o;
}

std::string type_of(const val& v) { return v.typeOf().as<std::string>(); }

// The memory view only points into v's storage; constructing a Float64Array from it copies the
// elements, so the result outlives v.
val float64_array(const std::vector<double>& v) {
    return val::global("Float64Array").new_(emscripten::typed_memory_view(v.size(), v.data()));
}

val number_array(const std::vector<double>& v) {
    val a = val::array();
    for (double x : v) a.call<void>("push", x);
    return a;
}

bool has(const val& obj, const char* key) {
    // The object itself is tested first, as reading a member of undefined or null raises a
    // JavaScript TypeError. Zero, false and an empty string count as set.
    return !obj.isUndefined() && !obj.isNull() && !obj[key].isUndefined() && !obj[key].isNull();
}

std::vector<double> doubles_of(const val& array_like, const std::string& what) {
    // Elements of a Float64Array are numbers by construction, so the check of each element is
    // skipped.
    if (array_like.instanceof (val::global("Float64Array")))
        return emscripten::convertJSArrayToNumberVector<double>(array_like);
    if (!val::global("Array").call<bool>("isArray", array_like)) throw_js_error(what + " must be an array of numbers");
    const auto n = array_like["length"].as<unsigned>();
    std::vector<double> v(n);
    for (unsigned i = 0; i < n; ++i) {
        const val x = array_like[i];
        // A hole in the array reads as undefined and is refused, while NaN passes because its type
        // is "number".
        if (type_of(x) != "number") throw_js_error(what + " must be an array of numbers, not hold a " + type_of(x));
        v[i] = x.as<double>();
    }
    return v;
}

double number_or(const val& obj, const char* key, double fallback) {
    if (!has(obj, key)) return fallback;
    const val v = obj[key];
    if (type_of(v) != "number") throw_js_error("\"" + std::string(key) + "\" must be a number, not a " + type_of(v));
    return v.as<double>();
}

std::string text_or(const val& obj, const char* key, const std::string& fallback) {
    if (!has(obj, key)) return fallback;
    const val v = obj[key];
    if (type_of(v) != "string") throw_js_error("\"" + std::string(key) + "\" must be a text, not a " + type_of(v));
    return v.as<std::string>();
}

bool flag_or(const val& obj, const char* key, bool fallback) {
    if (!has(obj, key)) return fallback;
    const val v = obj[key];
    if (type_of(v) != "boolean")
        throw_js_error("\"" + std::string(key) + "\" must be true or false, not a " + type_of(v));
    return v.as<bool>();
}

int count_of(const val& obj, const char* key, int lowest, int highest) {
    const double v = number_or(obj, key, NAN);
    // A missing member arrives as NaN and fails the range test. With bounds 1 to 10, 3.5 is in
    // range but differs from its truncated value, so it is refused.
    if (!(v >= lowest && v <= highest) || std::trunc(v) != v)
        throw_js_error("\"" + std::string(key) + "\" must be a whole number from " + std::to_string(lowest) + " to " +
                       std::to_string(highest));
    return static_cast<int>(v);
}

}  // namespace corvane::web
