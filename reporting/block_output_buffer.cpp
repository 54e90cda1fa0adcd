#include "reporting/block_output_buffer.h"

namespace martingale {

block_output_buffer::block_output_buffer(block_sink& sink) : sink_(&sink) { start_block(); }

void block_output_buffer::start_block() { setp(block_.data(), block_.data() + block_.size()); }

block_output_buffer::int_type block_output_buffer::overflow(int_type ch) {
    if (failed_) {
        return traits_type::eof();
    }
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        // Asked to write out what is pending, with no character to add: a partial block
        // stays, and a full one waits for the character after it.
        return traits_type::not_eof(ch);
    }
    if (pptr() == epptr()) {
        // On failure the put area stays full, so every later character comes back here.
        if (!sink_->write_block({pbase(), pptr()})) {
            failed_ = true;
            return traits_type::eof();
        }
        start_block();
    }
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

// A flush writes nothing: a partial block stays in the buffer, and the stream stays good.
int block_output_buffer::sync() { return 0; }

}  // namespace martingale
