// Paths as bytes: UTF-8 where the bytes are UTF-8, one escaped byte each where they are not.
#include "platform/path_bytes.h"

#include <QUrl>

namespace arcsaga {

namespace {

// Decoded UTF-8 never yields a lone low surrogate, so these units can stand for raw bytes without
// clashing with real text: byte 0x83 becomes U+DC83.
constexpr char16_t kEscapeBase = 0xDC00;  // + a byte from 0x80 to 0xFF
constexpr char16_t kReplacement = 0xFFFD;

bool IsEscape(char16_t unit)
{
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

bool Between(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// The length of the valid UTF-8 sequence at `at` (RFC 3629: no overlong forms, no surrogates,
// nothing beyond U+10FFFF), or 0 when the byte there starts none.
int SequenceAt(const QByteArray& bytes, qsizetype at)
{
    // Beyond the end this reads as 0, which no range for a following byte accepts, so a sequence
    // cut short counts as invalid.
    const auto byte = [&](qsizetype i) -> unsigned char {
        return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0;
    };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return 1;
    const auto tail = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i <= to; ++i) {
            if (!Between(byte(i), 0x80, 0xBF))
                return false;
        }
        return true;
    };
    if (Between(first, 0xC2, 0xDF))
        return tail(1, 1) ? 2 : 0;
    if (first == 0xE0)
        return Between(byte(1), 0xA0, 0xBF) && tail(2, 2) ? 3 : 0;
    // A second byte from 0xA0 up would encode a surrogate. If ED B2 83 were accepted as U+DC83,
    // PathBytes would give back the single byte 0x83.
    if (first == 0xED)
        return Between(byte(1), 0x80, 0x9F) && tail(2, 2) ? 3 : 0;
    // This range also covers 0xE0 and 0xED, so their narrower tests must come first.
    if (Between(first, 0xE1, 0xEF))
        return tail(1, 2) ? 3 : 0;
    if (first == 0xF0)
        return Between(byte(1), 0x90, 0xBF) && tail(2, 3) ? 4 : 0;
    if (first == 0xF4)
        return Between(byte(1), 0x80, 0x8F) && tail(2, 3) ? 4 : 0;
    if (Between(first, 0xF1, 0xF3))
        return tail(1, 3) ? 4 : 0;
    return 0;
}

// Splits the code point into groups of six bits, lowest in the last byte: U+3042 becomes E3 81 82.
void AppendUtf8(QByteArray& out, char32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace

QString PathFromBytes(const QByteArray& bytes)
{
    QString path;
    path.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = SequenceAt(bytes, at);
        if (length == 0) {
            // Only this one byte is escaped and the scan resumes at the next, so valid text after
            // a stray byte is still decoded: E3 41 gives U+DCE3 and then "A".
            path += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        path += QString::fromUtf8(bytes.constData() + at, length);
        at += length;
    }
    return path;
}

QByteArray PathBytes(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        // Pairs are tested before escapes because the low half of a real pair can lie in the
        // escape range: U+10083 is D800 DC83, and its second half must not become byte 0x83.
        if (QChar::isHighSurrogate(unit) && i + 1 < path.size() &&
            QChar::isLowSurrogate(path[i + 1].unicode())) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, path[i + 1].unicode()));
            ++i;
        } else if (IsEscape(unit)) {
            bytes += static_cast<char>(unit - kEscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(bytes, kReplacement);  // a half of a pair that names no byte
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

// For display only: distinct bytes all become the same character, so the result cannot be turned
// back into the file's name.
QString ShownPath(const QString& path)
{
    QString shown = path;
    for (QChar& unit : shown) {
        if (IsEscape(unit.unicode()))
            unit = QChar(kReplacement);
    }
    return shown;
}

QString ShownFileName(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and keeps the whole path; a
    // path ending in a slash gives an empty name.
    return ShownPath(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}

QString ReadablePath(std::string_view bytes)
{
    const QString path = PathFromBytes(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QString readable;
    readable.reserve(path.size());
    for (const QChar unit : path) {
        // U+DC83 less the base is 0x83, written as \x83 with lowercase hex digits.
        if (IsEscape(unit.unicode()))
            readable += QStringLiteral("\\x%1").arg(unit.unicode() - kEscapeBase, 2, 16, QLatin1Char('0'));
        else
            readable += unit;
    }
    return readable;
}

QString PathOfLocalFileUrl(const QUrl& url)
{
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing; the percent decoding then
    // yields the raw bytes, %83 becoming 0x83.
    return PathFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

}  // namespace arcsaga
