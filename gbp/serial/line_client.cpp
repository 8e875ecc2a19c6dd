/*
 * Sends one framed request and scans the received bytes for its answer, with each wait bounded by
 * a deadline derived from the line speed. call drops leftovers, bumps the sequence number and
 * sends. receiveAnswer then uses fill to grow pending_ in stages: two bytes for the magic, then
 * the header, then the whole frame. A port failure sets lost_, and every later call answers
 * LineLost without sending.
 */
#include "line_client.h"

#include <algorithm>

namespace {

using Clock = LinePort::Clock;

// The phone's own time to act on a request (writing its memory, say), beyond the line's time.
constexpr std::chrono::milliseconds AnswerWait{5000};
// Time to hand a request to the port, beyond the line's time.
constexpr std::chrono::milliseconds SendWait{2000};

} // namespace

std::chrono::milliseconds wireTime(std::size_t bytes) {
    // At 115200 baud this is 11520 bytes a second. So 1000 bytes take 1000000/11520 = 86 ms, plus
    // 1 to round up: 87 ms.
    const auto perSecond = static_cast<std::size_t>(line::BytesPerSecondAt(line::LineBaud));
    return std::chrono::milliseconds(bytes * 1000 / perSecond + 1);
}

LineClient::LineClient(std::unique_ptr<LinePort> port) : port_(std::move(port)) {}

LineClient::Fill LineClient::fill(std::size_t wanted, Clock::time_point deadline) {
    while (pending_.size() < wanted) {
        const std::size_t have = pending_.size();
        // Grows pending_ to wanted so receive can write in place, then shrinks it to what actually
        // came. A failed receive (-1) keeps nothing from this round.
        pending_.resize(wanted);
        const long got = port_->receive(pending_.data() + have, wanted - have, deadline);
        pending_.resize(have + static_cast<std::size_t>(std::max(got, 0L)));
        if (got < 0) {
            lost_ = true;
            return Fill::Lost;
        }
        if (got == 0)
            return Fill::TimedOut;
    }
    return Fill::Got;
}

LineClient::Answer LineClient::receiveAnswer(std::uint8_t kind, Clock::time_point deadline) {
    Answer failed;
    for (;;) {
        if (fill(2, deadline) != Fill::Got)
            return failed;
        if (!line::startsWithMagic(pending_.data())) {
            // Dropping a single byte and rescanning finds a magic that starts anywhere, even
            // inside a skipped frame.
            pending_.erase(pending_.begin());
            continue;
        }
        if (fill(line::HeaderSize, deadline) != Fill::Got)
            return failed;
        const line::Header raw = line::rawHeader(pending_.data());
        // Kind and sequence come from the raw header even when its check fails. A damaged answer
        // to this very request then fails at once instead of waiting out the deadline.
        const bool ours = raw.kind == kind && raw.sequence == sequence_;
        const auto header = line::decodeHeader(pending_.data());
        if (!header || !ours) {
            // A damaged header of our own answer fails the call; anything else is noise.
            if (!header && ours) {
                failed.result = line::DamagedFrame;
                return failed;
            }
            pending_.erase(pending_.begin());
            continue;
        }
        const std::size_t frameSize = line::HeaderSize + header->length + line::TrailerSize;
        if (fill(frameSize, deadline) != Fill::Got)
            return failed;
        // An answer must hold at least its four-byte result.
        if (!line::trailerMatches(pending_.data(), frameSize) || header->length < 4) {
            failed.result = line::DamagedFrame;
            return failed;
        }
        Answer answer;
        answer.result = line::getInt32(pending_.data() + line::HeaderSize);
        answer.data.assign(pending_.begin() + line::HeaderSize + 4,
                           pending_.begin() + static_cast<long>(frameSize - line::TrailerSize));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(frameSize));
        return answer;
    }
}

LineClient::Answer LineClient::call(line::Op op, const std::vector<std::uint8_t>& payload,
                                    std::size_t dataExpected) {
    if (lost_)
        return Answer{};
    // Whatever is still on the line belongs to an earlier request.
    pending_.clear();
    port_->discardInput();
    ++sequence_;
    const auto kind = static_cast<std::uint8_t>(op);
    const std::vector<std::uint8_t> request = line::encodeFrame(kind, sequence_, payload);
    const auto sendDeadline = Clock::now() + SendWait + wireTime(request.size());
    if (!port_->send(request.data(), request.size(), sendDeadline))
        return Answer{};
    const std::size_t answerSize = line::HeaderSize + 4 + dataExpected + line::TrailerSize;
    // Both transfer times are doubled as a margin, on top of the phone's own time to act.
    const auto deadline =
        Clock::now() + AnswerWait + 2 * (wireTime(request.size()) + wireTime(answerSize));
    return receiveAnswer(static_cast<std::uint8_t>(kind | line::AnswerBit), deadline);
}
