#pragma once

#include <streambuf>

// Standard input and output as zav3ctl uses them, straight on descriptors 0 and 1, so that it
// knows what went wrong: a read that fails (a closed descriptor, a folder given as input)
// raises instead of passing for the end of the input, and a reader that went away (a closed
// pipe) is told apart from a full disk.

// Which of descriptors 0, 1 and 2 the program was started without. Each such one is opened on
// the null device, so that no file the program opens later takes its number and receives what
// was meant for standard output.
struct ClosedStandardStreams {
    bool input = false;
    bool output = false;
    bool error = false;
};
ClosedStandardStreams occupyClosedStandardStreams();

// Standard input. A read that fails, or any read of an input that was closed, raises ZavError
// ("cannot read standard input: Is a directory"); a stream with badbit among its exceptions
// hands that on to its reader.
class StandardInputBuffer : public std::streambuf {
public:
    explicit StandardInputBuffer(bool closed) : closed_(closed) {}

protected:
    int_type underflow() override;

private:
    bool closed_;
    char buffer_[65536];
};

// Standard output (descriptor 1), or standard error (2). A write that fails makes the stream
// bad; readerGone says when it failed because nothing reads the pipe any more. On Windows a
// console is given the text as characters (UTF-16), so that it shows every script whatever its
// code page; a file or a pipe gets the bytes as they are.
class StandardOutputBuffer : public std::streambuf {
public:
    explicit StandardOutputBuffer(bool closed, int descriptor = 1);
    ~StandardOutputBuffer() override;
    StandardOutputBuffer(const StandardOutputBuffer&) = delete;
    StandardOutputBuffer& operator=(const StandardOutputBuffer&) = delete;

    bool readerGone() const { return readerGone_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool writeOut();

    bool closed_;
    int descriptor_;
    void* console_ = nullptr; // the console's handle on Windows, when the output is one
    bool failed_ = false;
    bool readerGone_ = false;
    char buffer_[65536];
    // The start of a character that the last write cut off, sent with the next.
    char carried_[4] = {};
    std::size_t carriedLength_ = 0;
};
