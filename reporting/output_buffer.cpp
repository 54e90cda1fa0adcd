#include "reporting/output_buffer.h"

#include <cstring>

namespace martingale {

output_buffer::output_buffer(output_sink& sink) : sink_(&sink) { start_buffer(); }

void output_buffer::start_buffer() { setp(text_.data(), text_.data() + output_buffer_size); }

bool output_buffer::send_buffer(const char* end) {
    if (failed_ || !sink_->write_buffer({pbase(), end})) {
        // The put area stays full, so every later character goes to overflow, which
        // refuses it.
        failed_ = true;
        pbump(static_cast<int>(epptr() - pptr()));
        return false;
    }
    start_buffer();
    return true;
}

bool output_buffer::take_across(std::size_t count) {
    const std::size_t past_the_end = count - static_cast<std::size_t>(epptr() - pptr());
    if (!send_full_buffer()) {
        return false;
    }
    // What ran past the end begins the next buffer; a copy of fixed size moves it.
    std::memcpy(text_.data(), text_.data() + output_buffer_size, output_buffer_slack);
    pbump(static_cast<int>(past_the_end));
    return true;
}

output_buffer::int_type output_buffer::overflow(int_type ch) {
    if (failed_) {
        return traits_type::eof();
    }
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        // Asked to write out what is pending, with no character to add: a partial buffer
        // stays, and a full one waits for the character after it.
        return traits_type::not_eof(ch);
    }
    if (pptr() == epptr() && !send_full_buffer()) {
        return traits_type::eof();
    }
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

bool output_buffer::write_out_rest() {
    if (!failed_ && pptr() == pbase()) {
        return true;  // nothing left to write
    }
    return send_buffer(pptr());
}

// A flush writes nothing: a partial buffer stays, and the stream stays good.
int output_buffer::sync() { return 0; }

}  // namespace martingale
