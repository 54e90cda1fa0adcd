#include "tests/program/windows/started_program.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

namespace martingale {

namespace {

void check(bool succeeded, const char* what) {
    if (!succeeded) {
        throw std::runtime_error(std::string(what) + " failed with error " + std::to_string(GetLastError()));
    }
}

SECURITY_ATTRIBUTES inheritable() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

// Waits until `pipe` holds data; false if the writer has gone or `until` passes.
bool wait_for_data(HANDLE pipe, deadline until, DWORD& available, DWORD* message_size = nullptr) {
    while (std::chrono::steady_clock::now() < until) {
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, message_size)) {
            return false;
        }
        if (available > 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

void owned_handle::close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
        CloseHandle(handle_);
    }
    handle_ = nullptr;
}

anonymous_pipe::anonymous_pipe() {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    SECURITY_ATTRIBUTES attributes = inheritable();
    check(CreatePipe(&read_end, &write_end, &attributes, 0), "CreatePipe");
    read.reset(read_end);
    write.reset(write_end);
    // Only the program's end is inherited, or the program would keep its own reader.
    check(SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0), "SetHandleInformation");
}

message_pipe::message_pipe() {
    static int count = 0;
    const std::string name =
        "\\\\.\\pipe\\martingale-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    read.reset(CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND,
                                PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 0, 1 << 16, 0, nullptr));
    check(read.get() != INVALID_HANDLE_VALUE, "CreateNamedPipe");
    SECURITY_ATTRIBUTES attributes = inheritable();
    write.reset(CreateFileA(name.c_str(), GENERIC_WRITE, 0, &attributes, OPEN_EXISTING, 0, nullptr));
    check(write.get() != INVALID_HANDLE_VALUE, "CreateFile on the pipe");
}

started_program::started_program(const std::string& path, const std::string& arguments, const char* environment,
                                 HANDLE output, HANDLE errors) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    std::string command_line = "\"" + path + "\"" + (arguments.empty() ? "" : " " + arguments);
    std::vector<char> writable(command_line.begin(), command_line.end());
    writable.push_back('\0');
    PROCESS_INFORMATION started{};
    check(CreateProcessA(path.c_str(), writable.data(), nullptr, nullptr, TRUE, 0, const_cast<char*>(environment),
                         nullptr, &startup, &started),
          "CreateProcess");
    CloseHandle(started.hThread);
    process_.reset(started.hProcess);
}

started_program::~started_program() {
    if (running()) {
        stop();
    }
}

bool started_program::running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> started_program::wait_for(std::chrono::milliseconds wait) const {
    if (WaitForSingleObject(process_.get(), static_cast<DWORD>(wait.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD status = 0;
    check(GetExitCodeProcess(process_.get(), &status), "GetExitCodeProcess");
    return status;
}

void started_program::stop() const {
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), static_cast<DWORD>(std::chrono::milliseconds(patience).count()));
}

std::string read_until(HANDLE pipe, std::size_t size, deadline until) {
    std::string received;
    char buffer[4096];
    DWORD available = 0;
    while (received.size() < size && wait_for_data(pipe, until, available)) {
        const auto wanted =
            static_cast<DWORD>(std::min<std::size_t>({sizeof buffer, available, size - received.size()}));
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, wanted, &got, nullptr)) {
            break;
        }
        received.append(buffer, got);
    }
    return received;
}

finished_program run_to_end(const std::string& path, const std::string& arguments) {
    anonymous_pipe output;
    anonymous_pipe errors;
    started_program program{path, arguments, nullptr, output.write.get(), errors.write.get()};
    output.write.close();
    errors.write.close();
    finished_program run;
    const deadline until = from_now(patience);
    run.output = read_until(output.read.get(), 1 << 20, until);
    run.errors = read_until(errors.read.get(), 1 << 20, until);
    run.status = program.wait_for(patience);
    return run;
}

std::optional<std::string> read_message(HANDLE pipe, deadline until) {
    DWORD available = 0;
    DWORD message_size = 0;
    if (!wait_for_data(pipe, until, available, &message_size)) {
        return std::nullopt;
    }
    std::string message(message_size, '\0');
    DWORD got = 0;
    if (!ReadFile(pipe, message.data(), message_size, &got, nullptr)) {
        return std::nullopt;
    }
    message.resize(got);
    return message;
}

}  // namespace martingale
