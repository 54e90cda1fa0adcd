#include "command_line/option_grammar.h"

#include <algorithm>

#include "command_line/shown_argument.h"

namespace command_line {

const given_option* reading::find(std::string_view name) const {
    const auto found =
        std::find_if(options.begin(), options.end(), [&](const given_option& o) { return o.name == name; });
    return found == options.end() ? nullptr : &*found;
}

std::optional<std::string> reading::value(std::string_view name) const {
    const given_option* const found = find(name);
    return found ? std::optional<std::string>{found->value} : std::nullopt;
}

namespace {

// Reads one command line: the help and the version are noted wherever they stand, while only
// the first refusal is kept, so that neither is judged before the other is seen.
class argument_reader {
public:
    argument_reader(std::span<const option> options, std::span<const std::string> arguments)
        : options_(options), arguments_(arguments) {}

    reading read() {
        bool only_operands = false;
        for (next_ = 0; next_ < arguments_.size();) {
            const std::string& argument = arguments_[next_++];
            if (only_operands || argument == "-" || !argument.starts_with('-')) {
                read_.operands.push_back(argument);
            } else if (argument == "--") {
                only_operands = true;
            } else if (argument.starts_with("--")) {
                read_long(argument);
            } else {
                read_short(argument);
            }
        }
        read_.what = help_ ? asked::help : version_ ? asked::version : refused_ ? asked::refused : asked::run;
        if (read_.what != asked::refused) {
            read_.refusal.clear();
        }
        return std::move(read_);
    }

private:
    // --name, --name=value or --name value.
    void read_long(const std::string& argument) {
        const std::string_view body = std::string_view{argument}.substr(2);
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        const bool value_attached = equals != std::string_view::npos;
        const std::string spelled = "--" + std::string{name};
        if (name == "help" || name == "version") {
            if (value_attached) {
                refuse(spelled + " takes no value");
            } else {
                (name == "help" ? help_ : version_) = true;
            }
            return;
        }
        const auto known =
            std::find_if(options_.begin(), options_.end(), [&](const option& o) { return o.name == name; });
        if (known == options_.end()) {
            refuse("unknown option: " + shown_argument(argument));
        } else if (!known->takes_value && value_attached) {
            refuse(spelled + " takes no value");
        } else if (!known->takes_value) {
            take(*known, spelled, {});
        } else if (value_attached) {
            take(*known, spelled, std::string{body.substr(equals + 1)});
        } else {
            take_next_as_value(*known, spelled);
        }
    }

    // -x, -x value or -xvalue.
    void read_short(const std::string& argument) {
        const char letter = argument[1];
        if (letter == 'h' && argument.size() == 2) {
            help_ = true;
            return;
        }
        const auto known = std::find_if(options_.begin(), options_.end(), [&](const option& o) {
            return o.short_name != '\0' && o.short_name == letter;
        });
        const std::string spelled = argument.substr(0, 2);
        if (known == options_.end() || (!known->takes_value && argument.size() > 2)) {
            refuse("unknown option: " + shown_argument(argument));
        } else if (!known->takes_value) {
            take(*known, spelled, {});
        } else if (argument.size() > 2) {
            take(*known, spelled, argument.substr(2));
        } else {
            take_next_as_value(*known, spelled);
        }
    }

    // The next argument, whatever it looks like, is the value of `known`.
    void take_next_as_value(const option& known, const std::string& spelled) {
        if (next_ == arguments_.size()) {
            refuse(spelled + " needs a value");
        } else {
            take(known, spelled, arguments_[next_++]);
        }
    }

    void take(const option& known, const std::string& spelled, std::string value) {
        if (read_.given(known.name)) {
            refuse("--" + std::string{known.name} + " given twice");
        } else {
            read_.options.push_back({known.name, spelled, std::move(value)});
        }
    }

    void refuse(std::string what_is_wrong) {
        if (!refused_) {
            refused_ = true;
            read_.refusal = std::move(what_is_wrong);
        }
    }

    std::span<const option> options_;
    std::span<const std::string> arguments_;
    std::size_t next_ = 0;
    reading read_;
    bool help_ = false;
    bool version_ = false;
    bool refused_ = false;
};

}  // namespace

reading read_arguments(std::span<const option> options, std::span<const std::string> arguments) {
    return argument_reader{options, arguments}.read();
}

}  // namespace command_line
