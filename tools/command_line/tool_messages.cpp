#include "command_line/tool_messages.h"

namespace command_line {

std::string refusal_text(const tool_identity& tool, std::string_view what_is_wrong) {
    std::string text{tool.name};
    return text.append(": ").append(what_is_wrong).append("\n").append(tool.usage).append("\n");
}

std::string help_text(const tool_identity& tool, std::string_view description) {
    return std::string{tool.usage}.append("\n").append(description);
}

// MARTINGALE_VERSION is the project's version, given by the build.
std::string version_text(const tool_identity& tool) {
    return std::string{tool.name}.append(" ").append(MARTINGALE_VERSION).append("\n");
}

}  // namespace command_line
