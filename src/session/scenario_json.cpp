#include "session/scenario_json.h"

#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "session/json_syntax_error.h"

namespace corvane::batch {

namespace {

using Json = nlohmann::json;

// Hands the text to the parser one character at a time while the reader can
// see how far the parser has read: the parser gives a whole number's value,
// not the text it was written with.
class SharedCursor {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    explicit SharedCursor(const char** at) : at_(at) {}
    reference operator*() const { return **at_; }
    SharedCursor& operator++() {
        ++*at_;
        return *this;
    }
    SharedCursor operator++(int) {
        SharedCursor before = *this;
        ++*at_;
        return before;
    }
    bool operator==(const SharedCursor& other) const { return *at_ == *other.at_; }

private:
    const char** at_;
};

bool in_number(char ch) {
    return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.' || ch == 'e' || ch == 'E';
}

// Receives the parser's events. The top value is at depth 0, the runs at 1,
// a run's members at 2; a member that is an array or object is a single
// value only while it holds nothing.
class ScenarioReader {
public:
    ScenarioReader(const std::string& text, const std::string& path) : text_(text), path_(path) {}

    OptionResult<std::vector<RunKeys>> parse() {
        const char* at = text_.data();
        const char* end = text_.data() + text_.size();
        read_to_ = &at;
        Json::sax_parse(SharedCursor(&at), SharedCursor(&end), this);
        if (refusal_) return *refusal_;
        return std::move(runs_);
    }

    bool null() { return single("null"); }
    bool boolean(bool value) { return single(value ? "true" : "false"); }
    bool number_integer(Json::number_integer_t) { return single(number_text()); }
    bool number_unsigned(Json::number_unsigned_t) { return single(number_text()); }
    bool number_float(Json::number_float_t, const std::string&) { return single(number_text()); }
    bool string(std::string& value) { return single(value); }
    bool binary(Json::binary_t&) { return true; }  // not in a JSON text

    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& name) {
        if (depth_ <= 2) member_name_[depth_] = name;
        // Of two equal keys in one object, one would silently be lost.
        if (!object_keys_.back().insert(name).second)
            refuse((depth_ == 2 ? run_label(runs_.size()) + ": " : "\"" + path_ + "\": ") + "the key \"" + name +
                   "\" is given twice");
        return true;
    }

    bool parse_error(std::size_t bytes_read, const std::string&, const nlohmann::detail::exception& e) {
        // Text that is not JSON is told before anything else in the file.
        const std::string why = json_syntax_error(text_, bytes_read, e.what());
        refusal_ = OptionError{"\"" + path_ + "\" is not valid JSON (" + why + ")"};
        return false;
    }

private:
    // The number just read, as written: the parser has read it and at most
    // the character that ends it.
    std::string number_text() const {
        const char* begin = text_.data();
        const char* last = *read_to_;
        while (last > begin && !in_number(last[-1])) --last;
        const char* first = last;
        while (first > begin && in_number(first[-1])) --first;
        return std::string(first, last);
    }

    // The name of a value in the array or object open at `depth`: an array's
    // elements have none.
    std::string name_at(int depth) const { return is_object_[depth] ? member_name_[depth] : std::string(); }

    std::string run_label(std::size_t number) const { return "run " + std::to_string(number); }

    void refuse(std::string message) {
        if (!refusal_) refusal_ = OptionError{std::move(message)};
    }

    void refuse_not_an_array() { refuse("\"" + path_ + "\" must hold an array of runs"); }

    // A value, or an array or object (`text` null), starting in the array or
    // object open at `depth_`.
    void value_starts(const std::string* text) {
        if (refusal_) return;
        if (depth_ == 0) {
            if (text && !text->empty()) refuse_not_an_array();  // an empty text holds no run
        } else if (depth_ == 1) {
            // A member (even one with an empty name) makes the top an object,
            // not an array; an array or object, or an empty text, is a run.
            if (is_object_[1])
                refuse_not_an_array();
            else if (text && !text->empty())
                refuse(run_label(runs_.size() + 1) + " is not an object");
            else
                runs_.emplace_back();
        } else if (depth_ == 2) {
            if (text)
                runs_.back()[name_at(2)] = *text;
            else
                open_member_ = {name_at(2), false};
        } else if (depth_ == 3 && !open_member_.holds_values) {
            open_member_.holds_values = true;
            refuse(run_label(runs_.size()) + ", \"" + open_member_.name + "\" must be a single value");
        }
    }

    bool single(const std::string& text) {
        value_starts(&text);
        return true;
    }

    bool open(bool object) {
        if (depth_ == 0 && object) refuse_not_an_array();
        value_starts(nullptr);
        object_keys_.emplace_back();
        ++depth_;
        if (depth_ <= 2) is_object_[depth_] = object;
        return true;
    }

    bool close() {
        object_keys_.pop_back();
        --depth_;
        if (depth_ == 2 && !open_member_.holds_values && !refusal_) runs_.back()[open_member_.name] = "";
        return true;
    }

    struct OpenMember {
        std::string name;
        bool holds_values = false;
    };

    const std::string& text_;
    const std::string& path_;
    const char* const* read_to_ = nullptr;
    int depth_ = 0;
    bool is_object_[3] = {};
    std::string member_name_[3];
    OpenMember open_member_;
    std::vector<RunKeys> runs_;
    std::vector<std::set<std::string>> object_keys_;  // of each open array or object
    std::optional<OptionError> refusal_;
};

}  // namespace

OptionResult<std::vector<RunKeys>> scenario_runs(const std::string& text, const std::string& path) {
    if (const OptionCheck nul = json_text_fault(text)) return OptionError{"\"" + path + "\" " + nul->message};
    return ScenarioReader(text, path).parse();
}

}  // namespace corvane::batch
