/*
 * Serves the emulated phone over the master side of a pseudo-terminal. run polls and reads bytes
 * into input_, takeFrames cuts out each complete frame, answer checks the payload and calls the
 * phone, and sendAnswer writes the answer frame through writeAll, paced to a baud rate when one is
 * set. input_ keeps a partial frame between reads, and firstByteAt_ and lineFreeAt_ keep the
 * simulated line's clock across requests and answers. Test options can damage one answer or end
 * serving at a given request.
 */
#include "line_server.h"

#include "gbp_results.h"
#include "serial/line_frame.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// The longest single wait in poll, so stop is seen at least this often; it is also the pause after
// a hang-up.
constexpr int PollMs = 100;
// An answer nobody reads for this long is given up.
constexpr std::chrono::seconds WriteStall{10};
// Bytes written at once while pacing: about 5.6 ms of line time at 115200 baud.
constexpr std::size_t PaceChunk = 64;

// Every answer payload starts with the phone's result as a 32-bit field; a read appends its bytes
// after it.
std::vector<std::uint8_t> resultPayload(int result) {
    std::vector<std::uint8_t> payload;
    line::putInt32(payload, result);
    return payload;
}

// Whether a request of this operation may carry this payload.
bool payloadFits(line::Op op, const std::uint8_t* payload, std::size_t size) {
    // Init and End carry nothing; Clear and Size carry group and slot; Read and Write carry the
    // transfer fields, with a flag byte at offset 2 and a 32-bit length at offset 3.
    switch (op) {
    case line::Op::Init:
    case line::Op::End:
        return size == 0;
    case line::Op::Clear:
    case line::Op::Size:
        return size == 2;
    case line::Op::Read:
        // A read request holds only the fields, and asks for at most line::MaxTransfer bytes.
        return size == line::TransferFieldsSize && line::getInt32(payload + 3) <= line::MaxTransfer;
    case line::Op::Write: {
        if (size < line::TransferFieldsSize)
            return false;
        const std::int32_t length = line::getInt32(payload + 3);
        // Data follows only when the flag is set and the length is positive, and then exactly
        // length bytes: with the flag set and length 5 the payload is TransferFieldsSize + 5
        // bytes; with the flag clear it is the fields alone.
        const bool carries = (payload[2] & line::BufferGiven) && length > 0;
        return size == line::TransferFieldsSize + (carries ? static_cast<std::size_t>(length) : 0);
    }
    }
    // Reached only for a value that is none of the six operations.
    return false;
}

} // namespace

LineServer::LineServer(int fd, EmulatedPhone& phone, LineServerOptions options)
    : fd_(fd), phone_(phone), options_(options) {}

// Line time for a count of bytes at options_.baud, worked out in nanoseconds so that short pieces
// do not round to zero. It is called only when baud is above 0.
LineServer::Clock::duration LineServer::byteTime(std::size_t bytes) const {
    const auto perSecond = static_cast<std::int64_t>(line::BytesPerSecondAt(options_.baud));
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(static_cast<std::int64_t>(bytes) * 1000000000 / perSecond));
}

// chunk is scratch space for one read; its bytes move into input_ and stay there until a whole
// frame is present.
LineServer::Ended LineServer::run(const std::atomic<bool>& stop) {
    std::uint8_t chunk[4096];
    while (!stop) {
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = poll(&waiting, 1, PollMs);
        // A timeout, an error, or an event other than input (such as a hang-up) all go back to
        // checking stop.
        if (ready <= 0 || !(waiting.revents & POLLIN)) {
            // Nobody on the other end: wait rather than spin on the hang-up.
            if (ready > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
            continue;
        }
        // The master is non-blocking, so a read with nothing to give returns at once; a failed or
        // empty read just loops.
        const ssize_t got = read(fd_, chunk, sizeof chunk);
        if (got <= 0)
            continue;
        // Marks when the first byte of the pending request arrived, so its own line time can be
        // counted from there.
        if (input_.empty())
            firstByteAt_ = Clock::now();
        input_.insert(input_.end(), chunk, chunk + got);
        if (!takeFrames(stop))
            return Ended::CablePulled;
    }
    return Ended::Stopped;
}

bool LineServer::takeFrames(const std::atomic<bool>& stop) {
    while (input_.size() >= line::HeaderSize) {
        const auto header = line::decodeHeader(input_.data());
        // With no valid header at the front, one byte is dropped and the next position is tried,
        // so the reader finds the next frame again.
        if (!header) {
            input_.erase(input_.begin());
            continue;
        }
        // For example, a 2-byte payload makes a frame of HeaderSize + 2 + TrailerSize bytes.
        const std::size_t frameSize = line::HeaderSize + header->length + line::TrailerSize;
        if (input_.size() < frameSize)
            return true;
        // Counted only once a frame is complete. With pullCableAt 3, the third complete request
        // ends serving unanswered; 0 never matches, because the count starts at 1.
        if (++requests_ == options_.pullCableAt)
            return false;
        const std::size_t requestBytes = frameSize;
        // A damaged or senseless request is answered as such, so the caller need not wait.
        std::vector<std::uint8_t> payload;
        // A bad trailer or a refusal from answer both leave payload empty, and both are answered
        // with DamagedFrame.
        if (line::trailerMatches(input_.data(), frameSize))
            payload = answer(header->kind, input_.data() + line::HeaderSize, header->length);
        if (payload.empty())
            payload = resultPayload(line::DamagedFrame);
        input_.erase(input_.begin(), input_.begin() + static_cast<long>(frameSize));
        // The answer kind is the request kind with AnswerBit set, and it repeats the request's
        // sequence.
        const auto kind = static_cast<std::uint8_t>(header->kind | line::AnswerBit);
        // The request itself took its time on the line before the answer could start.
        if (options_.baud > 0)
            lineFreeAt_ = std::max(lineFreeAt_, firstByteAt_ + byteTime(requestBytes));
        // Any bytes still in input_ belong to the next request, so its clock restarts now.
        firstByteAt_ = Clock::now();
        // An answer that cannot be delivered is lost, as on a real line; serving goes on.
        sendAnswer(line::encodeFrame(kind, header->sequence, payload), stop);
    }
    return true;
}

// Gives the answer payload, or an empty one when the kind is not 1 to 6 or the payload does not
// fit the operation.
std::vector<std::uint8_t> LineServer::answer(std::uint8_t kind, const std::uint8_t* payload,
                                             std::size_t size) {
    const auto op = static_cast<line::Op>(kind);
    if (kind < 1 || kind > 6 || !payloadFits(op, payload, size))
        return {};
    // The section comes from the first two bytes; Init and End carry none and get a default
    // section.
    const NvmSection section = size >= 2 ? NvmSection{payload[0], payload[1]} : NvmSection{};
    switch (op) {
    case line::Op::Init:
        // The phone's own port constant is passed; the request carries no port.
        return resultPayload(phone_.initGbpMode(EmulatedPhone::PhonePort));
    case line::Op::End:
        return resultPayload(phone_.endGbpMode());
    case line::Op::Clear:
        return resultPayload(phone_.clearSection(section));
    case line::Op::Size:
        return resultPayload(phone_.sectionSize(section));
    case line::Op::Write: {
        const bool given = payload[2] & line::BufferGiven;
        const std::uint8_t none = 0;
        // Data starts after group, slot, flag and the 4-byte length. With no data bytes, a
        // one-byte dummy stands in, and only given decides whether the phone sees nullptr.
        const std::uint8_t* data = size > line::TransferFieldsSize ? payload + 7 : &none;
        return resultPayload(
            phone_.writeSection(section, given ? data : nullptr, line::getInt32(payload + 3)));
    }
    case line::Op::Read: {
        const bool given = payload[2] & line::BufferGiven;
        const std::int32_t wanted = line::getInt32(payload + 3);
        // At least one byte is allocated, so data() points to real storage even for a zero length.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(wanted, 1)));
        const int result = phone_.readSection(section, given ? buffer.data() : nullptr, wanted);
        std::vector<std::uint8_t> out = resultPayload(result);
        // Only a positive result adds bytes, and never more than were asked for.
        if (result > 0)
            out.insert(out.end(), buffer.begin(), buffer.begin() + std::min(result, wanted));
        return out;
    }
    }
    return {};
}

bool LineServer::sendAnswer(std::vector<std::uint8_t> frame, const std::atomic<bool>& stop) {
    // Every answer is counted, so corruptAnswer 2 damages the second answer sent: either the first
    // byte after the header (the result), or header byte 4, which the options call the length.
    ++answers_;
    if (answers_ == options_.corruptAnswer)
        frame[line::HeaderSize] ^= 0x01;
    if (answers_ == options_.corruptHeader)
        frame[4] ^= 0x40;
    // Without pacing, the whole frame is written at once.
    if (options_.baud <= 0)
        return writeAll(frame.data(), frame.size(), stop);
    // Each piece is handed over once the line would have carried it.
    lineFreeAt_ = std::max(lineFreeAt_, Clock::now());
    // Each piece waits until the line clock passes its end; a 150-byte frame goes as 64, 64 and 22
    // bytes.
    for (std::size_t at = 0; at < frame.size(); at += PaceChunk) {
        const std::size_t piece = std::min(PaceChunk, frame.size() - at);
        lineFreeAt_ += byteTime(piece);
        std::this_thread::sleep_until(lineFreeAt_);
        if (!writeAll(frame.data() + at, piece, stop))
            return false;
    }
    return true;
}

// True only when every byte went out. It gives false on a hard write error, after WriteStall with
// no progress, or when stop is set first.
bool LineServer::writeAll(const std::uint8_t* data, std::size_t size,
                          const std::atomic<bool>& stop) {
    auto stalledSince = Clock::now();
    while (size > 0 && !stop) {
        const ssize_t put = write(fd_, data, size);
        if (put > 0) {
            data += put;
            size -= static_cast<std::size_t>(put);
            // Any progress resets the stall clock, so a slow reader that keeps reading is never
            // cut off.
            stalledSince = Clock::now();
            continue;
        }
        // EAGAIN (the reader is not draining the non-blocking master) and EINTR are retried after
        // waiting for room.
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (Clock::now() - stalledSince > WriteStall)
            return false;
        pollfd waiting{fd_, POLLOUT, 0};
        // The poll result is not needed: the loop itself checks stop and the stall time again.
        poll(&waiting, 1, PollMs);
    }
    return size == 0;
}
