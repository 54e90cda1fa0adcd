#pragma once

namespace martingale {

// The two ends of a one-way channel from a child process to the test, both closed on
// exec so that a child holds only the end it is given.
struct pipe_ends {
    enum kind {
        byte_stream,  // a pipe
        records,      // a sequenced-packet socket pair: every write() arrives as one record
    };

    explicit pipe_ends(kind channel = byte_stream);
    ~pipe_ends();
    pipe_ends(const pipe_ends&) = delete;
    pipe_ends& operator=(const pipe_ends&) = delete;

    void close_read();
    void close_write();

    int read = -1;
    int write = -1;
};

}  // namespace martingale
