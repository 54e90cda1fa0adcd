#pragma once

#include <cctype>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace martingale::odds {

// A small strict JSON reader for the tests: whether a text is one JSON value as RFC 8259
// defines it, and for an array of flat objects the members of each as their source text
// ("1e-250", "\"fair\"", "null", "true").
class json_checker {
public:
    using object = std::map<std::string, std::string>;

    // The objects of `text`, an array of objects whose members are strings, numbers, true,
    // false or null; none when `text` is not that (or not JSON at all).
    static std::optional<std::vector<object>> objects_of(std::string_view text) {
        json_checker reader{text};
        std::vector<object> objects;
        reader.blanks();
        if (!reader.take('[')) {
            return std::nullopt;
        }
        reader.blanks();
        if (!reader.take(']')) {
            do {
                reader.blanks();
                auto one = reader.flat_object();
                if (!one) {
                    return std::nullopt;
                }
                objects.push_back(*one);
                reader.blanks();
            } while (reader.take(','));
            if (!reader.take(']')) {
                return std::nullopt;
            }
        }
        reader.blanks();
        return reader.at_ == text.size() ? std::optional{objects} : std::nullopt;
    }

private:
    explicit json_checker(std::string_view text) : text_{text} {}

    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void blanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r')) {
            ++at_;
        }
    }
    bool digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
        return at_ > start;
    }
    std::optional<std::string> string() {
        const std::size_t start = at_;
        if (!take('"')) {
            return std::nullopt;
        }
        while (at_ < text_.size() && text_[at_] != '"') {
            const auto byte = static_cast<unsigned char>(text_[at_]);
            if (byte < 0x20) {
                return std::nullopt;
            }
            if (text_[at_] == '\\') {
                ++at_;
                if (at_ >= text_.size() || std::string_view{"\"\\/bfnrtu"}.find(text_[at_]) == std::string_view::npos) {
                    return std::nullopt;
                }
            }
            ++at_;
        }
        if (!take('"')) {
            return std::nullopt;
        }
        return std::string{text_.substr(start, at_ - start)};
    }
    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    std::optional<std::string> number() {
        const std::size_t start = at_;
        take('-');
        if (take('0')) {
        } else if (at_ < text_.size() && text_[at_] >= '1' && text_[at_] <= '9') {
            digits();
        } else {
            return std::nullopt;
        }
        if (take('.') && !digits()) {
            return std::nullopt;
        }
        if (take('e') || take('E')) {
            if (!take('+')) {
                take('-');
            }
            if (!digits()) {
                return std::nullopt;
            }
        }
        return std::string{text_.substr(start, at_ - start)};
    }
    std::optional<std::string> word() {
        for (const std::string_view w : {"true", "false", "null"}) {
            if (text_.substr(at_, w.size()) == w) {
                at_ += w.size();
                return std::string{w};
            }
        }
        return std::nullopt;
    }
    std::optional<object> flat_object() {
        object members;
        if (!take('{')) {
            return std::nullopt;
        }
        blanks();
        if (take('}')) {
            return members;
        }
        do {
            blanks();
            const auto key = string();
            blanks();
            if (!key || !take(':')) {
                return std::nullopt;
            }
            blanks();
            const std::size_t before = at_;
            auto value = at_ < text_.size() && text_[at_] == '"' ? string() : number();
            if (!value) {
                at_ = before;
                value = word();
            }
            const std::string name = key->substr(1, key->size() - 2);
            if (!value || members.contains(name)) {
                return std::nullopt;  // a key given twice is legal JSON, but never what the command means
            }
            members[name] = *value;
            blanks();
        } while (take(','));
        if (!take('}')) {
            return std::nullopt;
        }
        return members;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace martingale::odds
