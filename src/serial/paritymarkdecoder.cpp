/*
 * Strips driver parity marks from a received byte stream. Good bytes and doubled 0xFF bytes go
 * into Result.data, marked bytes are only counted, and an unfinished mark at the end of the input
 * is kept in m_pending for the next call.
 */
#include "paritymarkdecoder.h"

ParityMarkDecoder::Result ParityMarkDecoder::decode(const QByteArray &bytes)
{
    constexpr char Mark = '\xFF';
    const QByteArray input = m_pending + bytes;
    m_pending.clear();
    Result result;
    result.data.reserve(input.size());
    qsizetype i = 0;
    while (i < input.size()) {
        if (input[i] != Mark) {
            result.data.append(input[i++]);
            continue;
        }
        const qsizetype left = input.size() - i;
        // The next byte(s) decide what a trailing "\xFF" or "\xFF\x00" is, so it waits: "A\xFF"
        // gives "A" now, and "\xFF" or "\x00B" next completes it.
        if (left == 1 || (left == 2 && input[i + 1] == '\0')) {
            m_pending = input.mid(i);
            break;
        }
        if (input[i + 1] == Mark) {
            result.data.append(Mark);
            i += 2;
        } else if (input[i + 1] == '\0') {
            ++result.errorCount;
            // Skips the mark, the zero and the bad byte itself.
            i += 3;
        } else {
            // Not a mark the driver makes; keep the byte rather than lose data.
            result.data.append(input[i++]);
        }
    }
    return result;
}
