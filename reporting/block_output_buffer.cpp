#include "reporting/block_output_buffer.h"

namespace martingale {

block_output_buffer::block_output_buffer(int fd, const descriptor_calls& calls) : fd_(fd), calls_(&calls) {
    start_block();
}

void block_output_buffer::start_block() { setp(block_.data(), block_.data() + block_.size()); }

block_output_buffer::int_type block_output_buffer::overflow(int_type ch) {
    if (failed_) {
        return traits_type::eof();
    }
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        return traits_type::not_eof(ch);  // a flush request: partial blocks stay here
    }
    if (pptr() == epptr()) {
        if (!write_fully(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()), *calls_)) {
            failed_ = true;
            setp(nullptr, nullptr);
            return traits_type::eof();
        }
        start_block();
    }
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

}  // namespace martingale
