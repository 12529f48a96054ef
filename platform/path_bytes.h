// A file's name as the system has it, bytes in any encoding, carried in a QString without loss.
#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

class QUrl;

namespace arcsaga {

// The path's bytes as a QString: UTF-8 decoded, and each byte that is no part of valid UTF-8
// (a name written in Shift_JIS, EUC-JP or Latin-1, say) kept as the lone surrogate U+DC00 plus
// the byte, U+DC80 to U+DCFF (as Python's "surrogateescape" does).
// QFile::decodeName would turn such a byte into U+FFFD, after which the file can no longer be
// named. Every path the program acts on goes through PathFromBytes and PathBytes, never through
// Qt's conversions.
QString PathFromBytes(const QByteArray& bytes);

// The bytes again: PathBytes(PathFromBytes(b)) == b for any b.
QByteArray PathBytes(const QString& path);

// The path as the user reads it: each byte that is no part of valid UTF-8 shown as U+FFFD.
QString ShownPath(const QString& path);

// The last part of the path (after its last '/'), as the user reads it.
QString ShownFileName(const QString& path);

// A path's bytes as a list of saves shows them, where two names that differ only in bytes no
// text encoding can show must still be told apart: each byte that is no part of valid UTF-8 as
// \xNN, never turned into another file's name.
QString ReadablePath(std::string_view bytes);

// The path of a file:// URL (a drop from a file manager) by its bytes, which the URL carries
// percent-encoded; QUrl::toLocalFile would replace those that are not UTF-8.
QString PathOfLocalFileUrl(const QUrl& url);

}  // namespace arcsaga
