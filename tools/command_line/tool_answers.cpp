#include "command_line/tool_answers.h"

#include <cstdio>
#include <string>

#include "command_line/file_size_limit.h"
#include "reporting/output_sink.h"
#include "reporting/standard_output.h"

namespace command_line {

int write_answer(const tool_identity& tool, std::string_view what, std::string_view text) {
    fail_writes_past_the_file_size_limit();
    martingale::output_stream& out = martingale::standard_output();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.bad()) {
        out.write_out_rest();
    }
    if (out.bad()) {
        const std::string reason = martingale::describe(martingale::standard_output_sink().failure());
        std::string message{tool.name};
        message.append(": cannot write the ").append(what).append(": ").append(reason).append("\n");
        std::fputs(message.c_str(), stderr);
        return 1;
    }
    return 0;
}

int refuse(const tool_identity& tool, std::string_view what_is_wrong) {
    std::fputs(refusal_text(tool, what_is_wrong).c_str(), stderr);
    return refused_status;
}

}  // namespace command_line
